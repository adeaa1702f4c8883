/*
 * Declares one object that plays several roles for a node: render instance, shader, source of
 * shading geometry and of shade data. It owns a mesh of a single voxel and the primitive that
 * carries it into the ray server, and the primitive refers back to the instance so that a hit can
 * name it in each role.
 */
#pragma once
// The renderer's own render instance for a node whose object does not render itself: the
// object's triangle mesh at the frame, in object space under the node's object transform,
// shaded with the node's material.
#include "vray/mesh_voxel_builder.h"
#include "vray/vrender_object.h"

namespace VUtils {

// A mesh of one frame and one voxel.
class SingleVoxelMesh : public MeshInterface {
 public:
  int getNumFrames() override { return 1; }
  void setCurrentFrame(float) override {}
  int getNumVoxels() override { return 1; }
  uint32_t getVoxelFlags(int) override { return MVF_GEOMETRY_VOXEL; }
  Box3 getVoxelBBox(int) override { return box; }
  // The voxel is lent, not handed over: the pointer leads into this object, which is why
  // releaseVoxel has nothing to do. An index other than 0 gives null.
  MeshVoxel* getVoxel(int i, uint64_t* = nullptr) override { return i == 0 ? &voxel : nullptr; }
  void releaseVoxel(MeshVoxel*, uint64_t* = nullptr) override {}

  MeshVoxel voxel;
  Box3 box;
};

class HostGeometryInstance final : public VRenderInstance,
                                   public Shadeable,
                                   public ObjectShadeInstance,
                                   public DefaultVRayShadeData {
 public:
  HostGeometryInstance();

  void frameBegin(TimeValue t, VRayCore* vray) override;
  void compileGeometry(VRayCore* vray) override;
  void frameEnd(VRayCore* vray) override;

  void shade(VRayContext& rc) override { fullShade(rc, 0); }

  Vector getBasePtObj(const VRayContext& rc) override;
  Vector worldToObjectVec(const VRayContext& rc, const Vector& v) override;
  Vector worldToObjectPt(const VRayContext& rc, const Vector& p) override;
  Vector objectToWorldVec(const VRayContext& rc, const Vector& v) override;
  Vector objectToWorldPt(const VRayContext& rc, const Vector& p) override;
  Vector getObjectSpaceVelocity(const VRayContext&) override { return Vector(); }

  int getSurfaceUVWTriangle(const VRayContext& rc, int channel, Vector uvw[3]) override;
  int getMtlID(const VRayContext& rc) override;
  int getRenderID(const VRayContext&) override { return renderID; }

 private:
  class Primitive : public StaticMeshInterfacePrimitive {
   public:
    explicit Primitive(HostGeometryInstance& instance) : instance(instance) {}
    void getIntersectionData(const RSRay& ray, IntersectionData& isData) override;
    void getIntersectionData(RSRayPacket& packet, const int* rayIndices, int count) override;

   private:
    HostGeometryInstance& instance;
  };

  // Declared before the primitive and so destroyed after it, because the primitive points at this
  // mesh from compileGeometry to frameEnd.
  SingleVoxelMesh voxelMesh;
  Primitive primitive;
  // The inverse of objToWorld, set with it in frameBegin; the two must change together.
  Matrix3 worldToObject;
  // True from a frameBegin that built the voxel until frameEnd.
  bool hasGeometry = false;
};

}  // namespace VUtils
