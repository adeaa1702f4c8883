#pragma once
// Primitives: what the ray server traces. A primitive knows its owner (the primitive that
// inserted it, null at the top level) and the index under which the owner inserted it.
// Expandable primitives stand for children that they insert when the ray server expands them
// and remove when it collapses them; leaves are mesh voxel primitives. The top-level
// primitive above a hit fills the hit's intersection data.
#include <memory>

#include "vray/mesh_interface.h"

namespace VUtils {

class RayServer;
class FrameData;
class Shadeable;
class ShadeInstance;
class ShadeData;
struct RSRay;
struct RSRayPacket;
struct IntersectionData;

// Type codes of the renderer's own primitives.
constexpr int PRIM_TYPE_STATIC_MESH_INTERFACE = 0x1920;
constexpr int PRIM_TYPE_STATIC_MESH_VOXEL = 0x1921;
constexpr int PRIM_TYPE_MOTION_BLUR_MESH_VOXEL = 0x1a21;
constexpr int PRIM_TYPE_HAIR_VOXEL = 0x1430;
constexpr int PRIM_TYPE_PARTICLE_VOXEL = 0x1431;

class GenericPrimitive {
 public:
  virtual ~GenericPrimitive() = default;
  virtual int type() const = 0;

  virtual bool expandable() const { return false; }
  // Inserts the children into the ray server (this primitive as their owner).
  virtual void expand(RayServer* /*rs*/, int /*threadIndex*/) {}
  // Takes the children out again and frees what expand made.
  virtual void collapse(RayServer* /*rs*/, int /*threadIndex*/) {}

  // Top level: the intersection data of a ray that hit one of this primitive's leaves, and of
  // the listed rays of a packet (each into the packet's own record of the ray).
  virtual void getIntersectionData(const RSRay& /*ray*/, IntersectionData& /*isData*/) {}
  virtual void getIntersectionData(RSRayPacket& /*packet*/, const int* /*rayIndices*/, int /*count*/) {}
  // Leaves: the geometric and the smoothed normal of a hit, in world space.
  virtual Vector getGNormal(const RSRay& /*ray*/) { return Vector(); }
  virtual Vector getNormal(const RSRay& /*ray*/) { return Vector(); }
  // Top level: the normals of the listed rays of a packet, into their intersection records.
  virtual void getGNormals(RSRayPacket& /*packet*/, const int* /*rayIndices*/, int /*count*/) {}
  virtual void getNormals(RSRayPacket& /*packet*/, const int* /*rayIndices*/, int /*count*/) {}

  GenericPrimitive* owner = nullptr;
  int ownerIndex = 0;
};

// An axis-aligned box of a dynamic primitive.
struct StaticBox {
  Vector pmin, pmax;
};

// A primitive that stands for others inside a box: the ray server asks for its box, may split
// it, expands it for the rays that reach it and collapses it when done. The shading parts of
// the geometry it stands for are answered by it.
template <class Box>
class DynamicPrimitive : public GenericPrimitive {
 public:
  bool expandable() const override { return true; }
  virtual void getBBox(Box& box) = 0;
  // The two halves of the box on either side of `middle` along axis `dim`.
  virtual void split(int dim, float middle, Box& lower, Box& upper) {
    getBBox(lower);
    upper = lower;
    lower.pmax[dim] = middle;
    upper.pmin[dim] = middle;
  }
  virtual Shadeable* getShadeable() { return nullptr; }
  virtual ShadeInstance* getShadeInstance() { return nullptr; }
  virtual ShadeData* getShadeData() { return nullptr; }
};

class StaticMeshInterfacePrimitive;

// One geometry voxel of a mesh under its owner's transform.
class MeshVoxelPrimitive final : public GenericPrimitive {
 public:
  int type() const override { return PRIM_TYPE_STATIC_MESH_VOXEL; }
  Vector getGNormal(const RSRay& ray) override;
  Vector getNormal(const RSRay& ray) override;

  StaticMeshInterfacePrimitive& mesh() const;
  MeshVoxel* voxel = nullptr;  // held from expand to collapse
};

// A mesh under a transform. Expanding it makes one voxel primitive per geometry voxel of the
// mesh, owned by it and inserted with the voxel's index; most meshes have one voxel, which
// needs no allocation.
class StaticMeshInterfacePrimitive : public GenericPrimitive {
 public:
  StaticMeshInterfacePrimitive() = default;
  StaticMeshInterfacePrimitive(const StaticMeshInterfacePrimitive&) = delete;
  StaticMeshInterfacePrimitive& operator=(const StaticMeshInterfacePrimitive&) = delete;
  ~StaticMeshInterfacePrimitive() override { releaseVoxels(); }

  void init(MeshInterface* mesh, const Transform& tm, FrameData* frameData, GenericPrimitive* owner);
  int type() const override { return PRIM_TYPE_STATIC_MESH_INTERFACE; }
  bool expandable() const override { return true; }
  void expand(RayServer* rs, int threadIndex) override;
  void collapse(RayServer* rs, int threadIndex) override;

  MeshInterface* getMesh() const { return meshInterface; }
  const Transform& getTransform() const { return tm; }

 private:
  void releaseVoxels();

  MeshInterface* meshInterface = nullptr;
  Transform tm;
  FrameData* frameData = nullptr;
  MeshVoxelPrimitive single;
  std::unique_ptr<MeshVoxelPrimitive[]> more;
  int voxelPrimitives = 0;
};

inline StaticMeshInterfacePrimitive& MeshVoxelPrimitive::mesh() const {
  return *static_cast<StaticMeshInterfacePrimitive*>(owner);
}

}  // namespace VUtils
