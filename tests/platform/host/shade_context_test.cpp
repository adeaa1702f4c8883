/*
 * Pins what a plain ShadeContext answers before any renderer has filled it in: zero points, a
 * normal along +Z, a view along -Z and neutral scalars. Tests of output arguments start them as
 * NaN, so that one left unwritten fails its comparison. SurfacePoint then overrides a few virtual
 * queries to show that other base-class answers are computed from them and that a copy keeps its
 * fields. The Texmap tests do the same for a map that supplies its colour and for one that
 * supplies nothing. Each test builds its own context, so no state passes between them.
 */
#include "host/shade_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "host/texmap.h"

namespace {

// NaN compares unequal to every value, itself included, so a component that was never written
// cannot match an expected zero.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const Point3 kGarbage(kNaN, kNaN, kNaN);

// One row of the table: ask runs a single query on the context, and name is printed on failure,
// since the loop gives all rows the same source line.
struct VectorQuery {
  const char* name;
  std::function<Point3(ShadeContext&)> ask;
  Point3 expected;
};

TEST(ShadeContext, VectorQueriesHaveDefinedDefaults) {
  const Point3 zero, up(0, 0, 1);
  // The direction defaults agree with each other. Reflecting the view (0,0,-1) about the normal
  // (0,0,1) gives (0,0,1), and a ray that meets the surface head-on passes straight through at any
  // index, so RefractVector(1.5) keeps (0,0,-1). Channels outside the usual range, such as 99 and
  // -1, give zero rather than failing. Known reference frames hand the input back unchanged, while
  // the unknown frame 7 gives the zero vector.
  const VectorQuery queries[] = {
      {"BarycentricCoords", [](ShadeContext& sc) { return sc.BarycentricCoords(); }, zero},
      {"Normal", [](ShadeContext& sc) { return sc.Normal(); }, up},
      {"GNormal", [](ShadeContext& sc) { return sc.GNormal(); }, up},
      {"OrigNormal", [](ShadeContext& sc) { return sc.OrigNormal(); }, up},
      {"V", [](ShadeContext& sc) { return sc.V(); }, Point3(0, 0, -1)},
      {"OrigView", [](ShadeContext& sc) { return sc.OrigView(); }, Point3(0, 0, -1)},
      {"ReflectVector", [](ShadeContext& sc) { return sc.ReflectVector(); }, up},
      {"RefractVector", [](ShadeContext& sc) { return sc.RefractVector(1.5f); }, Point3(0, 0, -1)},
      {"CamPos", [](ShadeContext& sc) { return sc.CamPos(); }, zero},
      {"P", [](ShadeContext& sc) { return sc.P(); }, zero},
      {"DP", [](ShadeContext& sc) { return sc.DP(); }, zero},
      {"DPObj", [](ShadeContext& sc) { return sc.DPObj(); }, zero},
      {"PObj", [](ShadeContext& sc) { return sc.PObj(); }, zero},
      {"PObjRelBox", [](ShadeContext& sc) { return sc.PObjRelBox(); }, zero},
      {"DPObjRelBox", [](ShadeContext& sc) { return sc.DPObjRelBox(); }, zero},
      {"UVW", [](ShadeContext& sc) { return sc.UVW(1); }, zero},
      {"UVW of channel 99", [](ShadeContext& sc) { return sc.UVW(99); }, zero},
      {"UVW of channel -1", [](ShadeContext& sc) { return sc.UVW(-1); }, zero},
      {"DUVW", [](ShadeContext& sc) { return sc.DUVW(1); }, zero},
      {"UVWNormal", [](ShadeContext& sc) { return sc.UVWNormal(1); }, up},
      {"PointTo object", [](ShadeContext& sc) { return sc.PointTo(Point3(1, 2, 3), REF_OBJECT); },
       Point3(1, 2, 3)},
      {"PointFrom camera", [](ShadeContext& sc) { return sc.PointFrom(Point3(1, 2, 3), REF_CAMERA); },
       Point3(1, 2, 3)},
      {"VectorTo world", [](ShadeContext& sc) { return sc.VectorTo(Point3(1, 2, 3), REF_WORLD); },
       Point3(1, 2, 3)},
      {"VectorFrom an unknown frame",
       [](ShadeContext& sc) { return sc.VectorFrom(Point3(1, 2, 3), RefFrame(7)); }, zero},
  };
  // All rows share one context, so a query that altered its state could upset the rows after it.
  ShadeContext sc;
  for (const VectorQuery& query : queries) EXPECT_EQ(query.ask(sc), query.expected) << query.name;
}

TEST(ShadeContext, ScalarQueriesHaveDefinedDefaults) {
  ShadeContext sc;
  EXPECT_EQ(sc.ClassID(), Class_ID(0, 0));
  EXPECT_FALSE(sc.InMtlEditor());
  EXPECT_EQ(sc.Antialias(), 0);
  EXPECT_EQ(sc.ProjType(), PROJ_PERSPECTIVE);
  // A fresh context has nLights of 0, so even index 0 is past the end and must give null.
  EXPECT_EQ(sc.Light(0), nullptr);
  EXPECT_EQ(sc.CurTime(), 0);
  EXPECT_EQ(sc.NodeID(), -1);
  EXPECT_EQ(sc.Node(), nullptr);
  EXPECT_EQ(sc.GetEvalObject(), nullptr);
  EXPECT_EQ(sc.DebugFile(), nullptr);
  EXPECT_EQ(sc.FaceNumber(), 0);
  EXPECT_EQ(sc.Curve(), 0.0f);
  // The neutral value here is 1, not 0, because an index of refraction is a ratio and 1 means no
  // bending.
  EXPECT_EQ(sc.GetIOR(), 1.0f);
  EXPECT_EQ(sc.RayDiam(), 0.0f);
  EXPECT_EQ(sc.RayConeAngle(), 0.0f);
  EXPECT_EQ(sc.CamNearRange(), 0.0f);
  EXPECT_EQ(sc.CamFarRange(), 0.0f);
  EXPECT_EQ(sc.ScreenCoord(), IPoint2(0, 0));
  EXPECT_EQ(sc.SurfacePtScreen(), Point2(0, 0));
  EXPECT_FALSE(sc.IsSuperSampleOn());
  EXPECT_FALSE(sc.IsTextureSuperSampleOn());
  EXPECT_EQ(sc.GetNSuperSample(), 0);
  EXPECT_EQ(sc.GetSampleSizeScale(), 1.0f);
  // A null map is accepted and gives transparent black, the same answer as the global environment
  // below.
  EXPECT_EQ(sc.EvalEnvironMap(nullptr, Point3(0, 0, 1)), AColor(0, 0, 0, 0));
  EXPECT_EQ(sc.EvalGlobalEnvironMap(Point3(0, 0, 1)), AColor(0, 0, 0, 0));
  EXPECT_EQ(sc.Execute(0x983672dc, 1, 2, 3), 0);
}

TEST(ShadeContext, WritesEveryOutputArgument) {
  ShadeContext sc;
  Point3 a = kGarbage, b = kGarbage;
  sc.DP(a, b);
  EXPECT_EQ(a, Point3());
  EXPECT_EQ(b, Point3());

  // The first call left both points at zero, which would hide an argument that ObjectBox forgot,
  // so they are spoiled again.
  a = b = kGarbage;
  sc.ObjectBox(a, b);
  EXPECT_EQ(a, Point3());
  EXPECT_EQ(b, Point3());

  Point2 uv(kNaN, kNaN), duv(kNaN, kNaN);
  sc.ScreenUV(uv, duv);
  EXPECT_EQ(uv, Point2());
  EXPECT_EQ(duv, Point2());

  Point3 dP[3] = {kGarbage, kGarbage, kGarbage};
  sc.DPdUVW(dP, 1);
  for (const Point3& d : dP) EXPECT_EQ(d, Point3());

  Point3 basis[2] = {kGarbage, kGarbage};
  // The result of 0 does not excuse the array: both entries must still be overwritten.
  EXPECT_EQ(sc.BumpBasisVectors(basis, 0, 1), 0);
  for (const Point3& d : basis) EXPECT_EQ(d, Point3());

  Color background(kNaN, kNaN, kNaN), transparency(kNaN, kNaN, kNaN);
  sc.GetBGColor(background, transparency);
  EXPECT_EQ(background, Color());
  EXPECT_EQ(transparency, Color());

  AColor cachedColor(kNaN, kNaN, kNaN, kNaN);
  float cachedMono = kNaN;
  Point3 cachedPoint = kGarbage;
  // A value is stored first to show that the base context keeps no cache. Every GetCache overload
  // then reports a miss, yet still sets its output to zero, so a caller that ignores the result
  // reads a defined value.
  sc.PutCache(nullptr, AColor(1, 1, 1, 1));
  EXPECT_FALSE(sc.GetCache(nullptr, cachedColor));
  EXPECT_FALSE(sc.GetCache(nullptr, cachedMono));
  EXPECT_FALSE(sc.GetCache(nullptr, cachedPoint));
  EXPECT_EQ(cachedColor, AColor());
  EXPECT_EQ(cachedMono, 0.0f);
  EXPECT_EQ(cachedPoint, Point3());
}

TEST(ShadeContext, FieldsStartAsAFreshUnshadedContext) {
  ShadeContext sc;
  EXPECT_EQ(sc.mode, 0);
  EXPECT_TRUE(sc.doMaps);
  EXPECT_TRUE(sc.filterMaps);
  EXPECT_FALSE(sc.shadow);
  EXPECT_FALSE(sc.backFace);
  EXPECT_EQ(sc.mtlNum, 0);
  EXPECT_EQ(sc.nLights, 0);
  EXPECT_EQ(sc.rayLevel, 0);
  EXPECT_EQ(sc.globContext, nullptr);
  EXPECT_EQ(sc.atmosSkipLight, nullptr);
  EXPECT_EQ(sc.out.flags, 0u);
  EXPECT_EQ(sc.out.c, Color());
  EXPECT_EQ(sc.out.t, Color());
  // As with GetIOR, the resting value is 1, so code that checks for an all-zero output would be
  // wrong.
  EXPECT_EQ(sc.out.ior, 1.0f);
  EXPECT_EQ(sc.out.gbufId, 0);
  for (const AColor& value : sc.out.elementVals) EXPECT_EQ(value, AColor());
}

TEST(ShadeContext, ResetOfTheOutputClearsWhatShadingWrote) {
  ShadeOutput out;
  out.flags = 3;
  out.c = Color(1, 0, 0);
  out.t = Color(0, 1, 0);
  out.ior = 1.5f;
  out.gbufId = 9;
  // Index 4 lies beyond the two elements that Reset(2) announces. It must be cleared all the same,
  // or a later reset to a larger count could expose an old value.
  out.elementVals[4] = AColor(1, 1, 1, 1);
  out.Reset(2);
  EXPECT_EQ(out.flags, 0u);
  EXPECT_EQ(out.c, Color());
  EXPECT_EQ(out.t, Color());
  EXPECT_EQ(out.ior, 1.0f);
  EXPECT_EQ(out.gbufId, 0);
  EXPECT_EQ(out.nElements, 2);
  EXPECT_EQ(out.elementVals[4], AColor());
}

// A context that knows its point: the answers derived in the base follow its own.
class SurfacePoint : public ShadeContext {
 public:
  Point3 Normal() override { return Point3(0, 0, 1); }
  // Unit length, about (0.707, 0, -0.707), so its reflection about the normal is a unit vector too
  // and can be compared with a normalized one.
  Point3 V() override { return Normalize(Point3(1, 0, -1)); }
  Point3 P() override { return Point3(4, 5, 6); }
  // Has length 5, from the square root of 9 + 16, which is the value RayDiam is expected to
  // report.
  Point3 DP() override { return Point3(0, 3, 4); }
};

TEST(ShadeContext, DerivedAnswersFollowTheContextsOwn) {
  SurfacePoint sc;
  const Point3 reflected = sc.ReflectVector();
  const Point3 expected = Normalize(Point3(1, 0, 1));
  // Normalizing and reflecting both round, hence the tolerance. The reflection only flips z:
  // (0.707, 0, -0.707) becomes (0.707, 0, 0.707).
  EXPECT_NEAR(reflected.x, expected.x, 1e-6f);
  EXPECT_NEAR(reflected.y, expected.y, 1e-6f);
  EXPECT_NEAR(reflected.z, expected.z, 1e-6f);
  // With no object transform in play, the object-space point is whatever the override of P
  // returns.
  EXPECT_EQ(sc.PObj(), Point3(4, 5, 6));
  EXPECT_EQ(sc.RayDiam(), 5.0f);
}

TEST(ShadeContext, CopiesKeepFieldsAndShadeOutput) {
  SurfacePoint sc;
  sc.mtlNum = 3;
  sc.backFace = TRUE;
  // The setter stores its value in out.gbufId, which is where the copy is checked for it below.
  sc.SetGBufferID(42);
  sc.out.c = Color(0.1f, 0.2f, 0.3f);
  sc.out.elementVals[1] = AColor(1, 2, 3, 4);

  SurfacePoint copy = sc;
  EXPECT_EQ(copy.mtlNum, 3);
  EXPECT_TRUE(copy.backFace);
  EXPECT_EQ(copy.out.gbufId, 42);
  EXPECT_EQ(copy.out.c, Color(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(copy.out.elementVals[1], AColor(1, 2, 3, 4));
  EXPECT_EQ(copy.P(), Point3(4, 5, 6));
}

// Texmap base

class FlatMap : public Texmap {
 public:
  AColor EvalColor(ShadeContext&) override { return AColor(0.3f, 0.6f, 0.9f, 1.0f); }
};

TEST(Texmap, DefaultsOfAMapThatOnlyAnswersItsColour) {
  FlatMap map;
  ShadeContext sc;
  EXPECT_EQ(map.SuperClassID(), TEXMAP_CLASS_ID);
  // The mono value is the mean of the three colour channels, (0.3 + 0.6 + 0.9) / 3 = 0.6.
  // Including the alpha of 1 would give 0.7 instead.
  EXPECT_NEAR(map.EvalMono(sc), 0.6f, 1e-6f);
  EXPECT_EQ(map.LoadMapFiles(0), 1);
  EXPECT_EQ(map.NumSubTexmaps(), 0);
  EXPECT_EQ(map.GetSubTexmap(0), nullptr);
  // The cast yields the address of the ISubMap base, which may differ from the address of the map
  // itself, so GetInterface has to return the converted pointer.
  EXPECT_EQ(map.GetInterface(I_SUBMAP), static_cast<ISubMap*>(&map));
  EXPECT_EQ(map.GetInterface(ULONG(1)), nullptr);
  EXPECT_EQ(map.GetUVWSource(), UVWSRC_EXPLICIT);
  EXPECT_EQ(map.GetMapChannel(), 1);
  // Starts as a real translation, so the identity found afterwards proves that the map overwrote
  // it.
  Matrix3 uvTransform = TransMatrix(Point3(1, 2, 3));
  map.GetUVTransform(uvTransform);
  EXPECT_TRUE(uvTransform.IsIdentity());
  // Update receives the widest interval and must not narrow it, because this map has nothing that
  // changes over time.
  Interval valid = FOREVER;
  map.Update(0, valid);
  EXPECT_EQ(valid, FOREVER);
}

TEST(Texmap, AMapWithoutEvaluationAnswersTransparentBlack) {
  Texmap map;
  ShadeContext sc;
  EXPECT_EQ(map.EvalColor(sc), AColor(0, 0, 0, 0));
  EXPECT_EQ(map.EvalMono(sc), 0.0f);
}

}  // namespace
