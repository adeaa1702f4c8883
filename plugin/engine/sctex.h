#pragma once
// The shade context of a scatter candidate: lets the scene's texture maps (density, scale,
// rotation, colour, animation-shift maps and the source masks) be evaluated at a point of the
// distribution mesh outside any render. Its answers describe that point in world space, with
// the texture coordinates of all 100 map channels, the face, its barycentric weights and the
// unit face normal. Camera space is world space.
//
// Each worker builds one SCTex for the distribution target and copies it fresh for every
// candidate; the candidate evaluation fills the copy before the first map is evaluated.
#include "host/ipoint2.h"
#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/point3.h"
#include "host/shade_context.h"

namespace verrandor {

class SCTex : public ShadeContext {
 public:
  // For the target node (may be null) at the computation's time: its object transform and
  // the derived matrices; the camera frame is the identity.
  SCTex(INode* node, TimeValue t);
  SCTex(const SCTex&) = default;
  SCTex& operator=(const SCTex&) = default;

  // Makes this context what a fresh copy of `pristine` would be for the next candidate of the
  // same worker, without copying the 100 channels: a map can change only the host part of a
  // shade context (its public state and shade output), and the candidate evaluation rewrites
  // every own field it fills, channels without coordinates staying zero.
  void ResetForCandidate(const SCTex& pristine) { ShadeContext::operator=(pristine); }

  Class_ID ClassID() override { return Class_ID(0, 0); }
  BOOL InMtlEditor() override { return 0; }
  int Antialias() override { return 0; }
  int ProjType() override { return PROJ_PARALLEL; }
  LightDesc* Light(int) override { return nullptr; }
  TimeValue CurTime() override { return time; }
  int NodeID() override { return -1; }
  INode* Node() override { return targetNode; }
  Object* GetEvalObject() override;
  FILE* DebugFile() override { return nullptr; }

  Point3 BarycentricCoords() override { return barycentric; }
  int FaceNumber() override { return faceNumber; }
  Point3 Normal() override { return sampleNormal; }
  Point3 GNormal() override { return sampleNormal; }
  Point3 OrigNormal() override { return sampleNormal; }
  void SetNormal(Point3) override {}
  float Curve() override { return 0.0f; }

  // A view from the world origin towards the point.
  Point3 V() override { return Normalize(samplePoint); }
  Point3 OrigView() override { return Normalize(samplePoint); }
  void SetView(Point3) override {}
  Point3 ReflectVector() override { return Point3(0.0f, 0.0f, 1.0f); }
  Point3 RefractVector(float) override { return Point3(0.0f, 0.0f, 1.0f); }
  void SetIOR(float) override {}
  float GetIOR() override { return 1.0f; }
  Point3 CamPos() override { return Point3(); }
  float RayDiam() override { return 0.0f; }
  float RayConeAngle() override { return 0.0f; }
  float CamNearRange() override { return 0.0f; }
  float CamFarRange() override { return 0.0f; }

  Point3 P() override { return samplePoint; }
  Point3 DP() override { return Point3(); }
  void DP(Point3& dpdx, Point3& dpdy) override { dpdx = dpdy = Point3(); }
  Point3 PObj() override { return samplePoint * objectTmInverse; }
  Point3 DPObj() override { return Point3(); }
  Point3 PObjRelBox() override { return Point3(); }
  Point3 DPObjRelBox() override { return Point3(); }
  void ObjectBox(Point3& min, Point3& max) override;

  void ScreenUV(Point2& uv, Point2& duv) override { uv = duv = Point2(); }
  IPoint2 ScreenCoord() override { return screenCoord; }
  Point2 SurfacePtScreen() override { return Point2(); }
  void GetBGColor(Color& background, Color& transparency, BOOL = TRUE) override {
    background = transparency = Color();
  }

  // A channel outside 0..99 has no coordinates: zero.
  Point3 UVW(int channel = 1) override {
    return channel >= 0 && channel < MAX_MESHMAPS ? uvw[channel] : Point3();
  }
  Point3 DUVW(int = 1) override { return Point3(); }
  void DPdUVW(Point3 dP[3], int = 1) override { dP[0] = dP[1] = dP[2] = Point3(); }
  int BumpBasisVectors(Point3 dP[2], int, int = 1) override {
    dP[0] = dP[1] = Point3();
    return 0;
  }
  Point3 UVWNormal(int = 1) override { return Point3(0.0f, 0.0f, 1.0f); }

  BOOL IsSuperSampleOn() override { return 0; }
  BOOL IsTextureSuperSampleOn() override { return 0; }
  int GetNSuperSample() override { return 0; }
  float GetSampleSizeScale() override { return 1.0f; }

  AColor EvalEnvironMap(Texmap*, Point3) override { return AColor(0.0f, 0.0f, 0.0f, 1.0f); }
  AColor EvalGlobalEnvironMap(Point3) override { return AColor(0.0f, 0.0f, 0.0f, 0.0f); }

  Point3 PointTo(const Point3& p, RefFrame to) override;
  Point3 PointFrom(const Point3& p, RefFrame from) override;
  Point3 VectorTo(const Point3& v, RefFrame to) override;
  Point3 VectorFrom(const Point3& v, RefFrame from) override;

  BOOL GetCache(Texmap*, AColor& c) override {
    c = AColor();
    return FALSE;
  }
  BOOL GetCache(Texmap*, float& f) override {
    f = 0.0f;
    return FALSE;
  }
  BOOL GetCache(Texmap*, Point3& p) override {
    p = Point3();
    return FALSE;
  }
  void PutCache(Texmap*, const AColor&) override {}
  void PutCache(Texmap*, float) override {}
  void PutCache(Texmap*, const Point3&) override {}
  void TossCache(Texmap*) override {}
  INT_PTR Execute(int, ULONG_PTR = 0, ULONG_PTR = 0, ULONG_PTR = 0) override { return 0; }

  // The object box is a unit cube at the origin and the screen coordinate (0, 0): nothing in
  // the engine has a box or a screen to report, so both are fixed.
  float boxSize = 1.0f;
  Point3 uvw[MAX_MESHMAPS];  // texture coordinates of channels 0..99
  Point3 sampleNormal;       // unit world normal of the candidate
  Point3 samplePoint;        // world position of the candidate
  IPoint2 screenCoord;
  TimeValue time = 0;
  int faceNumber = 0;  // face of the distribution mesh
  INode* targetNode = nullptr;
  Point3 barycentric;  // weights of the face's corners 0, 1, 2
  Matrix3 objectTm, objectTmInverse, objectTmNoTrans, objectTmInverseNoTrans;
  // Camera space is world space: the camera transform, its inverse and both without
  // translation are all the identity.
  Matrix3 cameraFrame[4];
};

}  // namespace verrandor
