#pragma once
// The shade context: everything a texture map or material may ask about the point being
// shaded. Renderers (and anything else that evaluates maps) derive from it and answer what
// they know.
//
// Decisions of this host: every query of the base has an answer, and every output argument
// is written, so a context that answers only a few queries never hands out uninitialised
// values. The base describes a point at the world origin with the normal +Z, seen along -Z,
// outside any render: zero vectors, counts and ranges, no node, no light, no cache, and no
// answer to Execute. The few answers that follow from others are computed from them
// (ReflectVector from V and Normal, RayDiam from DP, PObj from P), so a derived context that
// answers those gets consistent results. Camera, world and object space coincide in the base.
#include <cstdint>
#include <cstdio>

#include "host/class_id.h"
#include "host/color.h"
#include "host/interface_server.h"
#include "host/interval.h"
#include "host/ipoint2.h"
#include "host/point3.h"
#include "win/windows.h"

using INT_PTR = intptr_t;
using ULONG_PTR = uintptr_t;

class INode;
class Object;
class Texmap;
class LightDesc;
class RenderGlobalContext;

// Reference frames of PointTo, PointFrom, VectorTo and VectorFrom.
enum RefFrame { REF_CAMERA = 0, REF_WORLD = 1, REF_OBJECT = 2 };

// Projection types of ShadeContext::ProjType.
constexpr int PROJ_PERSPECTIVE = 0;
constexpr int PROJ_PARALLEL = 1;

// The result of shading a point.
class ShadeOutput {
 public:
  static constexpr int MAX_N_RENDER_ELEMENTS = 10;

  ShadeOutput() { Reset(); }
  // Back to "nothing shaded": no flags, black colour and transparency, index of refraction
  // 1, G-buffer id 0 and every render-element value cleared. A count from 0 to
  // MAX_N_RENDER_ELEMENTS also sets how many render elements are in use.
  void Reset(int elementCount = -1) {
    flags = 0;
    c = Color();
    t = Color();
    ior = 1.0f;
    gbufId = 0;
    if (elementCount >= 0 && elementCount <= MAX_N_RENDER_ELEMENTS) nElements = elementCount;
    for (AColor& value : elementVals) value = AColor();
  }

  ULONG flags = 0;
  Color c;  // colour
  Color t;  // transparency
  float ior = 1.0f;
  int gbufId = 0;
  int nElements = 0;
  AColor elementVals[MAX_N_RENDER_ELEMENTS];
};

class ShadeContext : public InterfaceServer {
 public:
  ShadeContext() = default;
  ShadeContext(const ShadeContext&) = default;
  ShadeContext& operator=(const ShadeContext&) = default;
  ~ShadeContext() override = default;

  // Who is asking.
  virtual Class_ID ClassID() { return Class_ID(0, 0); }
  virtual BOOL InMtlEditor() { return FALSE; }
  virtual int Antialias() { return 0; }
  virtual int ProjType() { return PROJ_PERSPECTIVE; }
  virtual LightDesc* Light(int /*lightNo*/) { return nullptr; }
  virtual TimeValue CurTime() { return 0; }
  virtual int NodeID() { return -1; }
  virtual INode* Node() { return nullptr; }
  virtual Object* GetEvalObject() { return nullptr; }
  virtual FILE* DebugFile() { return nullptr; }

  // The surface at the point.
  virtual Point3 BarycentricCoords() { return Point3(); }
  virtual int FaceNumber() { return 0; }
  virtual Point3 Normal() { return Point3(0.0f, 0.0f, 1.0f); }
  virtual void SetNormal(Point3 /*normal*/) {}
  virtual Point3 OrigNormal() { return Normal(); }
  virtual Point3 GNormal() { return Normal(); }
  virtual float Curve() { return 0.0f; }

  // The view and the rays.
  virtual Point3 V() { return Point3(0.0f, 0.0f, -1.0f); }
  virtual void SetView(Point3 /*view*/) {}
  virtual Point3 OrigView() { return V(); }
  // The view direction mirrored at the normal.
  virtual Point3 ReflectVector() {
    const Point3 v = V(), n = Normal();
    return v - n * (2.0f * (v % n));
  }
  // The base has no material to bend the ray: the view direction.
  virtual Point3 RefractVector(float /*ior*/) { return V(); }
  virtual void SetIOR(float /*ior*/) {}
  virtual float GetIOR() { return 1.0f; }
  virtual Point3 CamPos() { return Point3(); }
  virtual float RayDiam() { return Length(DP()); }
  virtual float RayConeAngle() { return 0.0f; }
  virtual float CamNearRange() { return 0.0f; }
  virtual float CamFarRange() { return 0.0f; }

  // The point and its derivatives.
  virtual Point3 P() { return Point3(); }
  virtual Point3 DP() { return Point3(); }
  virtual void DP(Point3& dpdx, Point3& dpdy) { dpdx = dpdy = Point3(); }
  virtual Point3 PObj() { return P(); }
  virtual Point3 DPObj() { return Point3(); }
  virtual Point3 PObjRelBox() { return Point3(); }
  virtual Point3 DPObjRelBox() { return Point3(); }
  virtual void ObjectBox(Point3& min, Point3& max) { min = max = Point3(); }

  // The screen.
  virtual void ScreenUV(Point2& uv, Point2& duv) { uv = duv = Point2(); }
  virtual IPoint2 ScreenCoord() { return IPoint2(); }
  virtual Point2 SurfacePtScreen() { return Point2(); }
  virtual void GetBGColor(Color& background, Color& transparency, BOOL /*fogBackground*/ = TRUE) {
    background = transparency = Color();
  }

  // Texture coordinates of a map channel (0 to 99), their derivatives and bump basis.
  virtual Point3 UVW(int /*channel*/ = 1) { return Point3(); }
  virtual Point3 DUVW(int /*channel*/ = 1) { return Point3(); }
  virtual void DPdUVW(Point3 dP[3], int /*channel*/ = 1) { dP[0] = dP[1] = dP[2] = Point3(); }
  // Answers 0 when it has no basis; the two vectors are zero then.
  virtual int BumpBasisVectors(Point3 dP[2], int /*axis*/, int /*channel*/ = 1) {
    dP[0] = dP[1] = Point3();
    return 0;
  }
  virtual Point3 UVWNormal(int /*channel*/ = 1) { return Point3(0.0f, 0.0f, 1.0f); }

  // Sampling.
  virtual BOOL IsSuperSampleOn() { return FALSE; }
  virtual BOOL IsTextureSuperSampleOn() { return FALSE; }
  virtual int GetNSuperSample() { return 0; }
  virtual float GetSampleSizeScale() { return 1.0f; }

  // The environment.
  virtual AColor EvalEnvironMap(Texmap* /*map*/, Point3 /*view*/) { return AColor(0, 0, 0, 0); }
  virtual AColor EvalGlobalEnvironMap(Point3 /*direction*/) { return AColor(0, 0, 0, 0); }

  // Transforms between the reference frames; an unknown frame gives zero.
  virtual Point3 PointTo(const Point3& p, RefFrame to) { return KnownFrame(to) ? p : Point3(); }
  virtual Point3 PointFrom(const Point3& p, RefFrame from) { return KnownFrame(from) ? p : Point3(); }
  virtual Point3 VectorTo(const Point3& v, RefFrame to) { return KnownFrame(to) ? v : Point3(); }
  virtual Point3 VectorFrom(const Point3& v, RefFrame from) { return KnownFrame(from) ? v : Point3(); }

  virtual void SetGBufferID(int id) { out.gbufId = id; }

  // A cache of map results per shaded point: the base keeps none (GetCache answers FALSE
  // with a zero value).
  virtual BOOL GetCache(Texmap* /*map*/, AColor& c) {
    c = AColor();
    return FALSE;
  }
  virtual BOOL GetCache(Texmap* /*map*/, float& f) {
    f = 0.0f;
    return FALSE;
  }
  virtual BOOL GetCache(Texmap* /*map*/, Point3& p) {
    p = Point3();
    return FALSE;
  }
  virtual void PutCache(Texmap* /*map*/, const AColor& /*c*/) {}
  virtual void PutCache(Texmap* /*map*/, float /*f*/) {}
  virtual void PutCache(Texmap* /*map*/, const Point3& /*p*/) {}
  virtual void TossCache(Texmap* /*map*/) {}

  // A command of the context's own; 0 means it does not answer the command.
  virtual INT_PTR Execute(int /*command*/, ULONG_PTR /*arg1*/ = 0, ULONG_PTR /*arg2*/ = 0,
                          ULONG_PTR /*arg3*/ = 0) {
    return 0;
  }

  // Public state, set by whoever builds the context.
  int mode = 0;
  BOOL doMaps = TRUE;
  BOOL filterMaps = TRUE;
  BOOL shadow = FALSE;
  BOOL backFace = FALSE;
  int mtlNum = 0;
  int nLights = 0;
  int rayLevel = 0;
  RenderGlobalContext* globContext = nullptr;
  LightDesc* atmosSkipLight = nullptr;
  ShadeOutput out;

 private:
  static bool KnownFrame(RefFrame frame) {
    return frame == REF_CAMERA || frame == REF_WORLD || frame == REF_OBJECT;
  }
};
