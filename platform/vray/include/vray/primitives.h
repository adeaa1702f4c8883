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

// The leaves: one voxel of a mesh under its owner, the mesh primitive that expanded it.
//
// Decisions of this renderer:
// - A geometry voxel becomes a static mesh voxel; with motion blur on (the frame's shutter
//   open), a voxel whose owner moves (two different transforms) or that has a vertex velocity
//   channel becomes a motion-blurred mesh voxel instead. Its owner's two transforms are those
//   of ray times 0 and 1; its vertices move by their velocities over the shutter
//   (VelocityPerFrame). A voxel that is also flagged as hair or particles becomes a hair or a
//   particle voxel (they do not move).
// - The three hit queries of a leaf (face index, extra index, parameter) answer for hair: the
//   strand, the segment of the strand counted from its root, and the position along the
//   strand (0 at its root, 1 at its tip, even over its segments); for particles: the
//   particle, 0, and the height of the hit on the sphere (0 at its bottom, 0.5 at its equator,
//   1 at its top, along the voxel's Z axis as the owner's transform carries it); for mesh
//   voxels: the face, 0 and 0.
class VoxelPrimitive : public GenericPrimitive {
 public:
  StaticMeshInterfacePrimitive& mesh() const;

  virtual int getHitFaceIndex(const RSRay& ray) const;
  virtual int getHitExtraIndex(const RSRay& ray) const;
  virtual float getHitParameter(const RSRay& ray) const;

 protected:
  bool motionBlurred = false;  // a mesh voxel that moves over the shutter

 public:
  MeshVoxel* voxel = nullptr;  // held from expand to collapse
};

// One geometry voxel of a mesh under its owner's transform; or, made motion-blurred, one that
// moves over the shutter: its owner's transform blends from the first key to the second, and
// its vertices move by their velocities.
class MeshVoxelPrimitive : public VoxelPrimitive {
 public:
  int type() const override { return motionBlurred ? PRIM_TYPE_MOTION_BLUR_MESH_VOXEL : PRIM_TYPE_STATIC_MESH_VOXEL; }
  void setMotionBlurred(bool on) { motionBlurred = on; }
  Vector getGNormal(const RSRay& ray) override;
  Vector getNormal(const RSRay& ray) override;

 private:
  // The world corners of the hit face at the ray's time.
  bool hitCorners(const RSRay& ray, DVector corners[3]) const;
  // The transform of normals at the ray's time.
  Transform hitTransform(const RSRay& ray) const;
};

// Strands of round segments (MVF_HAIR_GEOMETRY_VOXEL).
class HairVoxelPrimitive final : public VoxelPrimitive {
 public:
  int type() const override { return PRIM_TYPE_HAIR_VOXEL; }
  Vector getGNormal(const RSRay& ray) override;
  Vector getNormal(const RSRay& ray) override { return getGNormal(ray); }
  int getHitFaceIndex(const RSRay& ray) const override;
  int getHitExtraIndex(const RSRay& ray) const override;
  float getHitParameter(const RSRay& ray) const override;

 private:
  // The strand of the hit segment, its first segment and its number of segments; false when
  // the segment is none of the voxel's.
  bool strandOf(int segment, int& strand, int& firstSegment, int& segments) const;
};

// Spheres (MVF_PARTICLE_GEOMETRY_VOXEL).
class ParticleVoxelPrimitive final : public VoxelPrimitive {
 public:
  int type() const override { return PRIM_TYPE_PARTICLE_VOXEL; }
  Vector getGNormal(const RSRay& ray) override;
  Vector getNormal(const RSRay& ray) override { return getGNormal(ray); }
  float getHitParameter(const RSRay& ray) const override;
};

// A mesh under a transform, or under two over the shutter. Expanding it makes one leaf per
// geometry voxel of the mesh, owned by it and inserted with the voxel's index; most meshes
// have one static voxel, which needs no allocation.
class StaticMeshInterfacePrimitive : public GenericPrimitive {
 public:
  StaticMeshInterfacePrimitive() = default;
  StaticMeshInterfacePrimitive(const StaticMeshInterfacePrimitive&) = delete;
  StaticMeshInterfacePrimitive& operator=(const StaticMeshInterfacePrimitive&) = delete;
  ~StaticMeshInterfacePrimitive() override { releaseVoxels(); }

  void init(MeshInterface* mesh, const Transform& tm, FrameData* frameData, GenericPrimitive* owner);
  // A mesh that moves from tm (the shutter's opening, ray time 0) to endTm (its closing, 1).
  void init(MeshInterface* mesh, const Transform& tm, const Transform& endTm, FrameData* frameData,
            GenericPrimitive* owner);
  int type() const override { return PRIM_TYPE_STATIC_MESH_INTERFACE; }
  bool expandable() const override { return true; }
  void expand(RayServer* rs, int threadIndex) override;
  void collapse(RayServer* rs, int threadIndex) override;

  MeshInterface* getMesh() const { return meshInterface; }
  const Transform& getTransform() const { return tm; }
  // The two keys of the motion segment: their transforms and ray times.
  const Transform& getTransform(int key) const { return key != 0 && endTm ? *endTm : tm; }
  float getTime(int key) const { return key == 0 ? 0.0f : 1.0f; }
  bool moves() const { return endTm != nullptr; }
  // The transform at a ray time: the keys' blend.
  Transform transformAt(float time) const;
  FrameData* getFrameData() const { return frameData; }

 private:
  void releaseVoxels();

  MeshInterface* meshInterface = nullptr;
  Transform tm;
  std::unique_ptr<Transform> endTm;  // only for a mesh that moves: most do not
  FrameData* frameData = nullptr;
  MeshVoxelPrimitive single;
  std::unique_ptr<std::unique_ptr<VoxelPrimitive>[]> more;
  int voxelPrimitives = 0;
};

inline StaticMeshInterfacePrimitive& VoxelPrimitive::mesh() const {
  return *static_cast<StaticMeshInterfacePrimitive*>(owner);
}

}  // namespace VUtils
