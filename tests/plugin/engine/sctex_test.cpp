/*
 * Checks what SCTex answers when a texture map queries it as a host ShadeContext. Part of the
 * answers come from fields the caller fills in, such as the sample point, normal, UVW channels and
 * face, or from the target node's transform; the rest are fixed neutral values. The fixture places
 * a target node and Candidate fills a context on it, which the tests then query, copy and change.
 * The last test does without a node.
 */
#include "engine/sctex.h"

#include <gtest/gtest.h>

#include "engine_test_support.h"

namespace verrandor {
namespace {

class SCTexTest : public engine_test::EngineTest {
 protected:
  // A target whose object sits at (10, 0, 0) turned a quarter about Z, and a candidate on it.
  void SetUp() override {
    EngineTest::SetUp();
    target = MakeBoxNode();
    // The left matrix applies first, so the box turns about its own origin and then moves to (10,
    // 0, 0). In the other order the move would be turned too and end at (0, 10, 0).
    target->SetNodeTM(0, RotateZMatrix(kQuarterTurn) * TransMatrix(Point3(10, 0, 0)));
  }
  SCTex Candidate() {
    SCTex sc(target, 320);
    sc.samplePoint = Point3(12, 3, 4);
    sc.sampleNormal = Point3(0, 0, 1);
    // Channels 0 and 99 are the ends of the accepted range, and channel 2 stays unset on purpose.
    // The values all differ, so reading the wrong channel shows.
    sc.uvw[0] = Point3(0.5f, 0.5f, 0.5f);
    sc.uvw[1] = Point3(0.25f, 0.75f, 0);
    sc.uvw[99] = Point3(1, 2, 3);
    sc.faceNumber = 7;
    sc.barycentric = Point3(0.2f, 0.3f, 0.5f);
    return sc;
  }
  static constexpr float kQuarterTurn = 1.5707963f;
  INode* target = nullptr;
};

// The label names the failing query, since one loop checks the whole table. The tolerance is
// needed because a quarter turn in float radians is not exact.
void ExpectNear(const Point3& actual, const Point3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_F(SCTexTest, AnswersForAKnownCandidate) {
  SCTex sc = Candidate();
  ShadeContext& shade = sc;  // maps see only the host's interface
  // All the queries run while this table is being filled, before the setters further down. For
  // PObj, (12, 3, 4) less the node's position is (2, 3, 4), and turning it back a quarter gives
  // (3, -2, 4). V divides the sample point by its length of 13. Vectors skip the translation that
  // points go through, so (0, 1, 0) becomes (1, 0, 0) in object space.
  const struct {
    const char* query;
    Point3 actual, expected;
  } points[] = {
      {"P", shade.P(), {12, 3, 4}},
      {"PObj: the target's object space", shade.PObj(), {3, -2, 4}},
      {"Normal", shade.Normal(), {0, 0, 1}},
      {"GNormal", shade.GNormal(), {0, 0, 1}},
      {"OrigNormal", shade.OrigNormal(), {0, 0, 1}},
      {"V: from the origin", shade.V(), Normalize(Point3(12, 3, 4))},
      {"OrigView", shade.OrigView(), Normalize(Point3(12, 3, 4))},
      {"ReflectVector", shade.ReflectVector(), {0, 0, 1}},
      {"RefractVector", shade.RefractVector(1.5f), {0, 0, 1}},
      {"UVWNormal", shade.UVWNormal(1), {0, 0, 1}},
      {"CamPos", shade.CamPos(), {0, 0, 0}},
      {"DP", shade.DP(), {0, 0, 0}},
      {"DPObj", shade.DPObj(), {0, 0, 0}},
      {"PObjRelBox", shade.PObjRelBox(), {0, 0, 0}},
      {"DUVW", shade.DUVW(1), {0, 0, 0}},
      {"BarycentricCoords", shade.BarycentricCoords(), {0.2f, 0.3f, 0.5f}},
      {"UVW 0", shade.UVW(0), {0.5f, 0.5f, 0.5f}},
      {"UVW 1", shade.UVW(1), {0.25f, 0.75f, 0}},
      {"UVW 99", shade.UVW(99), {1, 2, 3}},
      {"UVW 2, a channel without coordinates", shade.UVW(2), {0, 0, 0}},
      {"UVW -1", shade.UVW(-1), {0, 0, 0}},
      {"UVW 100", shade.UVW(100), {0, 0, 0}},
      {"PointTo camera", shade.PointTo(Point3(1, 2, 3), REF_CAMERA), {1, 2, 3}},
      {"PointTo world", shade.PointTo(Point3(1, 2, 3), REF_WORLD), {1, 2, 3}},
      {"PointTo object", shade.PointTo(Point3(10, 1, 0), REF_OBJECT), {1, 0, 0}},
      {"PointFrom object", shade.PointFrom(Point3(1, 0, 0), REF_OBJECT), {10, 1, 0}},
      {"VectorTo object", shade.VectorTo(Point3(0, 1, 0), REF_OBJECT), {1, 0, 0}},
      {"VectorFrom object", shade.VectorFrom(Point3(1, 0, 0), REF_OBJECT), {0, 1, 0}},
      {"PointTo another frame",
       shade.PointTo(Point3(1, 2, 3), static_cast<RefFrame>(7)),
       {0, 0, 0}},
      {"VectorFrom another frame",
       shade.VectorFrom(Point3(1, 2, 3), static_cast<RefFrame>(-1)),
       {0, 0, 0}},
  };
  for (const auto& p : points) ExpectNear(p.actual, p.expected, p.query);

  EXPECT_EQ(shade.ClassID(), Class_ID(0, 0));
  EXPECT_EQ(shade.InMtlEditor(), 0);
  EXPECT_EQ(shade.Antialias(), 0);
  EXPECT_EQ(shade.ProjType(), PROJ_PARALLEL);
  EXPECT_EQ(shade.Light(0), nullptr);
  EXPECT_EQ(shade.CurTime(), 320);
  EXPECT_EQ(shade.NodeID(), -1);
  EXPECT_EQ(shade.Node(), target);
  EXPECT_EQ(shade.GetEvalObject(), target->GetObjectRef());
  EXPECT_EQ(shade.FaceNumber(), 7);
  EXPECT_EQ(shade.Curve(), 0.0f);
  EXPECT_EQ(shade.GetIOR(), 1.0f);
  EXPECT_EQ(shade.GetSampleSizeScale(), 1.0f);
  EXPECT_EQ(shade.RayDiam(), 0.0f);
  EXPECT_EQ(shade.RayConeAngle(), 0.0f);
  EXPECT_EQ(shade.CamNearRange(), 0.0f);
  EXPECT_EQ(shade.CamFarRange(), 0.0f);
  EXPECT_EQ(shade.IsSuperSampleOn(), 0);
  EXPECT_EQ(shade.IsTextureSuperSampleOn(), 0);
  EXPECT_EQ(shade.GetNSuperSample(), 0);
  EXPECT_EQ(shade.SurfacePtScreen(), Point2(0, 0));
  EXPECT_EQ(shade.ScreenCoord(), IPoint2(0, 0));
  // The two environment calls both return black but differ in alpha, 1 here and 0 for the global
  // one.
  EXPECT_EQ(shade.EvalEnvironMap(nullptr, Point3(0, 0, 1)), AColor(0, 0, 0, 1));
  EXPECT_EQ(shade.EvalGlobalEnvironMap(Point3(0, 0, 1)), AColor(0, 0, 0, 0));
  EXPECT_EQ(shade.DebugFile(), nullptr);
  EXPECT_EQ(shade.Execute(1, 2, 3, 4), 0) << "no command is answered";

  // Setters of the view, normal and index of refraction change nothing.
  shade.SetNormal(Point3(1, 0, 0));
  shade.SetView(Point3(1, 0, 0));
  shade.SetIOR(2.0f);
  EXPECT_EQ(shade.Normal(), Point3(0, 0, 1));
  EXPECT_EQ(shade.GetIOR(), 1.0f);
  // Unlike the setters above, this one takes effect: the id lands in the shade output inherited
  // from the base.
  shade.SetGBufferID(42);
  EXPECT_EQ(sc.out.gbufId, 42);
}

// Every output argument is written, whatever the caller's variables held before.
TEST_F(SCTexTest, OutputsAreAlwaysWritten) {
  SCTex sc = Candidate();
  const Point3 junk(7, 7, 7);
  // The starting values are nonzero throughout this test, so an output that the call leaves
  // untouched fails its check.
  Point2 uv(5, 5), duv(5, 5);
  sc.ScreenUV(uv, duv);
  EXPECT_EQ(uv, Point2());
  EXPECT_EQ(duv, Point2());
  Point3 dp[3] = {junk, junk, junk};
  sc.DPdUVW(dp, 1);
  for (const Point3& d : dp) EXPECT_EQ(d, Point3());
  Point3 dpdx = junk, dpdy = junk;
  sc.DP(dpdx, dpdy);
  EXPECT_EQ(dpdx, Point3());
  EXPECT_EQ(dpdy, Point3());
  Point3 basis[2] = {junk, junk};
  // The return value of 0 says that no basis vectors are supplied, yet the array must still be
  // cleared for a caller that ignores it.
  EXPECT_EQ(sc.BumpBasisVectors(basis, 0, 1), 0);
  EXPECT_EQ(basis[0], Point3());
  Color background(1, 1, 1), transparency(1, 1, 1);
  sc.GetBGColor(background, transparency);
  EXPECT_EQ(background, Color());
  EXPECT_EQ(transparency, Color());
  Point3 boxMin = junk, boxMax = junk;
  // The answer is a unit box, not the bounds of the target's object.
  sc.ObjectBox(boxMin, boxMax);
  EXPECT_EQ(boxMin, Point3(0, 0, 0));
  EXPECT_EQ(boxMax, Point3(1, 1, 1));
  AColor cachedColor(1, 1, 1, 1);
  float cachedMono = 1;
  // The type of the second argument picks the overload, so the colour and the mono cache are
  // separate functions and each must report a miss and zero its output.
  EXPECT_FALSE(sc.GetCache(nullptr, cachedColor));
  EXPECT_FALSE(sc.GetCache(nullptr, cachedMono));
  EXPECT_EQ(cachedColor, AColor());
  EXPECT_EQ(cachedMono, 0.0f);
}

// A copy carries every field, the base's state and shade output included; changing the copy
// leaves the worker's own context alone.
TEST_F(SCTexTest, CopiesAreIndependent) {
  SCTex original = Candidate();
  original.out.gbufId = 3;
  SCTex copy = original;
  EXPECT_EQ(copy.P(), original.P());
  EXPECT_EQ(copy.UVW(99), Point3(1, 2, 3));
  EXPECT_EQ(copy.Node(), target);
  EXPECT_EQ(copy.out.gbufId, 3);
  // Changes one field of SCTex and one of the base's output, so storage shared at either level
  // would show up in the original.
  copy.samplePoint = Point3();
  copy.SetGBufferID(9);
  EXPECT_EQ(original.P(), Point3(12, 3, 4));
  EXPECT_EQ(original.out.gbufId, 3);
}

// Without a target node the context still answers: object space is world space.
TEST_F(SCTexTest, WithoutATarget) {
  SCTex sc(nullptr, 0);
  sc.samplePoint = Point3(1, 2, 3);
  EXPECT_EQ(sc.Node(), nullptr);
  EXPECT_EQ(sc.GetEvalObject(), nullptr);
  // With no node there is no transform to undo, so the world point comes back unchanged.
  EXPECT_EQ(sc.PObj(), Point3(1, 2, 3));
  EXPECT_EQ(sc.V(), Normalize(Point3(1, 2, 3)));
  // The view direction is the normalised sample point, and here its length is 0, which cannot be
  // divided by; the expected answer is the zero vector.
  sc.samplePoint = Point3();
  EXPECT_EQ(sc.V(), Point3()) << "a point at the origin has no view direction";
}

}  // namespace
}  // namespace verrandor
