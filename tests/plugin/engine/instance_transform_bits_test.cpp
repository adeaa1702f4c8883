// The composition of an instance's transform against a plain one that performs every
// multiplication and every step as written, with no shortcut: both must give the same bits for
// settings and inputs chosen to bring out signed zeros, identities, half turns, infinities and
// values that are not numbers.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/instance_transform.h"

namespace {

using verrandor::BorderSettings;
using verrandor::FixedRotations;
using verrandor::InstanceTransformInputs;
using verrandor::TransformLookups;
using verrandor::TransformSettings;

constexpr float kPi = std::numbers::pi_v<float>;
const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The plain composition: each step as it reads, every product multiplied out.
namespace plain {

// The rows are the images of the X, Y and Z axes and the translation is zero. Points are row
// vectors here, so in a product of matrices the leftmost one acts first.
Matrix3 Rows(const Point3& x, const Point3& y, const Point3& z) {
  return Matrix3(x, y, z, Point3());
}

// The rotation about a horizontal axis that takes Z onto the direction, every product
// multiplied out.
Matrix3 AlignZToDirection(Point3& direction) {
  // Written with negated comparisons so that a NaN in x or y counts as zero, because both
  // comparisons are false for it. (NaN, 0, 1) therefore counts as vertical. This branch leaves the
  // direction as it came, not normalised.
  if (!(direction.x < 0.0f || direction.x > 0.0f) && !(direction.y < 0.0f || direction.y > 0.0f)) {
    Matrix3 result;
    // Straight down is a half turn about Y: X and Z change sign and Y stays, which keeps the
    // determinant at +1. A z of zero or NaN falls through to the identity.
    if (direction.z < 0.0f) {
      result.SetRow(0, Point3(-1.0f, 0.0f, 0.0f));
      result.SetRow(2, Point3(0.0f, 0.0f, -1.0f));
    }
    return result;
  }
  // The caller's vector is normalised in place, so a caller that still needs the old length has to
  // take it first.
  direction = Normalize(direction);
  // h is horizontal and perpendicular to the direction, so it is the axis of the turn and stays
  // where it is. For the direction (1, 0, 0), h is (0, 1, 0), k is (0, 0, 1) and b is (-1, 0, 0).
  const Point3 h = Normalize(Point3(-direction.y, direction.x, 0.0f));
  const Point3 k = direction ^ h;
  const Point3 b = Normalize(Point3(-h.y, h.x, 0.0f));
  // The inverse takes h, b and Z to the unit axes, and the second matrix takes those to h, k and
  // the direction. So h stays, b goes to k and Z goes to the direction. For (1, 0, 0) the rows
  // come out as (0, 0, -1), (0, 1, 0), (1, 0, 0), a quarter turn about Y.
  return Inverse(Rows(h, b, Point3(0.0f, 0.0f, 1.0f))) * Rows(h, k, direction);
}

// The vector's direction is the axis and its length the angle in radians.
Matrix3 MakeAxisRotation(const Point3& v) {
  // Zero, subnormal, infinite and NaN squares all give the identity, since no usable axis can be
  // had from them. 1e-25 squares to 0 and 1e30 to infinity, while 2e-19 squares to 4e-38, which is
  // still a normal float.
  if (!std::isnormal(v.LengthSquared())) return Matrix3();
  const float angle = Length(v);
  Matrix3 rotation;
  rotation.RotateZ(angle);
  // A copy, because the alignment normalises its argument. The angle above comes from the
  // untouched vector.
  Point3 axis = v;
  const Matrix3 alignment = AlignZToDirection(axis);
  // Read from the left: the axis is brought onto Z, the turn is made about Z, and the axis is
  // taken back to where it was.
  return Inverse(alignment) * rotation * alignment;
}

// Puts the constant, random, map and normal rotations around m, which holds the identity or the
// pattern frame. It takes three numbers from the generator whatever the settings are, so the later
// steps find their own draws in the same place.
Matrix3 Rotation(const TransformSettings& settings, const Point3& normal, RandGenerator& random,
                 const TransformLookups& lookups, const Matrix3& m) {
  // At useNormal 0 a normal with NaN or infinite components still gives NaN here, as zero times
  // either is NaN. The alignment then counts x and y as zero and returns the identity.
  Point3 direction =
      Point3(0.0f, 0.0f, 1.0f) * (1.0f - settings.useNormal) + normal * settings.useNormal;
  // Separate statements fix the order of the draws. The first goes to Z and the last to X, so
  // drawing inside the Point3 arguments would leave the order open.
  const float r1 = random.Rand01();
  const float r2 = random.Rand01();
  const float r3 = random.Rand01();
  // A draw of 0.5 gives no turn, and 0.75 gives half the setting. Below 0.5 the factor is
  // negative, so a setting of zero comes out as -0, and the signs of zeros reach the axis.
  const Point3 angles((2.0f * r3 - 1.0f) * settings.randomRotate.x,
                      (2.0f * r2 - 1.0f) * settings.randomRotate.y,
                      (2.0f * r1 - 1.0f) * settings.randomRotate.z);
  // The map's rotation is used twice: b acts before the normal alignment, and this one acts last,
  // about the world axes.
  const Matrix3 a = MakeAxisRotation(verrandor::RotationMapVector(settings, lookups));
  const Matrix3 alignment = AlignZToDirection(direction);
  const Matrix3 b = MakeAxisRotation(verrandor::RotationMapVector(settings, lookups));
  // The product is grouped from the left. Another grouping is equal in exact arithmetic but can
  // round differently, which a comparison of bits would show.
  return MakeAxisRotation(settings.constRotate) * MakeAxisRotation(angles) * b * alignment * m *
         a;
}

// Leans the instance's Z along the border field by an angle from the curve. With the switch off,
// or without a usable field, m is returned unchanged, bit for bit.
Matrix3 BorderTilt(const BorderSettings& border, Point3 field, const TransformLookups& lookups,
                   const Matrix3& m) {
  if (border.borderFuncOn[verrandor::kBorderRotate] == 0) return m;
  Matrix3 rotationOnly = m;
  rotationOnly.NoTrans();
  // The field is given in world space, but the tilt is multiplied on from the left and so acts in
  // the instance's own frame. This inverse carries the field there.
  const Matrix3 inverse = Inverse(rotationOnly);
  const float strength = Length(field);
  // Stops both a zero and a NaN strength, before the division and before the curve is asked.
  if (!(strength > 0.0f)) return m;
  field = field / strength;
  // The power turns a strength that falls with the cube of the distance back into a distance: a
  // strength of 8 gives 0.5. In the border tilt case below, the strength is about 0.00224, the
  // power about 7.65, and with a borderDistance of 10 x is about 0.84.
  const float x = std::pow(strength, -1.0f / 3.0f) * (1.1f / border.borderDistance);
  // The unit field becomes a vector whose length is the angle in radians, with its sign turned
  // round. The axis built from it below undoes that sign.
  field = field * (lookups.BorderRotateCurve(x) * -kPi / 180.0f);
  field = VectorTransform(inverse, field);
  // The axis is horizontal in the instance's frame and perpendicular to the field, whose z is
  // dropped. With m the identity, a field along X and 90 degrees, the scaled field is (-pi/2, 0,
  // 0) and the axis vector (0, pi/2, 0), which takes Z onto +X.
  return MakeAxisRotation(Point3(field.y, -field.x, 0.0f)) * m;
}

// Turns X towards the horizontal by adding a multiple of Z x world Z, then rebuilds Y
// perpendicular to both. The lengths of X and Y are kept, and Z and the translation are not
// touched. An amount of 0 still normalises X and straightens Y, so the step is not skipped here.
void ZRecovery(Matrix3& m, float amount) {
  const Point3 x = m.GetRow(0), y = m.GetRow(1), z = m.GetRow(2);
  Point3 newX = x + Point3(z.y, -z.x, 0.0f) * amount;
  newX = Normalize(newX) * Length(x);
  const Point3 newY = Normalize(z ^ newX) * Length(y);
  m.SetRow(0, newX);
  m.SetRow(1, newY);
}

// The order of the steps is part of the result: rotation, move and scale take three draws each
// from the same generator, nine in all, and each step works on the matrix the one before it left.
Matrix3 Compose(const TransformSettings& settings, const BorderSettings& border,
                const InstanceTransformInputs& in, RandGenerator& random,
                const TransformLookups& lookups) {
  Matrix3 m;
  // The normal is stretched by the square root of normalLength, the side of a square with that
  // area. In the regular pattern case the face has legs of 2 and 3, so normalLength is 6 and the
  // stretch about 2.45.
  if (settings.usePattern == 1)
    verrandor::ApplyPatternTransform(settings, in.faceVerts, in.normal * std::sqrt(in.normalLength),
                                     in.invUvFrame, m);
  m = Rotation(settings, in.normal, random, lookups, m);
  m = BorderTilt(border, in.borderField, lookups, m);
  ZRecovery(m, settings.zRecovery);
  float r1 = random.Rand01(), r2 = random.Rand01(), r3 = random.Rand01();
  const Point3 &from = settings.randomMove1, &to = settings.randomMove2;
  // The draw is the weight of the second end: 0 gives randomMove1. The scale below weighs the
  // other way round. As with the rotation, the first draw goes to Z.
  const Point3 offset((1.0f - r3) * from.x + r3 * to.x, (1.0f - r2) * from.y + r2 * to.y,
                      (1.0f - r1) * from.z + r1 * to.z);
  // The offset goes through m before m gets its translation, so the move follows the rotated axes.
  // It is not scaled, because the scale is multiplied on only afterwards.
  m.SetTrans(in.position + offset * m);
  // The flags are part of what Bits compares, so they have to come out like the production code's
  // just as the rows do.
  m.SetFlags(m.GetFlags() & ~1);
  r1 = random.Rand01(), r2 = random.Rand01(), r3 = random.Rand01();
  const Point3 &low = settings.randomScale1, &high = settings.randomScale2;
  // Here the draw is the weight of the first end: 0 gives randomScale2 and 1 gives randomScale1.
  const Point3 k((r3 * low.x + (1.0f - r3) * high.x) * in.scale,
                 (r2 * low.y + (1.0f - r2) * high.y) * in.scale,
                 (r1 * low.z + (1.0f - r1) * high.z) * in.scale);
  // A scale on the left stretches the instance's own axes, row by row, and leaves the translation
  // alone. It is a full product on purpose: the terms with zero decide the signs of zeros, and
  // turn into NaN beside an infinity.
  m = Rows(Point3(k.x, 0.0f, 0.0f), Point3(0.0f, k.y, 0.0f), Point3(0.0f, 0.0f, k.z)) * m;
  // The offset acts first, in the scaled and rotated frame. It is multiplied even when it is the
  // identity, since adding zero products can turn a -0 into +0.
  return in.offsetTm * m;
}

}  // namespace plain

// Scene answers that do not change during a comparison, so both compositions are told the same.
// Without a map the colour is left as the caller had it.
class Lookups final : public TransformLookups {
 public:
  bool hasMap = false;
  Color color;
  float curveDegrees = 30.0f;
  bool RotationMapColor(Color& c) const override {
    if (hasMap) c = color;
    return hasMap;
  }
  // The answer does not depend on the argument, so curveDegrees alone sets the angle of the tilt.
  float BorderRotateCurve(float) const override { return curveDegrees; }
};

// Every bit of the matrix, the flags included.
std::vector<uint32_t> Bits(const Matrix3& m) {
  // Words are compared instead of floats because == takes -0 for +0 and finds a NaN different from
  // itself.
  std::vector<uint32_t> bits;
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis) bits.push_back(std::bit_cast<uint32_t>(m[row][axis]));
  bits.push_back(static_cast<uint32_t>(m.GetFlags()));
  return bits;
}

// The same with every NaN as one.
std::vector<uint32_t> BitsUpToNaNs(const Matrix3& m) {
  std::vector<uint32_t> bits = Bits(m);
  // Only the 12 floats are looked at; the word after them holds the flags. With the sign masked
  // off, a pattern above that of infinity is a NaN, so 0xffc00000 becomes 0x7fc00000, while
  // infinities and signed zeros stay distinct.
  for (int i = 0; i < 12; ++i)
    if ((bits[i] & 0x7fffffffu) > 0x7f800000u) bits[i] = 0x7fc00000u;
  return bits;
}

// Everything one comparison needs. A case is a function that changes a neutral scene, so it names
// only what differs.
struct Scene {
  TransformSettings settings;
  BorderSettings border;
  InstanceTransformInputs inputs;
  Lookups lookups;
};

using SceneChange = void (*)(Scene&);

// A right triangle with legs of 2 and 3 and an upright unit normal. The scale of 0.7 has no exact
// binary form, so products with it round.
Scene NeutralScene() {
  Scene scene;
  scene.inputs.faceVerts[0] = {0, 0, 0};
  scene.inputs.faceVerts[1] = {2, 0, 0};
  scene.inputs.faceVerts[2] = {0, 3, 0};
  scene.inputs.normal = {0, 0, 1};
  scene.inputs.position = {1, 2, 0};
  scene.inputs.scale = 0.7f;
  return scene;
}

// How many of a scene's candidates the flat composition serves.
enum class Flat { kNone, kAll, kAny };

// The composition against the plain one, and against the steps from the same draws; the flat
// composition serves the candidates it is meant to and gives the steps' bits for them too.
// Generators seeded one after the other make draws near 0, 0.5 and 1 too, where the random
// angles and weights come out as signed zeros or exact values.
void ExpectSameBits(const Scene& scene, const char* name, Flat flat = Flat::kAny) {
  // Prepared once for all seeds, as it depends on the settings and on whether there is a map, not
  // on the candidate. The scene must have its final settings by now.
  const FixedRotations fixed =
      verrandor::PrepareFixedRotations(scene.settings, scene.lookups.hasMap);
  int flatCount = 0;
  constexpr int kSeeds = 400;
  for (int seed = 0; seed < kSeeds; ++seed) {
    RandGenerator random, plainRandom;
    random.srand(seed);
    plainRandom.srand(seed);
    // Copied before the composition moves the generator on, so that draws holds the same nine
    // numbers the composition is about to take.
    RandGenerator drawn = random;
    const verrandor::TransformDraws draws = verrandor::DrawTransformNumbers(drawn);
    const Matrix3 fast = verrandor::ComposeInstanceTransform(scene.settings, fixed, scene.border,
                                                             scene.inputs, random, scene.lookups);
    const Matrix3 expected =
        plain::Compose(scene.settings, scene.border, scene.inputs, plainRandom, scene.lookups);
    // A failed ASSERT leaves this function only, so the test goes on with its next case.
    ASSERT_EQ(Bits(fast), Bits(expected)) << name << ", seed " << seed;
    // If the next number is the same, both compositions have used up equally many draws, even
    // where a draw had no effect on the matrix.
    ASSERT_EQ(random.rand(), plainRandom.rand()) << name << ": the same draws";
    ASSERT_EQ(Bits(verrandor::ComposeInSteps(scene.settings, fixed, scene.border, scene.inputs,
                                             draws, scene.lookups)),
              Bits(expected))
        << name << ", seed " << seed << ": the steps";

    Matrix3 flatResult;
    // The flat composition is asked only when no other rotation and no border tilt applies, as it
    // is not given the border settings or the lookups. It may still decline by returning false,
    // and then flatResult is not read.
    if (fixed.onlyRandomRotation && scene.border.borderFuncOn[verrandor::kBorderRotate] == 0 &&
        verrandor::ComposeRandomRotationScaleMove(scene.settings, scene.inputs, draws,
                                                  flatResult)) {
      ++flatCount;
      ASSERT_EQ(Bits(flatResult), Bits(expected)) << name << ", seed " << seed << ": flat";
    }
  }
  // The count makes sure the flat path was really taken, or really declined. kAny leaves it open,
  // for cases where it depends on the draws or does not matter.
  if (flat == Flat::kNone) {
    EXPECT_EQ(flatCount, 0) << name;
  } else if (flat == Flat::kAll) {
    EXPECT_EQ(flatCount, kSeeds) << name;
  }
}

TEST(ComposeInstanceTransformBits, SameBitsAsEveryMultiplicationWrittenOut) {
  const struct {
    const char* name;
    SceneChange change;
    Flat flat = Flat::kAny;
  } cases[] = {
      {"new object (a rotation that turns nothing)", [](Scene&) {}, Flat::kNone},
      {"random rotation on all axes",
       [](Scene& s) { s.settings.randomRotate = {kPi, kPi, kPi}; }, Flat::kAll},
      {"random rotation about Z alone (signed zeros in the axis)",
       [](Scene& s) { s.settings.randomRotate = {0, 0, kPi / 2}; }, Flat::kNone},
      {"random rotation about X alone (zeros in the rotation)",
       [](Scene& s) { s.settings.randomRotate = {kPi, 0, 0}; }, Flat::kNone},
      {"random rotation about an axis that normalises to vertical",
       [](Scene& s) { s.settings.randomRotate = {1e-30f, 1e-30f, kPi}; }, Flat::kNone},
      {"negative zero settings",
       [](Scene& s) {
         // A factor below zero turns these into +0 and one above zero keeps them at -0, so both
         // signs occur over the seeds.
         s.settings.randomRotate = {-0.0f, -0.0f, kPi};
         s.settings.randomMove1 = {-0.0f, -0.0f, -0.0f};
         s.settings.randomMove2 = {-0.0f, 0.0f, -0.0f};
         s.inputs.position = {-0.0f, -0.0f, -0.0f};
       }},
      {"constant half turn about Y",
       [](Scene& s) {
         s.settings.constRotate = {0, kPi, 0};
         s.settings.randomRotate = {0, 0, kPi};
       }},
      {"constant and random rotation, moves and scales",
       [](Scene& s) {
         s.settings.constRotate = {0.2f, 0, 0.8f};
         s.settings.randomRotate = {0.3f, 0.5f, kPi};
         s.settings.randomMove1 = {-1, -2, 0};
         s.settings.randomMove2 = {1, 2, 3};
         s.settings.randomScale1 = {0.8f, 0.9f, 0.5f};
         s.settings.randomScale2 = {1.2f, 1.1f, 2.0f};
       }},
      {"zero scale on one axis", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         // With 0 at both ends the Y scale is 0 for every draw, so the instance's Y row is made of
         // zeros whose signs must still agree.
         s.settings.randomScale1 = {1, 0, 1};
         s.settings.randomScale2 = {1, 0, 1};
       }, Flat::kNone},
      {"zero scale on one axis under a source offset", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         s.settings.randomScale1 = {1, 0, 1};
         s.settings.randomScale2 = {1, 0, 1};
         // The offset's negative zeros keep the sign of the zero row's zeros in the result.
         s.inputs.offsetTm = Matrix3(Point3(1, 0, 0), Point3(-0.0f, 1, -0.0f), Point3(0, 0, 1),
                                     Point3(0, 0, 0));
       }},
      {"zero uniform scale", [](Scene& s) {
         s.settings.randomRotate = {kPi, 0, kPi};
         s.inputs.scale = 0.0f;
       }, Flat::kNone},
      {"infinite scale", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         // Zero times infinity is NaN, so leaving out a product with zero would change the result
         // here.
         s.inputs.scale = kInf;
       }, Flat::kNone},
      {"position at the origin, moves of signed zeros", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         s.settings.randomMove1 = {-0.0f, 0.0f, -0.0f};
         s.settings.randomMove2 = {-0.0f, -0.0f, 0.0f};
         s.inputs.position = {-0.0f, 0.0f, -0.0f};
       }, Flat::kAll},
      {"position and move not finite", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         // The infinities and the NaN reach only the translation row. The axes stay finite, and
         // the flat composition is expected to serve every seed.
         s.settings.randomMove2 = {kInf, 0, 0};
         s.inputs.position = {0, kNaN, -kInf};
       }, Flat::kAll},
      {"position not a number", [](Scene& s) {
         s.settings.randomRotate = {0, 0, kPi};
         s.inputs.position = {kNaN, 1, -0.0f};
       }},
      {"rotation too large to turn",
       [](Scene& s) { s.settings.randomRotate = {1e30f, 0, 0}; }, Flat::kNone},
      {"normal alignment, half and whole",
       [](Scene& s) {
         s.settings.useNormal = 0.5f;
         s.settings.randomRotate = {kPi, kPi, kPi};
         s.inputs.normal = Normalize(Point3(0.3f, -0.4f, 0.8f));
       }},
      {"normal pointing down", [](Scene& s) {
         // With useNormal at 1 the blended direction is exactly (0, 0, -1), which takes the half
         // turn instead of the general alignment.
         s.settings.useNormal = 1.0f;
         s.settings.randomRotate = {0, 0, kPi};
         s.inputs.normal = {0, 0, -1};
       }},
      {"normal along -X", [](Scene& s) {
         s.settings.useNormal = 1.0f;
         s.inputs.normal = {-1, 0, 0};
       }},
      {"rotation map on two axes",
       [](Scene& s) {
         s.lookups.hasMap = true;
         s.lookups.color = Color(0.2f, 0.5f, 0.9f);
         s.settings.useRotationMap[0] = 1;
         s.settings.useRotationMap[2] = 1;
         s.settings.randomRotate = {kPi, kPi, kPi};
       }},
      {"Z recovery", [](Scene& s) {
         s.settings.zRecovery = 0.3f;
         s.settings.useNormal = 1.0f;
         s.settings.randomRotate = {kPi, kPi, kPi};
         s.inputs.normal = Normalize(Point3(0.1f, 0.2f, 1.0f));
       }},
      {"border tilt", [](Scene& s) {
         s.border.borderFuncOn[verrandor::kBorderRotate] = 1;
         s.border.borderDistance = 10.0f;
         s.inputs.borderField = {0.001f, -0.002f, 0.0f};
         s.settings.randomRotate = {0, 0, kPi};
       }},
      {"regular pattern", [](Scene& s) {
         s.settings.usePattern = 1;
         s.settings.randomRotate = {0, 0, kPi / 2};
         // The inverse frame divides by the face's legs, 2 and 3, which brings them to length 1.
         s.inputs.invUvFrame = Matrix3(Point3(0.5f, 0, 0), Point3(0, 1.0f / 3, 0),
                                       Point3(0, 0, 1), Point3());
         s.inputs.normalLength = 6.0f;
       }},
      {"source offset", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         s.inputs.offsetTm = RotateZMatrix(0.3f) * TransMatrix(Point3(0, -0.0f, 1));
       }},
      {"negative zero and overflowing scales", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         // X stays at -0 for every draw, and Z overflows, since 1e30 times the uniform scale of
         // 1e20 is beyond the float range. Y remains finite.
         s.settings.randomScale1 = {-0.0f, 1, 1e30f};
         s.settings.randomScale2 = {-0.0f, 1, 1e30f};
         s.inputs.scale = 1e20f;
       }},
      {"normal not finite and not used", [](Scene& s) {
         // Zero times NaN or infinity is NaN, so the whole direction is NaN and the alignment has
         // to fall back to the identity.
         s.settings.useNormal = -0.0f;
         s.settings.randomRotate = {kPi, kPi, kPi};
         s.inputs.normal = {kNaN, kInf, -kInf};
       }},
      {"source offset of the identity with flags set", [](Scene& s) {
         s.settings.randomRotate = {kPi, kPi, kPi};
         // The rows are those of the identity but the flags are not as constructed, so a shortcut
         // for the identity has to get the flags right too.
         s.inputs.offsetTm.SetFlags(2);
       }},
      {"source offset with negative zeros", [](Scene& s) {
         s.settings.randomRotate = {0, 0, kPi};
         // Its rows compare equal to the identity's with ==, though their bits differ. A shortcut
         // that tests for the identity by value has to give the right signs of zero all the same.
         s.inputs.offsetTm = Matrix3(Point3(1, -0.0f, 0), Point3(0, 1, 0), Point3(-0.0f, 0, 1),
                                     Point3(-0.0f, 0, 0));
       }},
  };
  for (const auto& c : cases) {
    // A new scene for each case, so that no change carries over into the next one.
    Scene scene = NeutralScene();
    c.change(scene);
    ExpectSameBits(scene, c.name, c.flat);
  }
}

// The flat composition serves only settings whose rotations but the random one are the
// identity, without pattern frame and Z recovery.
TEST(ComposeInstanceTransformBits, FlatOnlyWithoutOtherRotationsPatternAndRecovery) {
  // Only the decision is tested here, without composing anything. A setting that has no effect,
  // such as a Z recovery of -0 or a map switch without a map, must not rule the flat composition
  // out.
  const struct {
    const char* name;
    SceneChange change;
    bool flat;
  } cases[] = {
      {"random rotation", [](Scene&) {}, true},
      {"Z recovery of -0", [](Scene& s) { s.settings.zRecovery = -0.0f; }, true},
      {"rotation map without a map", [](Scene& s) { s.settings.useRotationMap[1] = 1; }, true},
      {"constant rotation", [](Scene& s) { s.settings.constRotate = {0, 0, 0.5f}; }, false},
      {"normal alignment", [](Scene& s) { s.settings.useNormal = 0.5f; }, false},
      {"regular pattern", [](Scene& s) { s.settings.usePattern = 1; }, false},
      {"Z recovery", [](Scene& s) { s.settings.zRecovery = 0.1f; }, false},
      {"rotation map", [](Scene& s) {
         s.lookups.hasMap = true;
         s.settings.useRotationMap[1] = 1;
       }, false},
  };
  for (const auto& c : cases) {
    Scene scene = NeutralScene();
    // Set before the change, so each case starts from a random rotation on all axes and differs
    // from the first one only in what it names.
    scene.settings.randomRotate = {kPi, kPi, kPi};
    c.change(scene);
    EXPECT_EQ(verrandor::PrepareFixedRotations(scene.settings, scene.lookups.hasMap)
                  .onlyRandomRotation,
              c.flat)
        << c.name;
  }
}

// Candidates alternate between surfaces of different normals; each gets its own alignment.
TEST(ComposeInstanceTransformBits, NormalsThatChangeFromOneCandidateToTheNext) {
  Scene scene = NeutralScene();
  scene.settings.useNormal = 1.0f;
  scene.settings.randomRotate = {kPi, kPi, kPi};
  // One preparation serves all candidates below, so an alignment that carried over from one normal
  // to the next would show.
  const FixedRotations fixed = verrandor::PrepareFixedRotations(scene.settings, false);
  // The first normal returns after the downward one, and neighbours differ in which branch of the
  // alignment they take. The NaN in the last one counts as zero, which makes it vertical.
  const Point3 normals[] = {Normalize(Point3(0.3f, -0.4f, 0.8f)), Point3(0, 0, -1),
                            Normalize(Point3(0.3f, -0.4f, 0.8f)), Point3(-1, 0, 0),
                            Point3(-0.0f, 0, 1), Point3(0, 0, 1), Point3(kNaN, 0, 1)};
  for (int seed = 0; seed < 50; ++seed)
    for (const Point3& normal : normals) {
      scene.inputs.normal = normal;
      RandGenerator random, plainRandom;
      random.srand(seed);
      plainRandom.srand(seed);
      EXPECT_EQ(Bits(verrandor::ComposeInstanceTransform(scene.settings, fixed, scene.border,
                                                         scene.inputs, random, scene.lookups)),
                Bits(plain::Compose(scene.settings, scene.border, scene.inputs, plainRandom,
                                    scene.lookups)))
          << normal.x << " " << normal.y << " " << normal.z << ", seed " << seed;
    }
}

// Components that bring out every condition of the shortcuts: signed zeros, half and quarter
// turns (sin exactly 1), angles whose cosine rounds to exactly 1, components so small against
// the others that they vanish or leave the normal range when normalised, lengths whose square
// leaves the normal range, infinities and values that are not numbers.
const float kSpecialComponents[] = {kPi,    kPi / 2, -kPi / 2, 0.3f,   -1e-10f, 1e-5f,  1e-19f,
                                    1e-30f, 1e-40f,  -1e-45f,  1e19f,  3e19f,   -0.0f,  0.0f,
                                    1.0f,   -1.0f,   kInf,     -kInf,  kNaN};

// The rotations alone, for vectors whose rotation has exact zeros and signed zeros.
TEST(MakeAxisRotationBits, SameBitsAsEveryMultiplicationWrittenOut) {
  // 19 x 19 x 6 vectors. Among the components 1e-19 has a subnormal square and 3e19 an infinite
  // one, while 1e19 squares to 1e38 and still turns, so both sides of each limit are met.
  for (float a : kSpecialComponents)
    for (float b : kSpecialComponents)
      for (float c : {0.0f, -0.0f, 1.0f, -kPi, 1e-30f, kNaN}) {
        const Point3 v(a, b, c);
        // Full bits can be compared even for vectors with a NaN or an infinity: their squared
        // length is not a normal number, so both sides return the identity.
        EXPECT_EQ(Bits(verrandor::MakeAxisRotation(v)), Bits(plain::MakeAxisRotation(v)))
            << v.x << " " << v.y << " " << v.z;
      }
}

// Vectors of random directions and lengths, some with a component replaced by a special one,
// where a sum of the products can cancel to exactly zero.
TEST(MakeAxisRotationBits, RandomVectorsAsEveryMultiplicationWrittenOut) {
  RandGenerator random;
  random.srand(11);
  constexpr int kSpecials = sizeof(kSpecialComponents) / sizeof(kSpecialComponents[0]);
  for (int i = 0; i < 20000; ++i) {
    Point3 v(random.Rand11() * kPi, random.Rand11() * kPi, random.Rand11() * kPi);
    // Each special value visits all three components before the next one comes: i = 0, 4 and 8 put
    // the first into x, y and z, and i = 12 puts the second into x. The full round takes 228
    // steps.
    if (i % 4 == 0) v[i / 4 % 3] = kSpecialComponents[i / 12 % kSpecials];
    // These indices never meet those of the line above, so the scaling applies to purely random
    // vectors. Lengths near 1e-18 have squares near 1e-36, which are mostly still normal and
    // therefore turn.
    if (i % 8 == 1) v = v * 1e-18f;  // axes whose normalisation is inexact
    EXPECT_EQ(Bits(verrandor::MakeAxisRotation(v)), Bits(plain::MakeAxisRotation(v)))
        << v.x << " " << v.y << " " << v.z;
  }
}

// The alignment alone, and the normalised direction it leaves behind.
TEST(AlignZToDirectionBits, SameBitsAsEveryMultiplicationWrittenOut) {
  for (float a : kSpecialComponents)
    for (float b : kSpecialComponents)
      for (float c : {1.0f, -0.0f, -1.0f, 0.5f, 1e-30f, 1e30f, kNaN}) {
        // Two copies, because each alignment normalises the vector it is given.
        Point3 direction(a, b, c), plainDirection(a, b, c);
        EXPECT_EQ(Bits(verrandor::AlignZToDirection(direction)),
                  Bits(plain::AlignZToDirection(plainDirection)))
            << a << " " << b << " " << c;
        using Words = std::array<uint32_t, 3>;
        // Compared as words, so that NaNs can match and the signs of zeros count.
        EXPECT_EQ(std::bit_cast<Words>(direction), std::bit_cast<Words>(plainDirection));
      }
}


// Random settings and inputs of the flat composition's configuration, some values replaced by
// special ones, against the plain composition.
TEST(ComposeInstanceTransformBits, RandomSettingsAsEveryMultiplicationWrittenOut) {
  RandGenerator random;
  random.srand(23);
  constexpr int kSpecials = sizeof(kSpecialComponents) / sizeof(kSpecialComponents[0]);
  // The index, shifted by the caller, decides which settings get a special value. Since the shifts
  // run from 0 to 6, every case has two or three of them: i = 7 changes the X rotation, the Z end
  // of the second move and the scale.
  const auto value = [&](float range, int i) {
    return i % 7 == 0 ? kSpecialComponents[random.rand() % kSpecials] : random.Rand11() * range;
  };
  int flatCount = 0;
  for (int i = 0; i < 4000; ++i) {
    Scene scene = NeutralScene();
    TransformSettings& settings = scene.settings;
    // Values in braces are evaluated from left to right, so the generator's numbers reach the same
    // settings in every run.
    settings.randomRotate = {value(2 * kPi, i), value(2 * kPi, i + 1), value(2 * kPi, i + 2)};
    settings.randomMove1 = {value(10, i + 3), value(10, i + 4), value(10, i + 5)};
    settings.randomMove2 = {value(10, i + 6), 0, value(10, i)};
    settings.randomScale1 = {value(2, i + 1), value(2, i + 2), 1};
    settings.randomScale2 = {1, value(2, i + 3), value(2, i + 4)};
    scene.inputs.position = {value(100, i + 5), value(100, i + 6), i % 3 == 0 ? 0.0f : 1.0f};
    scene.inputs.scale = value(3, i);
    const FixedRotations fixed = verrandor::PrepareFixedRotations(settings, false);
    RandGenerator candidate, plainCandidate;
    candidate.srand(i);
    plainCandidate.srand(i);
    // Copied before the composition below draws from candidate, so that the flat composition gets
    // the same numbers.
    RandGenerator drawn = candidate;
    Matrix3 flat;
    // Called without looking at onlyRandomRotation, as these scenes leave pattern, normal
    // alignment, constant rotation, Z recovery and border tilt at their neutral values.
    const bool flatServes = verrandor::ComposeRandomRotationScaleMove(
        settings, scene.inputs, verrandor::DrawTransformNumbers(drawn), flat);
    const Matrix3 result = verrandor::ComposeInstanceTransform(settings, fixed, scene.border,
                                                               scene.inputs, candidate,
                                                               scene.lookups);
    // Where NaNs meet, which one goes on (and so its sign) is the compiler's choice of operand
    // order, so the plain composition, compiled apart, is a reference up to the NaNs' bits.
    EXPECT_EQ(BitsUpToNaNs(result),
              BitsUpToNaNs(plain::Compose(settings, scene.border, scene.inputs, plainCandidate,
                                          scene.lookups)))
        << "case " << i;
    if (flatServes) {
      ++flatCount;
      EXPECT_EQ(Bits(flat), Bits(result)) << "case " << i << ": flat";
    }
  }
  // Keeps the comparison above from passing merely because the flat composition declined nearly
  // every case.
  EXPECT_GT(flatCount, 1000);
}

// The rotation takes its cosine and sine from one sincosf call, the host's turn from two
// calls. Both must agree bit for bit over the angles the rotations can have and beyond (the
// calls go through pointers, so the compiler cannot merge the two into one).
TEST(SineAndCosine, OneCallGivesTheBitsOfTwo) {
  float (*volatile sine)(float) = sinf;
  float (*volatile cosine)(float) = cosf;
  void (*volatile both)(float, float*, float*) = sincosf;
  // The bit patterns of positive floats are in the order of their values, so counting up from 0
  // walks from zero through the subnormals to 1e6. In steps of 997 that makes about 1.24 million
  // angles.
  const uint32_t last = std::bit_cast<uint32_t>(1e6f);
  for (uint32_t word = 0; word < last; word += 997) {
    const float angle = std::bit_cast<float>(word);
    float s, c;
    both(angle, &s, &c);
    ASSERT_EQ(std::bit_cast<uint32_t>(s), std::bit_cast<uint32_t>(sine(angle))) << angle;
    ASSERT_EQ(std::bit_cast<uint32_t>(c), std::bit_cast<uint32_t>(cosine(angle))) << angle;
  }
}

}  // namespace
