#pragma once
// The ray context: the host shade context of a hit, answered from the hit's intersection
// data and its shading interfaces. One context per traced ray, on the thread that traces it.
#include "host/shade_context.h"
#include "vray/ray_server.h"
#include "vray/shade_interfaces.h"

namespace VUtils {

class VRayCore;

// What the render instance that was hit keeps for the shading of its hits; the intersection
// data's extra field points at it.
struct InstanceShadeData {
  INode* node = nullptr;
  int renderID = 0;
};

// The class id a shade context answers when it is V-Ray's ray context.
inline constexpr Class_ID VRAY_SHADECONTEXT_CLASS_ID(0x777f469e, 0x4b0675f2);

class VRayContext : public ShadeContext {
 public:
  VRayContext(VRayCore* core, int threadIndex, TimeValue time) : core(core), threadIndex(threadIndex), time(time) {}

  Class_ID ClassID() override { return VRAY_SHADECONTEXT_CLASS_ID; }

  // Sets the context to a traced ray and its hit.
  void setHit(const RSRay& ray, const IntersectionData& isData);

  TimeValue CurTime() override { return time; }
  INode* Node() override;
  int NodeID() override;
  int FaceNumber() override { return rayresult.faceIndex; }
  Point3 BarycentricCoords() override { return rayresult.bary; }
  Point3 P() override { return rayresult.wpoint.toVector(); }
  Point3 PObj() override;
  Point3 V() override { return viewDir; }
  Point3 Normal() override { return shadingNormal; }
  void SetNormal(Point3 n) override { shadingNormal = n; }
  Point3 OrigNormal() override { return rayresult.normal; }
  Point3 GNormal() override { return rayresult.gNormal; }
  Point3 CamPos() override { return rayOrigin.toVector(); }
  Point3 UVW(int channel = 1) override;
  Point3 UVWNormal(int channel = 1) override;
  Point3 PointTo(const Point3& p, RefFrame to) override;
  Point3 PointFrom(const Point3& p, RefFrame from) override;
  Point3 VectorTo(const Point3& v, RefFrame to) override;
  Point3 VectorFrom(const Point3& v, RefFrame from) override;

  VRayCore* core;
  int threadIndex;
  TimeValue time;
  IntersectionData rayresult;
  DVector rayOrigin;
  Vector viewDir;        // unit direction of the ray
  Vector shadingNormal;  // the normal shading uses, facing the ray's origin
};

}  // namespace VUtils
