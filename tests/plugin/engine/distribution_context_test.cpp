/*
 * Builds distribution contexts from a scatter object's parameter block and checks what each build
 * takes from the scene and the settings. A test makes target nodes, stores them and the settings
 * in the block, calls Build and reads the context, which ScopedContext releases afterwards. Build
 * answers 1 on success and 0 when there is no usable target. The fixture makes a new scatter
 * object for each test, so a setting that a test leaves alone has its default.
 */
#include "engine/distribution_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>

#include "context_test_support.h"
#include "engine/regular_pattern.h"
#include "engine_test_support.h"
#include "host/icurvctl.h"

namespace verrandor {
namespace {

TEST_F(ContextTest, PlainSurfaceInWorldSpace) {
  INode* plane = MakePlane(10.0f, 5.0f, TransMatrix(Point3(100, 0, 7)));
  Set(kNodeMesh, plane);
  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  const DistributionContext& context = scoped.context;

  EXPECT_EQ(context.paramBlock, block);
  EXPECT_EQ(context.targetNode, plane);
  EXPECT_EQ(context.surfaceInSplineMode, 0);
  ASSERT_EQ(context.mesh.getNumFaces(), 2);
  // The face and vertex pointers lead into the context's own mesh, so they hold only while that
  // mesh lives and keeps its arrays.
  EXPECT_EQ(context.faces, context.mesh.faces());
  EXPECT_EQ(context.verts, context.mesh.verts());
  // The plane is centred on its node, so a width of 10 at x = 100 spans 95 to 105. Finding these
  // numbers in the mesh itself shows that the node's transform is already applied to the vertices.
  const Box3 box = context.mesh.getBoundingBox();
  EXPECT_EQ(box.Min(), Point3(95, -2.5f, 7));
  EXPECT_EQ(box.Max(), Point3(105, 2.5f, 7));
  EXPECT_EQ(context.faceTable.faceCount, 2);
  EXPECT_DOUBLE_EQ(context.faceTable.total, 100.0) << "twice the area";

  // The plane has texture coordinates in channel 1 only.
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel) {
    const bool supported = channel == 1;
    EXPECT_EQ(context.mapSupport[channel], supported ? 1 : 0) << channel;
    EXPECT_EQ(context.mapVerts[channel], supported ? context.mesh.mapVerts(1) : nullptr) << channel;
    EXPECT_EQ(context.mapFaces[channel], supported ? context.mesh.mapFaces(1) : nullptr) << channel;
  }
  // Neither the count nor the seed is set here, so these are the block's defaults. The density
  // limit is not what decides the count.
  EXPECT_EQ(context.count, 10000);
  EXPECT_EQ(context.seed, 12345);
  EXPECT_EQ(context.camera, nullptr);
  EXPECT_TRUE(context.cameraTm.IsIdentity());
  EXPECT_EQ(context.border.borderRegionOn, 0);
  EXPECT_EQ(context.border.borderField, nullptr) << "no border function reads a field";

  // One border function switched on is enough to have the field built. Its length is the outline,
  // 2 * (10 + 5) = 30; the diagonal shared by the two faces is not an open edge and adds nothing.
  Set(kBorderFuncOn, 1, kBorderScale);
  ScopedContext withFunction;
  ASSERT_EQ(Build(withFunction), 1);
  ASSERT_NE(withFunction.context.border.borderField, nullptr);
  EXPECT_FLOAT_EQ(withFunction.context.border.borderField->totalLength, 30.0f)
      << "the plane's open edges";
}

// Count, Preview_Count and the density limit. The plane's area is 50; with Surf_Density 2 per
// square unit the limit is 100.
TEST_F(ContextTest, CountAndDensityLimit) {
  // A preview build takes the smaller of the two counts, and the density limit is applied to that
  // result: 500 and 300 give 300, then 100 with the limit on, while 60 is already below it.
  // Outside a preview the preview count has no effect, and a negative count becomes 0.
  const struct {
    int count, previewCount, preview, useDensity;
    int expected;
  } cases[] = {
      {80, 1000, 0, 1, 80},  {500, 1000, 0, 1, 100}, {500, 1000, 0, 0, 500},
      {500, 300, 1, 0, 300}, {200, 300, 1, 0, 200},  {500, 300, 0, 0, 500},
      {500, 300, 1, 1, 100}, {500, 60, 1, 1, 60},    {-5, 1000, 0, 0, 0},
  };
  Set(kNodeMesh, MakePlane(10.0f, 5.0f));
  Set(kSurfDensity, 2.0f);
  Set(kSurfDensityUnit, 1.0f);
  for (const auto& c : cases) {
    Set(kCount, c.count);
    Set(kPreviewCount, c.previewCount);
    Set(kUseSurfDensity, c.useDensity);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped, c.preview), 1);
    EXPECT_EQ(scoped.context.count, c.expected)
        << "count " << c.count << ", preview count " << c.previewCount << ", preview " << c.preview
        << ", density " << c.useDensity;
  }
}

// A damaged scene's sample count is used clamped, as the object's animation settings use it.
TEST_F(ContextTest, AnimationSamplesAreUsedClamped) {
  Set(kNodeMesh, MakePlane(10.0f, 5.0f));
  // The usable range is 1 to 100: values past either end move to that end, and 12 passes
  // unchanged.
  for (const auto& [stored, used] : {std::pair{100000, 100}, {0, 1}, {-7, 1}, {12, 12}}) {
    Set(kAnimationSamples, stored);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped, 0), 1);
    EXPECT_EQ(scoped.context.animSamples, used) << stored;
  }
}

TEST_F(ContextTest, PatternModeReplacesTheCountWithoutTheDensityLimit) {
  Set(kNodeMesh, MakePlane(10.0f, 5.0f));
  Set(kCount, 500);
  Set(kUseSurfDensity, 1);
  Set(kSurfDensity, 2.0f);
  Set(kSurfDensityUnit, 1.0f);
  Set(kUsePattern, 1);
  Set(kPatternScale, 30.0f);
  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  ASSERT_EQ(scoped.context.pattern.valid, 1);

  // The expected count comes from running the pattern builder directly on the context's mesh with
  // the same channel, scale and seed, so the test holds no fixed number that a change to the
  // pattern would make stale.
  RegularPattern expected;
  int expectedCount = 500;
  ASSERT_EQ(
      BuildRegularPattern(expected, scoped.context.mesh, 1, 30.0f, 0, 0.0f, 12345, expectedCount),
      1);
  EXPECT_EQ(scoped.context.count, expectedCount);
  EXPECT_GT(scoped.context.count, 100) << "the density limit would have given 100";
  // This pattern was built outside a ScopedContext, so it has to be released by hand.
  ReleaseRegularPattern(expected);
}

TEST_F(ContextTest, FailsWithoutAUsableTarget) {
  const struct {
    const char* what;
    // A function and not a node, so that each target is made only when its own case runs.
    INode* (*makeTarget)();
    ParamID targetParam;
    int usePattern;
  } cases[] = {
      {"no target", [] { return static_cast<INode*>(nullptr); }, kNodeMesh, 0},
      {"a surface without faces", [] { return NodeOf(CreateNewTriObject()); }, kNodeMesh, 0},
      {"a surface that is not geometry", [] { return MakeCamera(Matrix3()); }, kNodeMesh, 0},
      {"a spline of one point", [] { return MakeSpline({Point3(1, 2, 3)}, false); }, kSplineRule,
       0},
      {"a spline node that holds a mesh", [] { return MakePlane(10, 10); }, kSplineRule, 0},
      {"a pattern on a surface without texture coordinates", [] { return MakeBox(10, 10, 10); },
       kNodeMesh, 1},
  };
  for (const auto& c : cases) {
    // The cases store their targets in two different parameters. Without the reset, the camera
    // from the third case would still be in kNodeMesh when the spline cases run, and a result
    // could come from the wrong node.
    block->ResetAll();
    Set(c.targetParam, c.makeTarget());
    Set(kUsePattern, c.usePattern);
    ScopedContext scoped;
    EXPECT_EQ(Build(scoped), 0) << c.what;
  }
}

TEST_F(ContextTest, SurfaceOrSplineIsSwitchedOff) {
  Set(kNodeMesh, MakePlane(10, 10));
  Set(kSplineRule, MakeSpline({Point3(0, 0, 0), Point3(10, 0, 0)}, false));
  // Both nodes are usable and stay in the block, so the switches alone make the build fail.
  Set(kUseSurface, 0);
  Set(kUseSpline, 0);
  ScopedContext scoped;
  EXPECT_EQ(Build(scoped), 0);
  EXPECT_EQ(scoped.context.targetNode, nullptr);
}

// With UseSpline and a SplineRule node the ribbon is the target; the surface, when UseSurface
// also has one, is kept to drop the candidates onto.
TEST_F(ContextTest, SplineModeTakesPrecedence) {
  INode* plane = MakePlane(100, 100, TransMatrix(Point3(0, 0, -5)));
  INode* spline = MakeSpline({Point3(0, 0, 0), Point3(10, 0, 0)}, false);
  Set(kNodeMesh, plane);
  Set(kSplineRule, spline);
  const struct {
    int useSpline, useSurface;
    INode* target;
    int surfaceInSplineMode;
    int faces;
  } cases[] = {
      {1, 1, spline, 1, 2},
      {1, 0, spline, 0, 2},
      {0, 1, plane, 0, 2},
  };
  for (const auto& c : cases) {
    Set(kUseSpline, c.useSpline);
    Set(kUseSurface, c.useSurface);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1) << c.useSpline << c.useSurface;
    const DistributionContext& context = scoped.context;
    EXPECT_EQ(context.targetNode, c.target);
    EXPECT_EQ(context.surfaceInSplineMode, c.surfaceInSplineMode);
    // A straight ribbon of one segment and the plane both have two faces, so the count cannot tell
    // them apart; the bounding boxes below do.
    EXPECT_EQ(context.mesh.getNumFaces(), c.faces);
    if (c.target == spline) {
      // The ribbon lies evenly about the spline, so a width of 1 reaches 0.5 to each side in Y.
      EXPECT_EQ(context.mesh.getBoundingBox().Max(), Point3(10, 0.5f, 0)) << "the ribbon, 1 wide";
      EXPECT_EQ(context.surfaceMesh.getNumFaces(), c.surfaceInSplineMode ? 2 : 0);
    } else {
      EXPECT_EQ(context.mesh.getBoundingBox().Max(), Point3(50, 50, -5));
    }
  }
}

// Candidates fill their shade context only when some map reads it: a map that is kept (its
// switch on), a source's mask, or the rotation map with an axis that uses it.
TEST_F(ContextTest, CandidatesFillTheirShadeContextOnlyForMaps) {
  // The density map and mask switches start on and the rotation switches start off, so a case
  // lists a switch only where it needs the other state.
  const struct {
    const char* name;
    std::vector<std::tuple<ParamID, int, int>> switches;  // parameter, entry, value
    std::vector<std::pair<ParamID, int>> maps;            // parameter, entry: given a map
    bool evaluated;
  } cases[] = {
      {"no map", {}, {}, false},
      {"a density map without its switch", {{kUseDensityMap, 0, 0}}, {{kDensityMap, 0}}, false},
      {"a density map", {}, {{kDensityMap, 0}}, true},
      {"a rotation map that no axis uses", {}, {{kRotationMap, 0}}, false},
      {"a rotation map for Y", {{kUseRotationMap, 1, 1}}, {{kRotationMap, 0}}, true},
      {"a mask", {}, {{kScatterObjectMask, 3}}, true},
      {"a mask switched off", {{kScatterObjectMaskOn, 3, 0}}, {{kScatterObjectMask, 3}}, false},
      {"a colour map", {}, {{kColorTexture1, 0}}, true},
  };
  for (const auto& c : cases) {
    // Maps and switches left from an earlier case would change the result. The block pointer must
    // move to the new object too, because Set writes through it.
    scatter = new Verrandor();  // a new object per case
    GetCOREInterface()->CreateObjectNode(scatter);
    block = scatter->pblock;
    Set(kNodeMesh, MakePlane(10, 10));
    for (auto [id, entry, value] : c.switches) Set(id, value, entry);
    for (auto [id, entry] : c.maps) Set(id, static_cast<Texmap*>(new engine_test::ProbeMap), entry);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1) << c.name;
    EXPECT_EQ(scoped.context.mapsEvaluated, c.evaluated) << c.name;
  }
}

// A context built for its validity alone reads what a full build reads, narrowing the interval
// alike, and leaves out the pattern and the border structures.
TEST_F(ContextTest, ValidityBuildNarrowsAsAFullBuildWithoutTheStructures) {
  Set(kNodeMesh, MakePlane(10, 10));
  Set(kUseBorderSpline, 1);
  Set(kBorderSplineInverse, 1);
  Set(kBorderSpline, MakeSpline({{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}}, true));
  Set(kBorderFuncOn, 1, kBorderDensity);
  // Values set while animating become keys, so Border_Distance runs from 1 at time 0 to 2 at time
  // 320. At time 160 it is still changing, which leaves an interval of that single time.
  AnimateOn();
  for (TimeValue t : {0, 320}) block->SetValue(kBorderDistance, t, t == 0 ? 1.0f : 2.0f);
  // Animation mode belongs to the host and not to this block, so it is switched off before
  // anything else is set.
  AnimateOff();
  ScopedContext full, validity;
  ASSERT_EQ(BuildDistributionContext(full.context, block, 160, 1, full.valid), 1);
  ASSERT_EQ(BuildDistributionContext(validity.context, block, 160, 1, validity.valid,
                                     PatternBuild::kSkip),
            1);
  EXPECT_EQ(validity.valid, full.valid);
  EXPECT_EQ(full.valid, Interval(160, 160)) << "the animated Border_Distance narrowed it";
  EXPECT_EQ(full.context.border.borderRegionOn, 1);
  EXPECT_NE(full.context.border.borderField, nullptr);
  // The region and the field are left out, yet plain border settings such as the inverse switch
  // are still read.
  EXPECT_EQ(validity.context.border.borderRegionOn, 0);
  EXPECT_EQ(validity.context.border.borderField, nullptr);
  EXPECT_EQ(validity.context.border.borderInverse, 1);
}

TEST_F(ContextTest, SettingsInTheEngineUnits) {
  Set(kNodeMesh, MakePlane(10, 10));
  Set(kBaseScale, 50.0f, 0);
  // Zero has no finite logarithm, so this entry shows the lower bound that is applied before the
  // logarithm is taken.
  Set(kBaseScale, 0.0f, 1);
  Set(kMinScaleValue, 5.0f);
  Set(kRandomScale1, 50.0f, 2);
  Set(kRandomScale2, 300.0f, 0);
  Set(kRandomRotate, 90.0f, 1);
  Set(kConstRotate, -180.0f, 2);
  Set(kUseRotationMap, 1, 2);
  Set(kRotationMapVal, 0.25f);
  Set(kRandomMove1, 7.0f, 0);
  Set(kRandomMove2, -3.0f, 2);
  Set(kUseNormal, 0.5f);
  Set(kZRecovery, 2.0f);
  Set(kScatterObjectPercent, 40.0f, 3);
  Set(kScatterMaskContrast, 3.0f);
  Set(kAnimationSamples, 4);
  Set(kBorderDistance, 25.0f);
  Set(kBorderFuncOn, 1, 2);
  // The pattern needs texture coordinates or the build fails; the plane has them in channel 1, the
  // channel chosen below.
  Set(kUsePattern, 1);
  Set(kPatternChannel, 1);
  Set(kPatternAffectScale, 1);
  Set(kPatternScaleXY, 0.5f);
  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  const DistributionContext& context = scoped.context;
  constexpr float kPi = std::numbers::pi_v<float>;

  EXPECT_FLOAT_EQ(context.logScaleA, std::log(50.0f));
  EXPECT_FLOAT_EQ(context.logScaleB, std::log(1e-9f)) << "raised to 1e-9 first";
  EXPECT_FLOAT_EQ(context.minScale, 0.05f);
  // Source percentages stay as stored, 40 and not 0.4, unlike the scales. Entry 4 was not set and
  // shows the default.
  EXPECT_FLOAT_EQ(context.percent[3], 40.0f);
  EXPECT_FLOAT_EQ(context.percent[4], 1.0f);
  EXPECT_FLOAT_EQ(context.maskContrast, 3.0f);
  EXPECT_EQ(context.animSamples, 4);
  EXPECT_EQ(context.useDensityMap, 1);
  EXPECT_EQ(context.densityColor, Color(1, 1, 0));
  EXPECT_FLOAT_EQ(context.densityColorRange, 0.05f);

  const TransformSettings& transform = context.transform;
  // Scale percentages become factors, so 50 gives 0.5 and 300 gives 3, and the entries not set
  // stay at 1. Rotations go from degrees to radians: 90 gives pi / 2.
  EXPECT_EQ(transform.randomScale1, Point3(1, 1, 0.5f));
  EXPECT_EQ(transform.randomScale2, Point3(3, 1, 1));
  EXPECT_EQ(transform.randomRotate, Point3(0, kPi / 2, 0));
  EXPECT_EQ(transform.constRotate, Point3(0, 0, -kPi));
  EXPECT_EQ(transform.useRotationMap[0] + transform.useRotationMap[1], 0);
  EXPECT_EQ(transform.useRotationMap[2], 1);
  EXPECT_FLOAT_EQ(transform.rotationMapValue, 0.25f);
  EXPECT_EQ(transform.randomMove1, Point3(7, 0, 0));
  EXPECT_EQ(transform.randomMove2, Point3(0, 0, -3));
  EXPECT_FLOAT_EQ(transform.useNormal, 0.5f);
  EXPECT_FLOAT_EQ(transform.zRecovery, 2.0f);
  EXPECT_EQ(transform.usePattern, 1);
  EXPECT_EQ(transform.patternAffectTm, 1);
  EXPECT_EQ(transform.patternAffectScale, 1);
  EXPECT_FLOAT_EQ(transform.patternScaleXY, 0.5f);

  EXPECT_FLOAT_EQ(context.border.borderDistance, 25.0f);
  EXPECT_EQ(context.border.borderFuncOn[2], 1);
  EXPECT_EQ(context.border.borderFuncOn[0], 0);
  // The first curve of each curve control the scatter object made.
  for (int entry = 0; entry < kBorderFuncCount; ++entry) {
    // Comparing pointers shows that the context refers to the block's own curves and holds no
    // copies, so the curve controls must outlive its use.
    auto* control = static_cast<ICurveCtl*>(block->GetReferenceTarget(kBorderFunc, 0, entry));
    EXPECT_EQ(context.border.borderCurve[entry], control->GetControlCurve(0)) << entry;
  }
  for (int entry = 0; entry < kCameraFuncCount; ++entry) {
    auto* control =
        static_cast<ICurveCtl*>(block->GetReferenceTarget(kCameraDensityFunc, 0, entry));
    EXPECT_EQ(context.cameraCurve[entry], control->GetControlCurve(0)) << entry;
  }
}

}  // namespace
}  // namespace verrandor
