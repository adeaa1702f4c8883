#pragma once
// The ray server on Embree: each mesh voxel that the frame's leaves share becomes one
// bottom-level scene, and every leaf an instance of it in the frame's top-level scene, so the
// memory of a frame grows with its distinct meshes and only a little with its instances.
//
// Embree takes rays whose origin and direction lie within about 1.8e18 in every coordinate,
// in world space and in the space of every instance a ray enters (it stops the program on any
// other). So: a leaf whose transform would carry the frame's rays beyond that range (a mesh
// scaled down to nearly nothing or flattened, or far from rays that start far away) gets a
// scene of its own with its vertices in world space instead of an instance; and a ray outside
// the range that every instance keeps is not traced (it hits nothing). The frame's rays start
// at the camera (setRayOriginReach) and on the frame's geometry (shadow rays).
#include <embree3/rtcore.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "vray/ray_server.h"

namespace VUtils {

class EmbreeRayServer final : public RayServer {
 public:
  EmbreeRayServer();
  EmbreeRayServer(const EmbreeRayServer&) = delete;
  EmbreeRayServer& operator=(const EmbreeRayServer&) = delete;
  ~EmbreeRayServer() override;

  // The largest coordinate of a ray's origin or direction that Embree takes, less a margin.
  static constexpr double kLargestRayCoordinate = 1.8e18;

  // The largest coordinate of the origins of the frame's camera rays (0 before it is told).
  void setRayOriginReach(double reach) { rayOriginReach = reach; }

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
  int sharedMeshCount() const { return static_cast<int>(meshScenes.size()); }
  // Leaves of the frame whose vertices went into a scene of their own (see above).
  int worldSpaceLeafCount() const { return static_cast<int>(worldSpaceScenes.size()); }
  // Whether the ray lies within the range that the frame's scene keeps valid for Embree.
  bool traceable(const RSRay& ray) const;

 private:
  RTCScene MeshScene(const MeshVoxel& voxel);
  // A scene of the voxel's triangles with the vertices moved by tm (null tm: as they are).
  RTCScene NewMeshScene(const MeshVoxel& voxel, const Transform* tm);
  // An instance of a mesh scene under the transform; null without a scene.
  RTCGeometry NewInstance(const Transform& tm, RTCScene meshScene) const;
  void AddInstances();
  // Fills the ray's hit from an Embree hit; false when nothing was hit.
  bool TakeHit(RSRay& ray, unsigned instID, unsigned primID, float u, float v, float tfar) const;
  void ReleaseScenes();

  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
  std::vector<GenericPrimitive*> topLevel;
  std::vector<MeshVoxelPrimitive*> leaves;
  std::unordered_map<const MeshVoxel*, RTCScene> meshScenes;
  std::vector<RTCScene> worldSpaceScenes;
  double rayOriginReach = 0.0;
  // The range within which rays are traced, for origins and for directions.
  double originLimit = kLargestRayCoordinate, directionLimit = kLargestRayCoordinate;
};

}  // namespace VUtils
