#pragma once
// The ray server on Embree: each mesh voxel that the frame's leaves share becomes one
// bottom-level scene, and every leaf an instance of it in the frame's top-level scene, so the
// memory of a frame grows with its distinct meshes and only a little with its instances.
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

 private:
  RTCScene MeshScene(const MeshVoxel& voxel);
  // An instance of a leaf's mesh scene under the leaf's transform; null without a scene.
  RTCGeometry NewInstance(const MeshVoxelPrimitive& leaf, RTCScene meshScene) const;
  void AddInstances();
  // Fills the ray's hit from an Embree hit; false when nothing was hit.
  bool TakeHit(RSRay& ray, unsigned instID, unsigned primID, float u, float v, float tfar) const;
  void ReleaseScenes();

  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
  std::vector<GenericPrimitive*> topLevel;
  std::vector<MeshVoxelPrimitive*> leaves;
  std::unordered_map<const MeshVoxel*, RTCScene> meshScenes;
};

}  // namespace VUtils
