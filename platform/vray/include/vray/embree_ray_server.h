#pragma once
// The ray server on the shared Embree scene (trace/embree_scene.h): each mesh voxel that the
// frame's leaves share becomes one mesh of the scene, and every leaf an instance of it, in the
// order of the leaves. The scene's limits on the range of rays hold here as well.
//
// Hits: a mesh voxel's hit gives the face and the weights of its corners 0, 1 and 2; a hair
// voxel's the segment, numbered over the voxel's strands in order, and the weights (1 - u, u,
// 0) of its two points; a particle voxel's the particle, and in its first weight the height
// of the hit on the sphere (the parameter of ParticleVoxelPrimitive). The hit's extra word is
// 0.
#include <string>
#include <unordered_map>
#include <vector>

#include "trace/embree_scene.h"
#include "vray/ray_server.h"

namespace VUtils {

class EmbreeRayServer final : public RayServer {
 public:
  EmbreeRayServer();
  EmbreeRayServer(const EmbreeRayServer&) = delete;
  EmbreeRayServer& operator=(const EmbreeRayServer&) = delete;
  ~EmbreeRayServer() override;

  // The largest coordinate of a ray's origin or direction that Embree takes, less a margin.
  static constexpr double kLargestRayCoordinate = trace::EmbreeScene::kLargestRayCoordinate;

  // The largest coordinate of the origins of the frame's camera rays (0 before it is told).
  void setRayOriginReach(double reach) { scene.setRayOriginReach(reach); }

  int getCurrentIndex() override { return static_cast<int>(topLevel.size()); }
  void insertPrimitive(int threadIndex, GenericPrimitive* prim, GenericPrimitive* owner, int ownerIndex) override;
  void removePrimitive(int threadIndex, GenericPrimitive* prim) override;

  bool findIntersection(RSRay& ray, IntersectionData& isData) override;
  void findIntersections(RSRayPacket& packet) override;
  bool isOccluded(const RSRay& ray) override;

  // Expands the top level down to the leaves and builds the frame's scene; false with the
  // reason when the scene cannot be built (then nothing is hit).
  bool commit(std::string& error);
  // Collapses the top level and forgets every primitive of the frame.
  void endFrame();

  int leafCount() const { return static_cast<int>(leaves.size()); }
  int sharedMeshCount() const { return scene.meshCount(); }
  // Leaves of the frame whose vertices went into a scene of their own.
  int worldSpaceLeafCount() const { return scene.worldSpaceInstanceCount(); }
  // Whether the ray lies within the range that the frame's scene keeps valid for Embree.
  bool traceable(const RSRay& ray) const;

 private:
  // The mesh of the scene that holds the voxel's triangles.
  int MeshOf(const MeshVoxel& voxel);
  // The same, moving by the vertices' velocities over the frame's shutter when they have any.
  int MovingMeshOf(const MeshVoxel& voxel, const FrameData* frame);
  // The segments of a hair voxel's strands, and the spheres of a particle voxel.
  int CurvesOf(const MeshVoxel& voxel);
  int SpheresOf(const MeshVoxel& voxel);
  // Fills the ray's hit from the scene's hit; false when nothing was hit.
  bool TakeHit(RSRay& ray, const trace::Hit& hit) const;

  trace::EmbreeScene scene;
  std::vector<GenericPrimitive*> topLevel;
  std::vector<VoxelPrimitive*> leaves;
  std::unordered_map<const MeshVoxel*, int> meshes, movingMeshes, curves, spheres;
};

}  // namespace VUtils
