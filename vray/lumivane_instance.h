#pragma once
// The render instance of one render node: at every frame it renders the scatter records of
// the render node's source node, one static-mesh primitive per record under one bunch
// primitive, with meshes shared by all render instances of the frame through the object
// plug-in's mesh-sample table.
#include <cstdint>

#include "lumivane_ids.h"
#include "record_mesh.h"
#include "vray/primitives.h"
#include "vray/vrender_object.h"

namespace lumivane {

// One kept record.
struct InstancePrimitive {
  VUtils::StaticMeshInterfacePrimitive primitive;
  VUtils::MeshInterface* mesh = nullptr;
  int32_t animSample = 0;
  int32_t seed = 0;
  float instanceColor[3] = {0.0f, 0.0f, 0.0f};
};

class LumivaneInstance : public VUtils::VRenderInstance,
                         public VUtils::Shadeable,
                         public VUtils::ObjectShadeInstance,
                         public VUtils::DefaultVRayShadeData,
                         public VUtils::DynamicPrimitive<VUtils::StaticBox> {
 public:
  LumivaneInstance(VRenderObject* renderObject, INode* node, VUtils::VRayCore* vray, int renderID);
  ~LumivaneInstance() override;

  // Render instance.
  Interval MeshValidity() override { return FOREVER; }
  Point3 GetFaceNormal(int) override { return Point3(0, 0, 1); }
  Point3 GetFaceVertNormal(int, int) override { return Point3(0, 0, 1); }
  void GetFaceVertNormals(int, Point3[3]) override {}
  Point3 GetCamVert(int) override { return Point3(); }
  void GetObjVerts(int, Point3[3]) override {}
  void GetCamVerts(int, Point3[3]) override {}
  INT_PTR Execute(int, ULONG_PTR, ULONG_PTR, ULONG_PTR) override { return 0; }
  void frameBegin(TimeValue t, VUtils::VRayCore* vray) override;
  void compileGeometry(VUtils::VRayCore* vray) override;
  void frameEnd(VUtils::VRayCore* vray) override;

  // Shading of hits (lumivane_shading.cpp).
  void shade(VUtils::VRayContext& rc) override;
  VUtils::Vector getBasePtObj(const VUtils::VRayContext& rc) override;
  VUtils::Vector worldToObjectVec(const VUtils::VRayContext& rc, const VUtils::Vector& v) override;
  VUtils::Vector worldToObjectPt(const VUtils::VRayContext& rc, const VUtils::Vector& p) override;
  VUtils::Vector objectToWorldVec(const VUtils::VRayContext& rc, const VUtils::Vector& v) override;
  VUtils::Vector objectToWorldPt(const VUtils::VRayContext& rc, const VUtils::Vector& p) override;
  VUtils::Vector getObjectSpaceVelocity(const VUtils::VRayContext&) override { return VUtils::Vector(); }
  int getSurfaceUVWTriangle(const VUtils::VRayContext& rc, int channel, VUtils::Vector uvw[3]) override;
  VUtils::Vector getUVWnormal(const VUtils::VRayContext& rc, int channel) override;
  int getMtlID(const VUtils::VRayContext& rc) override;
  int getRenderID(const VUtils::VRayContext&) override { return renderID; }

  // The bunch primitive.
  int type() const override { return LUMIVANE_PRIMITIVE_TYPE; }
  void getBBox(VUtils::StaticBox& box) override;
  void split(int dim, float middle, VUtils::StaticBox& lower, VUtils::StaticBox& upper) override;
  void expand(VUtils::RayServer* rs, int threadIndex) override;
  void collapse(VUtils::RayServer* rs, int threadIndex) override;
  VUtils::Shadeable* getShadeable() override { return this; }
  VUtils::ShadeInstance* getShadeInstance() override { return this; }
  VUtils::ShadeData* getShadeData() override { return this; }
  void getIntersectionData(const VUtils::RSRay& ray, VUtils::IntersectionData& isData) override;
  void getIntersectionData(VUtils::RSRayPacket& packet, const int* rayIndices, int count) override;
  void getGNormals(VUtils::RSRayPacket& packet, const int* rayIndices, int count) override;
  void getNormals(VUtils::RSRayPacket& packet, const int* rayIndices, int count) override;

  // The entry a hit belongs to, or null when the hit is not on one of this frame's entries.
  const InstancePrimitive* HitEntry(const VUtils::IntersectionData& isData) const;

  OwnedMesh* ownedMeshes = nullptr;
  int32_t primitiveCount = 0;
  InstancePrimitive* primitives = nullptr;
  int32_t allocatedPrimitives = 0;
  int32_t sourceHandle = 0;
  float nodeTM[4][3] = {};
  float nodeTMInverse[4][3] = {};
  float bounds[6] = {};  // min x, y, z, max x, y, z

 private:
  void SetNodeTransforms(const Matrix3& tm);
  // The entries of the records of the source node, with their meshes and the bounds.
  void AddEntries(TimeValue t, VUtils::VRayCore* vray);
  // Adds entry primitiveCount for a record with its mesh, box and scale.
  void AddEntry(const ScatterProxy& record, VUtils::MeshInterface* mesh, const Box3& box, float scale,
                VUtils::FrameData* frameData);
  void FreeEntries();
  // Logs that the frame leaves out instances of the source node for want of memory.
  void ReportOutOfMemory(TimeValue t) const;

  INode* sourceNode = nullptr;  // the source node of the frame's records, once one is found
  bool outOfMemory = false;     // an allocation of the current frame failed
};

// The render node's name read as a decimal number: leading blanks skipped, an optional sign,
// reading stops at the first non-digit; 0 without a number; saturated at the 32-bit range.
int32_t ParseSourceHandle(const MCHAR* name);

}  // namespace lumivane
