#include "engine/instance_transform.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace verrandor {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The host's POS_IDENT bit of a Matrix3's flags: set while the translation is known to be zero.
constexpr int kPosIdentBit = 1;

// A component that is not a number counts as zero here, so it compares with both signs.
bool IsZeroOrNaN(float v) { return !(v < 0.0f || v > 0.0f); }

Matrix3 RowsMatrix(const Point3& x, const Point3& y, const Point3& z) {
  return Matrix3(x, y, z, Point3());
}

// A row of a matrix in the four lanes of a register (the compiler's vector extension), X, Y
// and Z in the first three, the fourth unused. Lane by lane the operators are the very float
// operations of Point3's, so a row computed here has the bits Point3's arithmetic gives it
// (no multiply-add is fused in this file).
using Row = float __attribute__((vector_size(16)));
Row RowOf(const Point3& p) { return Row{p.x, p.y, p.z, 0.0f}; }
Point3 PointOf(Row r) { return Point3(r[0], r[1], r[2]); }
Row Splat(float v) { return Row{v, v, v, v}; }
Row YZX(Row r) { return __builtin_shufflevector(r, r, 1, 2, 0, 3); }
Row ZXY(Row r) { return __builtin_shufflevector(r, r, 2, 0, 1, 3); }
// Point3's a ^ b and a % b.
Row Cross(Row a, Row b) { return YZX(a) * ZXY(b) - ZXY(a) * YZX(b); }
float Dot(Row a, Row b) {
  const Row products = a * b;
  return products[0] + products[1] + products[2];
}
float RowLength(Row r) { return std::sqrt(Dot(r, r)); }
Row NormalizeRow(Row r) {
  const float length = RowLength(r);
  return length > 0.0f ? r / Splat(length) : Row{};
}

// The axis rows of a matrix without translation, kept apart from the rest of a Matrix3 so
// that the rotations made per candidate stay in registers.
struct AxisRows {
  Row x, y, z;
  // Point3's VectorTransform, lane by lane.
  Row VectorTransform(float vx, float vy, float vz) const {
    return x * Splat(vx) + y * Splat(vy) + z * Splat(vz);
  }
  // PointTransform of p with a translation t.
  Row PointTransform(Row p, Row t) const { return VectorTransform(p[0], p[1], p[2]) + t; }
  Matrix3 ToMatrix() const { return RowsMatrix(PointOf(x), PointOf(y), PointOf(z)); }
};

// The components of a point as bits.
using PointWords = std::array<uint32_t, 3>;

// The twelve elements of a matrix as bits, four at a time (the compiler's vector extension:
// lane by lane operators, comparisons giving -1 or 0 per lane), and the lanes that hold the
// rotation part (the first nine elements) or all twelve.
using Lanes = uint32_t __attribute__((vector_size(16)));
using LaneMasks = int32_t __attribute__((vector_size(16)));
struct ElementLanes {
  Lanes group[3];
};
ElementLanes LanesOf(const Matrix3& m) {
  static_assert(sizeof(ElementLanes) == 12 * sizeof(float));
  ElementLanes lanes;
  std::memcpy(&lanes, &m, sizeof(lanes));
  return lanes;
}
constexpr LaneMasks kRotationElements = {-1, 0, 0, 0};  // of the last group
constexpr LaneMasks kAllElements = {-1, -1, -1, -1};
constexpr uint32_t kExponent = 0x7f800000u, kMagnitude = 0x7fffffffu, kNegativeZero = 0x80000000u;

// Whether a lane of any group, the last one masked, is set (looked at as two halves).
bool AnyLane(LaneMasks a, LaneMasks b, LaneMasks c, LaneMasks lastGroupMask) {
  using Halves = uint64_t __attribute__((vector_size(16)));
  const auto any = reinterpret_cast<Halves>(a | b | (c & lastGroupMask));
  return (any[0] | any[1]) != 0;
}
LaneMasks NotFinite(Lanes words) { return (words & kExponent) == kExponent; }

// Every bit the same as a new Matrix3, the flags included. Its elements, four at a time, are
// the same group three times: a 1 and three zeros.
constexpr uint32_t kOne = 0x3f800000u;
constexpr Lanes kIdentityGroup = {kOne, 0, 0, 0};
static_assert(std::bit_cast<std::array<uint32_t, 13>>(Matrix3()) ==
              std::array<uint32_t, 13>{kOne, 0, 0, 0, kOne, 0, 0, 0, kOne, 0, 0, 0, 0});
bool IsExactIdentity(const Matrix3& m) {
  const ElementLanes lanes = LanesOf(m);
  return m.GetFlags() == 0 &&
         !AnyLane(lanes.group[0] != kIdentityGroup, lanes.group[1] != kIdentityGroup,
                  lanes.group[2] != kIdentityGroup, kAllElements);
}

// Whether multiplying m by the identity, on either side, gives back m's elements bit for bit.
// Each element of such a product is the element times 1 plus the other elements of its row (or
// column) times 0. That leaves a finite element as it is, except -0, which becomes +0 when a
// zero term is +0; an element that is infinite or not a number turns the zero terms into NaN.
bool SurvivesIdentityProduct(const Matrix3& m, LaneMasks elements = kAllElements) {
  const auto changes = [](Lanes words) { return NotFinite(words) | (words == kNegativeZero); };
  const ElementLanes lanes = LanesOf(m);
  return !AnyLane(changes(lanes.group[0]), changes(lanes.group[1]), changes(lanes.group[2]),
                  elements);
}

// Most rotations here are worked out from the nonzero terms of the host's products: a term
// whose factor is a known 0 (the Z of a horizontal vector, a rotation's empty corners) is left
// out, a known factor 1 is not multiplied, and every other operation is done as the host does
// it, in its order. With finite numbers this changes no value except, possibly, the sign of one
// that is zero: leaving a zero out of a sum changes nothing unless the sum is zero itself, and
// a value that is zero both ways stays zero both ways through sums, products and quotients. So
// where every element comes out finite and nonzero the result is the host's bit for bit (the
// translation of these rotations is +0 then, as every one of its terms is a zero and the last
// one added is the +0 of a fresh matrix); otherwise the caller multiplies out as the host does.
bool AllFiniteAndNonzero(const Matrix3& m) {
  const auto failures = [](Lanes words) { return NotFinite(words) | ((words & kMagnitude) == 0); };
  const ElementLanes lanes = LanesOf(m);
  return !AnyLane(failures(lanes.group[0]), failures(lanes.group[1]), failures(lanes.group[2]),
                  kRotationElements);
}
bool AllFiniteAndNonzero(const AxisRows& rows) {
  const auto failures = [](Row row) {
    const Lanes words = reinterpret_cast<Lanes>(row);
    return NotFinite(words) | ((words & kMagnitude) == 0);
  };
  constexpr LaneMasks kAxes = {-1, -1, -1, 0};
  return !AnyLane(failures(rows.x) & kAxes, failures(rows.y) & kAxes, failures(rows.z), kAxes);
}

// AlignZToDirection after the normalisation, every product multiplied out: h across the
// direction d, k = d x h, b across h, and Inverse(h, b, Z) * (h, k, d).
Matrix3 AlignByProducts(const Point3& d) {
  const Point3 h = Normalize(Point3(-d.y, d.x, 0.0f));
  const Point3 k = d ^ h;
  const Point3 b = Normalize(Point3(-h.y, h.x, 0.0f));
  const Matrix3 s = RowsMatrix(h, b, Point3(0.0f, 0.0f, 1.0f));
  const Matrix3 t = RowsMatrix(h, k, d);
  return Inverse(s) * t;
}

// The same from its nonzero terms. h and b lie in the XY plane and S's last row is Z, so of
// Inverse(S) only five elements are not zero: rows (by, -hy, 0), (-bx, hx, 0) and
// (0, 0, hx by - hy bx), each over the determinant hx by + hy (-bx).
AxisRows AlignFromNonzeroTerms(const Point3& d) {
  const float hLength = std::sqrt((-d.y) * (-d.y) + d.x * d.x);
  const float hx = -d.y / hLength, hy = d.x / hLength;
  const Point3 k(-(d.z * hy), d.z * hx, d.x * hy - d.y * hx);
  const float bLength = std::sqrt((-hy) * (-hy) + hx * hx);
  const float bx = -hy / bLength, by = hx / bLength;
  const float inverseDeterminant = 1.0f / (hx * by + hy * (-bx));
  const float s00 = by * inverseDeterminant, s01 = -hy * inverseDeterminant;
  const float s10 = -bx * inverseDeterminant, s11 = hx * inverseDeterminant;
  const float s22 = (hx * by - hy * bx) * inverseDeterminant;
  return {RowOf(Point3(hx * s00 + k.x * s01, hy * s00 + k.y * s01, k.z * s01)),
          RowOf(Point3(hx * s10 + k.x * s11, hy * s10 + k.y * s11, k.z * s11)), RowOf(d * s22)};
}

// The columns of the host's Inverse(m) for a matrix without translation, the same operations in
// the same order: for rows a, b, c they are b^c, c^a and a^b over the determinant (the identity
// where that is zero or not finite). The inverse's translation is a zero then, which none of
// the rotations' own elements depends on.
AxisRows InverseColumnsOfRotationPart(const AxisRows& m) {
  const Row &a = m.x, &b = m.y, &c = m.z;
  const Row bc = Cross(b, c);
  const float det = Dot(a, bc);
  if (det == 0.0f || !std::isfinite(det))
    return {RowOf(Point3::XAxis()), RowOf(Point3::YAxis()), RowOf(Point3::ZAxis())};
  const Row inv = Splat(1.0f / det);
  return {bc * inv, Cross(c, a) * inv, Cross(a, b) * inv};
}

// Inverse(alignment) * turn * alignment, the turn's rows being (c, s, 0), (-s, c, 0) and Z:
// a row q of the inverse turns into (c qx + (-s) qy, s qx + c qy, qz), all three rows at once
// from the inverse's columns, and then goes through the alignment.
AxisRows TurnFromNonzeroTerms(const AxisRows& alignment, float c, float s) {
  const AxisRows q = InverseColumnsOfRotationPart(alignment);
  const Row turnedX = Splat(c) * q.x + Splat(-s) * q.y;
  const Row turnedY = Splat(s) * q.x + Splat(c) * q.y;
  const Row& turnedZ = q.z;
  const auto row = [&](int i) {
    return alignment.VectorTransform(turnedX[i], turnedY[i], turnedZ[i]);
  };
  return {row(0), row(1), row(2)};
}

// The translation of a product a * m where a has none: m's translation plus m's rows times
// a's zeros, as the host's product adds them.
Point3 TranslationAfterUnmovedFactor(const Matrix3& m) { return m.PointTransform(Point3()); }

// MakeAxisRotation(v) for an axis off the vertical, from the nonzero terms of its steps; false
// where the axis is vertical, v turns nothing or an element comes out zero or not finite.
bool AxisRotationOffVertical(const Point3& v, AxisRows& rotation) {
  if (!std::isnormal(v.LengthSquared()) || (IsZeroOrNaN(v.x) && IsZeroOrNaN(v.y))) return false;
  const float angle = Length(v);
  // The cosine and sine RotateZMatrix takes, from one call (the same bits as two).
  float s, c;
  ::sincosf(angle, &s, &c);
  rotation = TurnFromNonzeroTerms(AlignFromNonzeroTerms(v / angle), c, s);
  return AllFiniteAndNonzero(rotation);
}

// offsetTm * m. Most sources have no offset: the identity leaves m's rows as they are when they
// survive the product with it.
Matrix3 ApplySourceOffset(const Matrix3& offsetTm, const Matrix3& m) {
  if (!IsExactIdentity(offsetTm) || !SurvivesIdentityProduct(m, kRotationElements))
    return offsetTm * m;
  return Matrix3(m[0], m[1], m[2], TranslationAfterUnmovedFactor(m));
}

}  // namespace

FixedRotations PrepareFixedRotations(const TransformSettings& settings, bool hasRotationMap) {
  FixedRotations fixed;
  fixed.constRotation = MakeAxisRotation(settings.constRotate);
  fixed.constRotationIsIdentity = IsExactIdentity(fixed.constRotation);
  const int* useMap = settings.useRotationMap;
  fixed.mapRotationFixed = !hasRotationMap || !(useMap[0] || useMap[1] || useMap[2]);
  // Without the map, or without an axis that reads it, its vector is that of no map.
  if (fixed.mapRotationFixed)
    fixed.mapRotation = MakeAxisRotation(RotationMapVector(settings, NoTransformLookups()));
  fixed.mapRotationIsIdentity = fixed.mapRotationFixed && IsExactIdentity(fixed.mapRotation);
  // Without the normal the direction is Z plus zeros (or NaN where the normal is not finite)
  // in X and Y, which AlignZToDirection takes for vertical and upwards: the identity.
  fixed.normalUnused = settings.useNormal == 0.0f;
  fixed.onlyRandomRotation = fixed.constRotationIsIdentity && fixed.mapRotationIsIdentity &&
                             fixed.normalUnused && settings.usePattern != 1 &&
                             settings.zRecovery == 0.0f;
  return fixed;
}

TransformDraws DrawTransformNumbers(RandGenerator& random) {
  TransformDraws draws;
  draws.rotation[0] = random.Rand01();
  draws.rotation[1] = random.Rand01();
  draws.rotation[2] = random.Rand01();
  draws.move[0] = random.Rand01();
  draws.move[1] = random.Rand01();
  draws.move[2] = random.Rand01();
  draws.scale[0] = random.Rand01();
  draws.scale[1] = random.Rand01();
  draws.scale[2] = random.Rand01();
  return draws;
}

// The lookups draw nothing from the candidate's generator, so drawing the nine numbers before
// the steps uses them as drawing them step by step would.
Matrix3 ComposeInstanceTransform(const TransformSettings& settings, const FixedRotations& fixed,
                                 const BorderSettings& border,
                                 const InstanceTransformInputs& inputs, RandGenerator& random,
                                 const TransformLookups& lookups) {
  const TransformDraws draws = DrawTransformNumbers(random);
  Matrix3 m;
  if (!fixed.onlyRandomRotation || border.borderFuncOn[kBorderRotate] != 0 ||
      !ComposeRandomRotationScaleMove(settings, inputs, draws, m))
    m = ComposeInSteps(settings, fixed, border, inputs, draws, lookups);
  return m;
}

Matrix3 ComposeInSteps(const TransformSettings& settings, const FixedRotations& fixed,
                       const BorderSettings& border, const InstanceTransformInputs& inputs,
                       const TransformDraws& draws, const TransformLookups& lookups) {
  Matrix3 m;
  if (settings.usePattern == 1)
    ApplyPatternTransform(settings, inputs.faceVerts,
                          inputs.normal * std::sqrt(inputs.normalLength), inputs.invUvFrame, m);
  ApplyRotation(settings, fixed, inputs.normal, draws.rotation, lookups, m);
  ApplyBorderTilt(border, inputs.borderField, lookups, m);
  ApplyZRecovery(m, settings.zRecovery);
  ApplyRandomMove(settings, inputs.position, draws.move, m);
  ApplyRandomScale(settings, inputs.scale, draws.scale, m);
  return ApplySourceOffset(inputs.offsetTm, m);
}

// T takes a unit step in U (and V) to the world displacement of that step on the face, and Z to
// the normal scaled by sqrt(world area / UV area).
void ApplyPatternTransform(const TransformSettings& settings, const Point3 faceVerts[3],
                           const Point3& normalRow, const Matrix3& invUvFrame, Matrix3& m) {
  if (settings.patternAffectTm == 0) return;
  const Matrix3 faceFrame =
      RowsMatrix(faceVerts[0] - faceVerts[2], faceVerts[1] - faceVerts[2], normalRow);
  Matrix3 t = invUvFrame * faceFrame;
  if (settings.patternAffectScale) {
    t.SetRow(0, t.GetRow(0) * settings.patternScaleXY);
    t.SetRow(1, t.GetRow(1) * settings.patternScaleXY);
    t.SetRow(2, settings.patternAffectScaleZ ? t.GetRow(2) * settings.patternScaleZ
                                             : Normalize(t.GetRow(2)));
  } else {
    OrthonormalizeAroundBisector(t);
  }
  m = t * m;
}

void OrthonormalizeAroundBisector(Matrix3& m) {
  const Point3 x = Normalize(m.GetRow(0));
  const Point3 y = Normalize(m.GetRow(1));
  const Point3 z = Normalize(m.GetRow(2));
  Point3 q = x + y;
  q = q - z * (q % z);
  const Point3 w = Normalize(q) / std::sqrt(2.0f);
  const Point3 k = w ^ z;
  m.SetRow(0, w + k);
  m.SetRow(1, w - k);
  m.SetRow(2, z);
}

// The rotation map acts twice: B in the instance's frame before the normal alignment, and A
// after everything composed so far, about world axes.
void ApplyRotation(const TransformSettings& settings, const FixedRotations& fixed,
                   const Point3& normal, const float draws[3], const TransformLookups& lookups,
                   Matrix3& m) {
  Point3 direction =
      Point3(0.0f, 0.0f, 1.0f) * (1.0f - settings.useNormal) + normal * settings.useNormal;
  const Point3 randomAngles = RandomAngles(settings, draws);
  const auto mapRotation = [&] {
    return fixed.mapRotationFixed ? fixed.mapRotation
                                  : MakeAxisRotation(RotationMapVector(settings, lookups));
  };
  const Matrix3 a = mapRotation();
  const Matrix3 alignment = fixed.normalUnused ? Matrix3() : AlignZToDirection(direction);
  const Matrix3 b = mapRotation();
  const Matrix3 randomRotation = MakeAxisRotation(randomAngles);
  // Most factors are usually the identity. Multiplying by one changes no bit of a product that
  // survives the identity product, so those multiplications are left out.
  const bool mapIsIdentity = fixed.mapRotationIsIdentity;
  Matrix3 product = randomRotation;
  enum class Survives { kUnknown, kYes, kNo } survives = Survives::kUnknown;
  const auto leavesProduct = [&](bool factorIsIdentity) {
    if (!factorIsIdentity) return false;
    if (survives == Survives::kUnknown)
      survives = SurvivesIdentityProduct(product) ? Survives::kYes : Survives::kNo;
    return survives == Survives::kYes;
  };
  const auto multiply = [&](const Matrix3& factor, bool factorIsIdentity) {
    if (leavesProduct(factorIsIdentity)) return;
    product = product * factor;
    survives = Survives::kUnknown;
  };
  if (!leavesProduct(fixed.constRotationIsIdentity)) product = fixed.constRotation * product;
  multiply(b, mapIsIdentity);
  multiply(alignment, fixed.normalUnused || IsExactIdentity(alignment));
  multiply(m, IsExactIdentity(m));
  multiply(a, mapIsIdentity);
  m = product;
}

Point3 RotationMapVector(const TransformSettings& settings, const TransformLookups& lookups) {
  Color color;
  if (!lookups.RotationMapColor(color)) color = Color(0.5f, 0.5f, 0.5f);
  const float channels[3] = {color.r, color.g, color.b};
  Point3 v;
  for (int axis = 0; axis < 3; ++axis)
    v[axis] = settings.useRotationMap[axis]
                  ? (channels[axis] - 0.5f) * 2.0f * kPi * settings.rotationMapValue
                  : 0.0f;
  return v;
}

// Tilts the instance about the horizontal axis across the field vector. For a single long
// straight border piece at distance D, |V| = 4 / (3 D^3), so the curve's x is about
// 0.9994 D / borderDistance; x is not clamped.
void ApplyBorderTilt(const BorderSettings& border, Point3 field, const TransformLookups& lookups,
                     Matrix3& m) {
  if (border.borderFuncOn[kBorderRotate] == 0) return;
  Matrix3 rotationOnly = m;
  rotationOnly.NoTrans();
  const Matrix3 inverse = Inverse(rotationOnly);
  const float strength = Length(field);
  if (!(strength > 0.0f)) return;
  field = field / strength;
  const float x = std::pow(strength, -1.0f / 3.0f) * (1.1f / border.borderDistance);
  const float degrees = lookups.BorderRotateCurve(x);
  field = field * (degrees * -kPi / 180.0f);
  field = VectorTransform(inverse, field);
  m = MakeAxisRotation(Point3(field.y, -field.x, 0.0f)) * m;
}

// Turns X towards the horizontal (Z x world Z) by the amount, keeping the axis lengths and Z.
void ApplyZRecovery(Matrix3& m, float amount) {
  const Point3 x = m.GetRow(0), y = m.GetRow(1), z = m.GetRow(2);
  Point3 newX = x + Point3(z.y, -z.x, 0.0f) * amount;
  const float xLength = Length(x);
  // Without recovery X usually stays x bit for bit, and its length is known.
  const float newLength = std::bit_cast<PointWords>(newX) == std::bit_cast<PointWords>(x)
                              ? xLength
                              : Length(newX);
  newX = (newLength > 0.0f ? newX / newLength : Point3()) * xLength;  // Normalize(newX) * |x|
  const Point3 newY = Normalize(z ^ newX) * Length(y);
  m.SetRow(0, newX);
  m.SetRow(1, newY);
}

// M has no translation yet, so the offset is expressed in the instance frame built so far,
// including the pattern frame's scale.
void ApplyRandomMove(const TransformSettings& settings, const Point3& position,
                     const float draws[3], Matrix3& m) {
  m.SetTrans(position + RandomOffset(settings, draws) * m);
  m.SetFlags(m.GetFlags() & ~kPosIdentBit);
}

void ApplyRandomScale(const TransformSettings& settings, float scale, const float draws[3],
                      Matrix3& m) {
  const Point3 k = RandomScaleFactors(settings, scale, draws);
  // MakeScaleMatrix(k) * m from its nonzero terms: row i of m times component i of k.
  const Matrix3 scaled(m[0] * k.x, m[1] * k.y, m[2] * k.z, TranslationAfterUnmovedFactor(m));
  m = AllFiniteAndNonzero(scaled) ? scaled : MakeScaleMatrix(k) * m;
}

// The first draw goes to Z, the last to X, in each of the three.
Point3 RandomAngles(const TransformSettings& settings, const float draws[3]) {
  const float r1 = draws[0], r2 = draws[1], r3 = draws[2];
  return Point3((2.0f * r3 - 1.0f) * settings.randomRotate.x,
                (2.0f * r2 - 1.0f) * settings.randomRotate.y,
                (2.0f * r1 - 1.0f) * settings.randomRotate.z);
}

Point3 RandomOffset(const TransformSettings& settings, const float draws[3]) {
  const float r1 = draws[0], r2 = draws[1], r3 = draws[2];
  const Point3& from = settings.randomMove1;
  const Point3& to = settings.randomMove2;
  return Point3((1.0f - r3) * from.x + r3 * to.x, (1.0f - r2) * from.y + r2 * to.y,
                (1.0f - r1) * from.z + r1 * to.z);
}

// The weights are the reverse of the move's: r goes with the "fm" column here.
Point3 RandomScaleFactors(const TransformSettings& settings, float scale, const float draws[3]) {
  const float r1 = draws[0], r2 = draws[1], r3 = draws[2];
  const Point3& from = settings.randomScale1;
  const Point3& to = settings.randomScale2;
  return Point3((r3 * from.x + (1.0f - r3) * to.x) * scale,
                (r2 * from.y + (1.0f - r2) * to.y) * scale,
                (r1 * from.z + (1.0f - r1) * to.z) * scale);
}

Matrix3 AlignZToDirection(Point3& direction) {
  if (IsZeroOrNaN(direction.x) && IsZeroOrNaN(direction.y)) {
    Matrix3 result;
    if (direction.z < 0.0f) {  // a half turn about Y
      result.SetRow(0, Point3(-1.0f, 0.0f, 0.0f));
      result.SetRow(2, Point3(0.0f, 0.0f, -1.0f));
    }
    return result;
  }
  direction = Normalize(direction);
  const AxisRows alignment = AlignFromNonzeroTerms(direction);
  return AllFiniteAndNonzero(alignment) ? alignment.ToMatrix() : AlignByProducts(direction);
}

Matrix3 MakeAxisRotation(const Point3& v) {
  // The direction is v over its length. When the length's square is not a normal float
  // (zero, below the normal range, overflowing or not a number) the length is lost or
  // inexact, so v would give a collapsed or distorted matrix: such a vector turns nothing.
  if (!std::isnormal(v.LengthSquared())) return Matrix3();
  // An axis off the vertical is v over its length, the angle: AlignZToDirection's steps from
  // their nonzero terms, then the turn's, and one check of the result for both.
  AxisRows rotation;
  if (AxisRotationOffVertical(v, rotation)) return rotation.ToMatrix();
  const Matrix3 turn = RotateZMatrix(Length(v));  // the identity turned about Z
  const float c = turn[0].x, s = turn[0].y;
  Point3 axis = v;
  const Matrix3 alignment = AlignZToDirection(axis);
  // The turn's rows are (c, s, 0), (-s, c, 0) and Z, so it survives the product with the
  // identity unless c is -0 or s is zero (-s would be -0).
  const bool survives = std::isfinite(c) && std::isfinite(s) && !(c == 0.0f && std::signbit(c)) &&
                        s != 0.0f;
  return Inverse(alignment) * (survives ? turn : Matrix3() * turn) * alignment;
}

// With every rotation but the random one the identity, the rotation step's product is the random
// rotation itself: one that is finite and nonzero survives the identity products, and its
// translation is the +0 of a fresh matrix. Z recovery by 0 leaves its X row, finite and nonzero,
// as it is (each element gets a zero added) and so keeps X's length. The move's offset goes
// through the rows and the +0 translation. The scale's matrix from its nonzero terms holds when
// the result's rotation part is finite and nonzero; then it also survives the product with an
// identity offset.
bool ComposeRandomRotationScaleMove(const TransformSettings& settings,
                                    const InstanceTransformInputs& inputs,
                                    const TransformDraws& draws, Matrix3& m) {
  AxisRows rotation;
  if (!AxisRotationOffVertical(RandomAngles(settings, draws.rotation), rotation)) return false;
  const Row &x = rotation.x, &y = rotation.y, &z = rotation.z;

  const Row recoveredX = NormalizeRow(x) * Splat(RowLength(x));
  const Row recoveredY = NormalizeRow(Cross(z, recoveredX)) * Splat(RowLength(y));
  const AxisRows recovered{recoveredX, recoveredY, z};

  const Row zero{};
  const Row offset = RowOf(RandomOffset(settings, draws.move));
  const Row moved = RowOf(inputs.position) + recovered.PointTransform(offset, zero);
  // The scale's and the offset's products add the rows times zero to the translation.
  const Row scaleTranslation = recovered.PointTransform(zero, moved);

  const Point3 k = RandomScaleFactors(settings, inputs.scale, draws.scale);
  const AxisRows scaled{recovered.x * Splat(k.x), recovered.y * Splat(k.y), z * Splat(k.z)};
  if (!AllFiniteAndNonzero(scaled)) return false;
  if (!IsExactIdentity(inputs.offsetTm)) {
    m = inputs.offsetTm * Matrix3(PointOf(scaled.x), PointOf(scaled.y), PointOf(scaled.z),
                                  PointOf(scaleTranslation));
    return true;
  }
  m = Matrix3(PointOf(scaled.x), PointOf(scaled.y), PointOf(scaled.z),
              PointOf(scaled.PointTransform(zero, scaleTranslation)));
  return true;
}

Matrix3 MakeScaleMatrix(const Point3& k) {
  return RowsMatrix(Point3(k.x, 0.0f, 0.0f), Point3(0.0f, k.y, 0.0f), Point3(0.0f, 0.0f, k.z));
}

// An empty box (an object without geometry) maps the cube onto the origin rather than onto the
// infinite extent of the empty state.
Matrix3 MatrixFromBox(const Box3& box) {
  Matrix3 m = MakeScaleMatrix(Point3());
  if (!box.IsEmpty()) {
    const Point3 half = (box.Max() - box.Min()) / 2.0f;
    m = MakeScaleMatrix(half);
    m.SetTrans(box.Center());
  }
  m.SetFlags(m.GetFlags() & ~kPosIdentBit);
  return m;
}

}  // namespace verrandor
