/*
 * Checks the composition of an instance's transform, and the functions it is built from, against
 * values worked out by hand. The building blocks come first, each called directly with a table of
 * inputs or a few matrices. The composition is then tested through a fixture: a test changes the
 * settings, inputs and lookups it holds and calls Compose, which scripts the random draws and
 * returns the matrix. Those fields keep their values between calls within a test, so later
 * expectations in a test build on the changes made before them.
 */
#include "engine/instance_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "host/rand_testing.h"

namespace {

using verrandor::TransformSettings;
constexpr float kPi = std::numbers::pi_v<float>;
// The sine and cosine of 45 degrees, about 0.7071.
const float kHalfSqrt2 = std::sqrt(0.5f);

void ExpectNear(const Point3& actual, const Point3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The rows are where X, Y and Z end up, followed by the translation, so an expected rotation can
// be read off axis by axis.
void ExpectRows(const Matrix3& m, const Point3& x, const Point3& y, const Point3& z,
                const Point3& t, const char* what) {
  ExpectNear(m.GetRow(0), x, what);
  ExpectNear(m.GetRow(1), y, what);
  ExpectNear(m.GetRow(2), z, what);
  ExpectNear(m.GetRow(3), t, what);
}

// Fixed scene answers that remember what the curve was asked.
class FixedLookups final : public verrandor::TransformLookups {
 public:
  bool hasMap = false;
  Color mapColor;
  float curveDegrees = 0.0f;
  // Mutable because the curve is asked through a const method. Queries pile up over several
  // compositions until a test clears them.
  mutable std::vector<float> curveQueries;

  bool RotationMapColor(Color& color) const override {
    if (hasMap) color = mapColor;
    return hasMap;
  }
  float BorderRotateCurve(float x) const override {
    curveQueries.push_back(x);
    return curveDegrees;
  }
};

TEST(AlignZToDirection, TurnsWorldZOntoTheDirectionAboutAHorizontalAxis) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Point3 direction, normalised, x, y, z;
  } cases[] = {
      {"up is the identity", {0, 0, 2}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"down is a half turn about Y", {0, 0, -1}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"halfway to X is 45 degrees about Y",
       {0.5f, 0, 0.5f},
       {kHalfSqrt2, 0, kHalfSqrt2},
       {kHalfSqrt2, 0, -kHalfSqrt2},
       {0, 1, 0},
       {kHalfSqrt2, 0, kHalfSqrt2}},
      {"towards Y is a quarter turn about -X",
       {0, 3, 0},
       {0, 1, 0},
       {1, 0, 0},
       {0, 0, -1},
       {0, 1, 0}},
  };
  for (const auto& c : cases) {
    // A copy, as the alignment normalises its argument. Vertical directions are the exception: (0,
    // 0, 2) keeps its length of 2.
    Point3 direction = c.direction;
    const Matrix3 m = verrandor::AlignZToDirection(direction);
    ExpectRows(m, c.x, c.y, c.z, {0, 0, 0}, c.name);
    ExpectNear(direction, c.normalised, c.name);
  }
  // A component that is not a number counts as zero: a vertical direction, left as it is.
  Point3 direction(nan, 0.0f, 1.0f);
  EXPECT_TRUE(verrandor::AlignZToDirection(direction).IsIdentity());
  EXPECT_TRUE(std::isnan(direction.x));
}

TEST(MakeAxisRotation, TurnsByTheLengthAboutTheDirection) {
  const struct {
    const char* name;
    Point3 v, x, y, z;
  } cases[] = {
      {"quarter turn about Z", {0, 0, kPi / 2}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {"half turn about X", {kPi, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      {"quarter turn about Y", {0, kPi / 2, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {"quarter turn about -Z", {0, 0, -kPi / 2}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases)
    ExpectRows(verrandor::MakeAxisRotation(c.v), c.x, c.y, c.z, {0, 0, 0}, c.name);
  // A zero vector has no axis to turn about.
  EXPECT_TRUE(verrandor::MakeAxisRotation(Point3()).IsIdentity());
}

// A vector too short (or too long) for its length to be found turns nothing, where it would
// otherwise collapse or distort the instance; the shortest vectors that still turn give a
// rotation.
TEST(MakeAxisRotation, VectorsWithoutANormalLengthTurnNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  // The first two square to zero and the third to a subnormal number, while 1e30 squares to
  // infinity. None of these squares is a normal float.
  for (const Point3& v : {Point3(1e-25f, 0, 0), Point3(0, 0, 1e-30f), Point3(3e-23f, -2e-23f, 1e-23f),
                          Point3(-0.0f, 0, -0.0f), Point3(1e30f, 0, 0), Point3(inf, 0, 0),
                          Point3(std::nanf(""), 0, 0)}) {
    const Matrix3 m = verrandor::MakeAxisRotation(v);
    EXPECT_TRUE(m.IsIdentity()) << v.x << " " << v.y << " " << v.z;
  }
  // 2e-19 squares to 4e-38, just above the smallest normal float of about 1.18e-38.
  const Matrix3 smallest = verrandor::MakeAxisRotation(Point3(2e-19f, 0, 0));
  EXPECT_NEAR(smallest.Determinant(), 1.0f, 1e-6f);
  EXPECT_NEAR(smallest.GetRow(1).y, 1.0f, 1e-6f);
}

TEST(MatrixFromBox, MapsTheUnitCubeOntoTheBox) {
  const Box3 box(Point3(-1, -2, -3), Point3(3, 2, 1));
  // The cube runs from -1 to 1, so the rows are half the box's size, (2, 2, 2), and the
  // translation is its centre, (1, 0, -1).
  const Matrix3 m = verrandor::MatrixFromBox(box);
  ExpectNear(Point3(-1, -1, -1) * m, box.Min(), "min corner");
  ExpectNear(Point3(1, 1, 1) * m, box.Max(), "max corner");
  ExpectRows(m, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, -1}, "rows");
  EXPECT_EQ(m.GetFlags() & 1, 0);
  // An object without geometry collapses onto the origin instead of going infinite.
  ExpectRows(verrandor::MatrixFromBox(Box3()), {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, "empty");

  ExpectRows(verrandor::MakeScaleMatrix({2, 3, 4}), {2, 0, 0}, {0, 3, 0}, {0, 0, 4}, {0, 0, 0},
             "scale");
}

TEST(OrthonormalizeAroundBisector, KeepsZAndTheBisectorOfXAndY) {
  Matrix3 m(Point3(2, 0, 0), Point3(1, 1, 0), Point3(0, 0, 3), Point3(7, 8, 9));
  verrandor::OrthonormalizeAroundBisector(m);
  // The bisector lies at 22.5 degrees and the new axes 45 degrees to either side of it, at -22.5
  // and 67.5. Their lengths become 1 and the translation stays.
  const float bisector = kPi / 8;  // X at 0 degrees, Y at 45
  ExpectRows(m, {std::cos(bisector - kPi / 4), std::sin(bisector - kPi / 4), 0},
             {std::cos(bisector + kPi / 4), std::sin(bisector + kPi / 4), 0}, {0, 0, 1}, {7, 8, 9},
             "rows");
  EXPECT_NEAR(m.Determinant(), 1.0f, 1e-5f);
}

TEST(ApplyZRecovery, KeepsZAndAxisLengths) {
  // Z along world Z: X keeps its direction; amount 0 only re-orthogonalises Y.
  Matrix3 upright(Point3(2, 0, 0), Point3(0.5f, 3, 0), Point3(0, 0, 1), Point3(1, 2, 3));
  // Z x world Z is zero here, so the amount of 0.7 adds nothing to X. Y loses its slant of 0.5 but
  // keeps its length, the square root of 0.25 + 9.
  verrandor::ApplyZRecovery(upright, 0.7f);
  ExpectRows(upright, {2, 0, 0}, {0, std::sqrt(9.25f), 0}, {0, 0, 1}, {1, 2, 3}, "upright");

  // A tilted instance: X turns towards Z x world Z, which is horizontal.
  const Point3 z = Normalize(Point3(0, -1, 1));
  Matrix3 tilted(Point3(0, kHalfSqrt2, kHalfSqrt2) * 2.0f, Point3(-1, 0, 0), z, Point3());
  // Z x world Z is about (-0.707, 0, 0), so the large amount adds about -707 to X's x, next to
  // 1.41 in y and z. Scaled back to length 2, that leaves a z of about 0.004.
  verrandor::ApplyZRecovery(tilted, 1000.0f);
  EXPECT_NEAR(tilted.GetRow(0).x, -2.0f, 1e-4f);
  EXPECT_LT(std::fabs(tilted.GetRow(0).z), 0.005f) << "X nearly horizontal";
  ExpectNear(tilted.GetRow(2), z, "Z unchanged");
  EXPECT_NEAR(Length(tilted.GetRow(0)), 2.0f, 1e-5f);
  EXPECT_NEAR(Length(tilted.GetRow(1)), 1.0f, 1e-5f);
  EXPECT_NEAR(tilted.GetRow(1) % z, 0.0f, 1e-5f);
  EXPECT_NEAR(tilted.GetRow(1) % tilted.GetRow(0), 0.0f, 1e-5f);
}

// A scale of 2 shows up in every row, and a position with three different components shows any
// mix-up of axes.
verrandor::InstanceTransformInputs NeutralInputs() {
  verrandor::InstanceTransformInputs inputs;
  inputs.normal = {0, 0, 1};
  inputs.position = {10, 20, 30};
  inputs.scale = 2.0f;
  return inputs;
}

// The composition from a candidate, with the generator's draws scripted.
class ComposeInstanceTransform : public ::testing::Test {
 protected:
  // Prepares the fixed rotations anew on each call, so a test may change settings between calls.
  // The script has to stay alive until the composition is done and its calls are counted.
  Matrix3 Compose(std::vector<float> draws) {
    rand_testing::ScopedRandScript script(std::move(draws));
    RandGenerator random;
    const verrandor::FixedRotations fixed = verrandor::PrepareFixedRotations(settings, lookups.hasMap);
    const Matrix3 m =
        verrandor::ComposeInstanceTransform(settings, fixed, border, inputs, random, lookups);
    drawCount = script.Calls().size();
    return m;
  }

  TransformSettings settings;
  verrandor::BorderSettings border;
  verrandor::InstanceTransformInputs inputs = NeutralInputs();
  FixedLookups lookups;
  size_t drawCount = 0;
  // A draw of 0.5 makes each random angle zero, since 2 x 0.5 - 1 is 0, and puts moves and scales
  // in the middle of their ranges.
  const std::vector<float> halfDraws = std::vector<float>(9, 0.5f);
};

TEST_F(ComposeInstanceTransform, NeutralSettingsGiveUniformScaleAtThePosition) {
  // The offset acts before the scale, so its -1 becomes -2 and the height is 30 - 2 = 28.
  inputs.offsetTm = TransMatrix(Point3(0, 0, -1));
  const Matrix3 m = Compose({0.3f, 0.6f, 0.9f, 0.2f, 0.4f, 0.8f, 0.1f, 0.7f, 0.35f});
  EXPECT_EQ(drawCount, 9u) << "rotation, move and scale draw three each";
  ExpectRows(m, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {10, 20, 28}, "offset * (s, P)");
  EXPECT_EQ(m.GetFlags() & 1, 0);
}

TEST_F(ComposeInstanceTransform, DrawsGoToZThenYThenX) {
  // The first draw of 0.75 gives (2 x 0.75 - 1) pi = pi/2 about Z.
  settings.randomRotate = {0, 0, kPi};
  // The draws 0.1, 0.2 and 0.3 go to z, y and x and make the move (3, 4, 3). The quarter turn
  // takes it to (-4, 3, 3).
  settings.randomMove2 = {10, 20, 30};
  // In the scale the draw weighs the lower end: x gets 0.75 x 1 + 0.25 x 3 = 1.5.
  settings.randomScale2 = {3, 3, 3};
  // Rotation (Z gets the first draw), move, scale.
  const Matrix3 m = Compose({0.75f, 0.5f, 0.5f, 0.1f, 0.2f, 0.3f, 0.25f, 0.5f, 0.75f});
  // A quarter turn about Z; scale (1.5, 2, 2.5) times s; the move (3, 4, 3) is in the turned frame.
  ExpectRows(m, {0, 3, 0}, {-4, 0, 0}, {0, 0, 5}, {10 - 4, 20 + 3, 30 + 3}, "composed");
}

TEST_F(ComposeInstanceTransform, NormalAlignmentFollowsUseNormal) {
  const struct {
    const char* name;
    float useNormal;
    Point3 normal, x, z;
  } cases[] = {
      {"normal down turns a half about Y", 1.0f, {0, 0, -1}, {-2, 0, 0}, {0, 0, -2}},
      {"halfway to a face tilted 90 degrees",
       0.5f,
       {1, 0, 0},
       {2 * kHalfSqrt2, 0, -2 * kHalfSqrt2},
       {2 * kHalfSqrt2, 0, 2 * kHalfSqrt2}},
      {"Use_Normal 0 ignores the normal", 0.0f, {1, 0, 0}, {2, 0, 0}, {0, 0, 2}},
  };
  for (const auto& c : cases) {
    // At 0.5 the blend of world Z and the normal (1, 0, 0) is (0.5, 0, 0.5), which is a tilt of 45
    // degrees.
    settings.useNormal = c.useNormal;
    inputs.normal = c.normal;
    const Matrix3 m = Compose(halfDraws);
    ExpectNear(m.GetRow(0), c.x, c.name);
    ExpectNear(m.GetRow(2), c.z, c.name);
  }
}

TEST_F(ComposeInstanceTransform, ConstantAndMapRotations) {
  const struct {
    const char* name;
    Point3 constRotate;
    bool hasMap;
    Color color;
    float mapValue;
    int zSwitch;
    float expectedAngle;  // about Z
  } cases[] = {
      {"Const_Rotate Z 90", {0, 0, kPi / 2}, false, {}, 1.0f, 1, kPi / 2},
      {"mid-grey map adds nothing", {}, true, {0.5f, 0.5f, 0.5f}, 1.0f, 1, 0.0f},
      {"white at 0.25 turns pi/4 twice", {}, true, {1, 1, 1}, 0.25f, 1, kPi / 2},
      {"switch off ignores the map", {}, true, {1, 1, 1}, 0.25f, 0, 0.0f},
  };
  // Without a normal alignment between them, the map's two turns are about the same axis and add
  // up: pi/4 twice is pi/2.
  for (const auto& c : cases) {
    settings.constRotate = c.constRotate;
    settings.useRotationMap[2] = c.zSwitch;
    settings.rotationMapValue = c.mapValue;
    lookups.hasMap = c.hasMap;
    lookups.mapColor = c.color;
    const Matrix3 m = Compose(halfDraws);
    // The factor of 2 is the uniform scale from the inputs.
    const float cs = 2 * std::cos(c.expectedAngle), sn = 2 * std::sin(c.expectedAngle);
    ExpectRows(m, {cs, sn, 0}, {-sn, cs, 0}, {0, 0, 2}, inputs.position, c.name);
  }
}

// The map turns the instance in its own frame before the normal alignment and about world
// axes after it: with the alignment a quarter turn about Y, the two map turns differ.
TEST_F(ComposeInstanceTransform, MapRotationActsBeforeAndAfterTheNormalAlignment) {
  settings.useNormal = 1.0f;
  inputs.normal = {1, 0, 0};
  settings.useRotationMap[2] = 1;
  settings.rotationMapValue = 0.25f;  // pi/4 about Z, twice
  lookups.hasMap = true;
  lookups.mapColor = {1, 1, 1};
  const Matrix3 m = Compose(halfDraws);
  // X turns by pi/4 to (0.71, 0.71, 0), the alignment takes that to (0, 0.71, -0.71), and the
  // second pi/4 gives (-0.5, 0.5, -0.71). The scale of 2 doubles it.
  ExpectNear(m.GetRow(0), Point3(-1, 1, -2 * kHalfSqrt2), "X");
  ExpectNear(m.GetRow(2), Point3(2 * kHalfSqrt2, 2 * kHalfSqrt2, 0), "Z");
}

TEST_F(ComposeInstanceTransform, BorderTiltTurnsZAlongTheField) {
  border.borderFuncOn[2] = 1;
  // Cancels the factor of 1.1 in the curve's argument, which leaves just the strength to the power
  // of -1/3.
  border.borderDistance = 1.1f;
  inputs.borderField = {4.0f / 3.0f, 0, 0};  // one long border piece at distance 1

  lookups.curveDegrees = 0.0f;
  ExpectRows(Compose(halfDraws), {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, inputs.position, "curve 0");
  ASSERT_EQ(lookups.curveQueries.size(), 1u);
  EXPECT_NEAR(lookups.curveQueries[0], std::pow(4.0f / 3.0f, -1.0f / 3.0f), 1e-6f);

  lookups.curveDegrees = 90.0f;
  // The field points along X, so a tilt of 90 degrees lays Z onto +X and turns X down to -Z.
  ExpectRows(Compose(halfDraws), {0, 0, -2}, {0, 2, 0}, {2, 0, 0}, inputs.position, "curve 90");

  border.borderFuncOn[2] = 0;
  ExpectRows(Compose(halfDraws), {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, inputs.position, "switch off");
  border.borderFuncOn[2] = 1;
  inputs.borderField = {};
  // Drops the queries of the calls above, so the check below speaks only for the composition
  // without a field.
  lookups.curveQueries.clear();
  ExpectRows(Compose(halfDraws), {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, inputs.position, "no field");
  EXPECT_TRUE(lookups.curveQueries.empty());
}

TEST_F(ComposeInstanceTransform, PatternFrameFollowsTheFaceInUV) {
  // A right triangle twice as large in the world as in UV, its U along world Y.
  settings.usePattern = 1;
  inputs.faceVerts[0] = {0, 2, 0};
  inputs.faceVerts[1] = {-2, 0, 0};
  inputs.faceVerts[2] = {0, 0, 0};
  // Twice the face's area: its legs are 2 and 2. The square root, 2, is how much larger the face
  // is than its image in UV.
  inputs.normalLength = 4.0f;
  inputs.scale = 1.0f;
  // UV frame rows (uv0 - uv2), (uv1 - uv2), sqrt(UV area x 2) for uv (1,0), (0,1), (0,0).
  inputs.invUvFrame = Inverse(Matrix3());

  settings.patternAffectScale = 1;
  // 0.5 x 2 gives X and Y a length of 1. Z stays at 1 until its own switch is set.
  settings.patternScaleXY = 0.5f;
  ExpectRows(Compose(halfDraws), {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, inputs.position, "XY scale");
  settings.patternAffectScaleZ = 1;
  // 3 x 2 = 6.
  settings.patternScaleZ = 3.0f;
  ExpectRows(Compose(halfDraws), {0, 1, 0}, {-1, 0, 0}, {0, 0, 6}, inputs.position, "Z scale");
  // Turns the Z scale off as well, although its own switch is still set.
  settings.patternAffectScale = 0;
  ExpectRows(Compose(halfDraws), {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, inputs.position, "unit frame");
  // The face's frame is left out altogether, so the instance stands along the world axes.
  settings.patternAffectTm = 0;
  ExpectRows(Compose(halfDraws), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, inputs.position, "not affected");
}

}  // namespace
