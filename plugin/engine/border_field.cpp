#include "engine/border_field.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/border_field_bound.h"
#include "engine/border_field_layout.h"
#include "engine/border_settings.h"
#include "plugin/plugin_log.h"

namespace verrandor {

namespace {

// Within about 1e-6 world units of a border line the field vector grows past what a float
// vector can hold and still have its length squared; it is capped there, keeping its
// direction (the border value x is 0 at that distance anyway).
constexpr double kMaxFieldVector = 1e18;

bool AddSegment(std::vector<BorderSegment>& segments, const Point3& start, const Point3& end) {
  BorderSegment segment;
  SetBorderSegment(segment, start, end);
  // A repeated point gives a segment without a direction; it adds nothing to the field.
  if (!(segment.length > 0.0f) || !std::isfinite(segment.length)) return false;
  segments.push_back(segment);
  return true;
}

void BuildBorderFieldNode(BorderFieldNode& node, const Box3& box,
                          std::vector<BorderSegment> segments, int depth) {
  node.box = box;
  double total = 0.0, weighted[3] = {0.0, 0.0, 0.0};
  for (const BorderSegment& segment : segments) {
    total += segment.length;
    const Point3 middle = (segment.start + segment.end) * 0.5f;
    for (int i = 0; i < 3; ++i) weighted[i] += static_cast<double>(middle[i]) * segment.length;
  }
  node.totalLength = static_cast<float>(total);
  node.centre = box.Center();
  node.sourcePoint = total > 0.0 ? Point3(static_cast<float>(weighted[0] / total),
                                          static_cast<float>(weighted[1] / total),
                                          static_cast<float>(weighted[2] / total))
                                 : node.centre;
  const float half = 0.5f * (box.pmax.x - box.pmin.x);
  node.halfEdgeSquared = half * half;

  // A cell splits while the natural logarithm of its piece count exceeds its depth.
  const size_t count = segments.size();
  if (count == 0 || !(std::log(static_cast<float>(count)) > static_cast<float>(depth))) {
    node.segments = std::move(segments);
    return;
  }
  const Point3 lo = box.pmin, mid = node.centre, hi = box.pmax;
  for (int k = 0; k < 8; ++k) {
    const Box3 octant(Point3(k & 1 ? mid.x : lo.x, k & 2 ? mid.y : lo.y, k & 4 ? mid.z : lo.z),
                      Point3(k & 1 ? hi.x : mid.x, k & 2 ? hi.y : mid.y, k & 4 ? hi.z : mid.z));
    std::vector<BorderSegment> pieces;
    for (const BorderSegment& segment : segments) {
      BorderSegment piece;
      if (ClipSegmentToBox(segment, octant, piece)) pieces.push_back(piece);
    }
    auto child = std::make_unique<BorderFieldNode>();
    BuildBorderFieldNode(*child, octant, std::move(pieces), depth + 1);
    node.children[static_cast<size_t>(k)] = std::move(child);
  }
}

Point3 FieldVectorToFloat(const double vector[3]) {
  const double length =
      std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
  if (!std::isfinite(length)) return Point3();
  const double scale = length > kMaxFieldVector ? kMaxFieldVector / length : 1.0;
  return Point3(static_cast<float>(vector[0] * scale), static_cast<float>(vector[1] * scale),
                static_cast<float>(vector[2] * scale));
}

float PotentialToFloat(double sum) {
  return sum > std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                 : static_cast<float>(sum);
}

// Keeps or drops a candidate by the density curve with its draw u, when bounds of the potential
// prove how g(x) >= u comes out: over the whole range of x (0 .. 1) first, then over the range
// the border value takes in p's cell of the bound grid. Returns false when they cannot tell.
bool DensityDecidedByBounds(const BorderSettings& settings, const Point3& p, float u, int& kept) {
  const CurveValueRange& curve = settings.densityRange;
  if (curve.Curve() != settings.borderCurve[kBorderDensity]) return false;
  // x lies in 0 .. 1, except with an infinite Border_Distance, where a vanishing potential gives
  // infinity over infinity: not a number, which the curve reads as left of its first point.
  if (std::isinf(settings.borderDistance)) return false;
  float gLow, gHigh;
  auto decides = [&] {
    if (u <= gLow) kept = 1;       // g(x) >= gLow >= u
    else if (u > gHigh) kept = 0;  // g(x) <= gHigh < u
    else return false;
    return true;
  };
  if (curve.OverWhole(gLow, gHigh) && decides()) return true;
  if (!settings.borderField) return false;
  const BorderFieldNode& root = *settings.borderField;
  float xLow, xHigh;
  return root.boundGrid->BorderValueRange(*root.layout, p, settings.borderDistance, xLow, xHigh) &&
         curve.Over(xLow, xHigh, gLow, gHigh) && decides();
}

}  // namespace

// Each step from the sum to x keeps or reverses order the same way for every argument, so a
// larger sum never gives a larger x: the float conversion rounds monotonically (and all sums
// beyond the largest float give infinity), 2 / a falls as a grows (a correctly rounded division
// is monotonic), the square root and the division by a positive distance keep order, and min
// with 1 too. A sum of 0 (or NaN, or a distance that is not positive) gives 1, the largest value
// x takes. So bounds low <= sum <= high give BorderValue(high) <= x <= BorderValue(low).
float BorderValue(double sum, float borderDistance) {
  const float a = PotentialToFloat(sum);
  float x = 1.0f;
  if (a > 0.0f && borderDistance > 0.0f) x = std::min(std::sqrt(2.0f / a) / borderDistance, 1.0f);
  return x;
}

BorderFieldNode::BorderFieldNode() = default;
BorderFieldNode::~BorderFieldNode() = default;

void SetBorderSegment(BorderSegment& segment, const Point3& start, const Point3& end) {
  segment.start = start;
  segment.end = end;
  segment.length = (end - start).Length();
  segment.direction = segment.length > 0.0f ? (end - start) / segment.length : Point3();
}

// The part of the segment inside the box. Along an axis the segment crosses, the box is
// closed: a piece that only touches the box (at a face, an edge or a corner) has zero length
// and is dropped, and a segment passing through a box edge or corner is still clipped at it.
// Along an axis the segment runs parallel to, the box is half-open [min, max), so a piece
// lying in the plane shared by two neighbouring cells belongs to exactly one of them.
int ClipSegmentToBox(const BorderSegment& segment, const Box3& box, BorderSegment& piece) {
  float lo = 0.0f, hi = segment.length;
  for (int axis = 0; axis < 3; ++axis) {
    const float a = segment.start[axis], d = segment.direction[axis];
    const float boxMin = box.pmin[axis], boxMax = box.pmax[axis];
    if (d == 0.0f) {
      if (a < boxMin || a >= boxMax) return 0;
      continue;
    }
    float t0 = (boxMin - a) / d, t1 = (boxMax - a) / d;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
  }
  if (!(hi > lo)) return 0;
  const Point3 start = lo > 0.0f ? segment.start + segment.direction * lo : segment.start;
  const Point3 end = hi < segment.length ? segment.start + segment.direction * hi : segment.end;
  SetBorderSegment(piece, start, end);
  return piece.length > 0.0f ? 1 : 0;
}

// Grows the box to a cube around its centre, a little further on the high side than on the
// low side so that flat or axis-aligned borders do not lie in the planes the octree splits at.
void MakeCubicBox(Box3& box) {
  const Point3 centre = box.Center();
  const Point3 half = (box.pmax - box.pmin) * 0.5f;
  const float h = std::max({half.x, half.y, half.z});
  box.pmin = centre - Point3(1.05f * h, 1.05f * h, 1.05f * h);
  box.pmax = centre + Point3(1.1f * h, 1.1f * h, 1.1f * h);
}

int BuildBorderField(std::unique_ptr<BorderFieldNode>& root,
                     std::span<const BorderLine> splineLines, int useSpline,
                     std::span<const WorldSegment> surfaceEdges, int useSurface) {
  FreeBorderField(root);
  try {
    std::vector<BorderSegment> segments;
    if (useSpline) {
      for (const BorderLine& line : splineLines) {
        const std::vector<Point3>& points = line.points;
        for (size_t i = 1; i < points.size(); ++i) AddSegment(segments, points[i - 1], points[i]);
        if (line.closed && points.size() > 1) AddSegment(segments, points.back(), points.front());
      }
    }
    if (useSurface)
      for (const WorldSegment& edge : surfaceEdges) AddSegment(segments, edge.start, edge.end);

    Box3 box;
    for (const BorderSegment& segment : segments) {
      box += segment.start;
      box += segment.end;
    }
    if (segments.empty())
      box = Box3(Point3(-1, -1, -1), Point3(1, 1, 1));
    else
      MakeCubicBox(box);

    root = std::make_unique<BorderFieldNode>();
    BuildBorderFieldNode(*root, box, std::move(segments), 0);
    root->layout = std::make_unique<BorderFieldLayout>(LayOutBorderField(*root));
    root->boundGrid =
        std::make_unique<BorderBoundGrid>(root->box.pmin, root->box.pmax.x - root->box.pmin.x);
    return 1;
  } catch (const std::bad_alloc&) {
    FreeBorderField(root);
    LogError(kErrorOutOfMemory);
    return 0;
  }
}

void FreeBorderField(std::unique_ptr<BorderFieldNode>& root) { root.reset(); }

void AccumulateBorderField(const BorderFieldNode& node, const Point3& q, double& sum,
                           double vector[3]) {
  if (node.IsLeaf()) {
    for (const BorderSegment& segment : node.segments) AccumulateSegment(segment, q, sum, vector);
    return;
  }
  if (node.totalLength == 0.0f) return;
  const double cx = static_cast<double>(q.x) - node.centre.x;
  const double cy = static_cast<double>(q.y) - node.centre.y;
  const double cz = static_cast<double>(q.z) - node.centre.z;
  // Farther than one and a half cell edges from the cell's centre: the cell acts as a point
  // source of its length. Placed at the centre of its pieces rather than of its box, the
  // source has no first-order error, so the field changes little where the octree switches.
  if (cx * cx + cy * cy + cz * cz > 9.0 * static_cast<double>(node.halfEdgeSquared)) {
    const double dx = static_cast<double>(q.x) - node.sourcePoint.x;
    const double dy = static_cast<double>(q.y) - node.sourcePoint.y;
    const double dz = static_cast<double>(q.z) - node.sourcePoint.z;
    const double dist2 = dx * dx + dy * dy + dz * dz;
    const double strength = node.totalLength / (dist2 * std::sqrt(dist2));
    sum += strength;
    vector[0] += dx * strength / dist2;
    vector[1] += dy * strength / dist2;
    vector[2] += dz * strength / dist2;
    return;
  }
  for (const auto& child : node.children) AccumulateBorderField(*child, q, sum, vector);
}

void AccumulateSegment(const BorderSegment& segment, const Point3& q, double& sum,
                       double vector[3]) {
  const double start[3] = {segment.start.x, segment.start.y, segment.start.z};
  const double direction[3] = {segment.direction.x, segment.direction.y, segment.direction.z};
  const double at[3] = {q.x, q.y, q.z};
  const FieldTerm term = PieceTerm(start, direction, segment.length, at);
  sum += term.potential;
  for (int i = 0; i < 3; ++i) vector[i] += term.vector[i];
}

namespace {

// Adds the buffered terms in their order and empties the buffer.
void AddTerms(BorderFieldTerms& terms, double& sum, double vector[3]) {
  FillPointSourceTerms(terms);
  // Four sums in registers, each adding in the order of the terms.
  double s = sum, x = vector[0], y = vector[1], z = vector[2];
  for (int k = 0; k < terms.count; ++k) {
    s += terms.potential[k];
    x += terms.vector[0][k];
    y += terms.vector[1][k];
    z += terms.vector[2][k];
  }
  sum = s;
  vector[0] = x;
  vector[1] = y;
  vector[2] = z;
  terms.count = 0;
}

// Potential and vector: the terms are buffered and computed several at a time, then added.
struct FieldSum {
  FieldSum(const BorderFieldLayout& layout, const double* at, double& sum, double* vector)
      : layout(layout), at(at), sum(sum), vector(vector) {}

  const BorderFieldLayout& layout;
  const double* at;
  double& sum;
  double* vector;
  BorderFieldTerms terms;  // its arrays are written before they are read

  void Pieces(int32_t first, int32_t end) {
    while (first < end) {
      if (terms.count == kTermBlock) AddTerms(terms, sum, vector);
      const int32_t last = std::min(end, first + (kTermBlock - terms.count));
      AppendPieceTerms(layout, first, last, at, terms);
      first = last;
    }
  }
  void FarCell(const BorderFieldLayout::Cell& cell) {
    if (terms.count == kTermBlock) AddTerms(terms, sum, vector);
    const double delta[3] = {at[0] - cell.source[0], at[1] - cell.source[1],
                             at[2] - cell.source[2]};
    AppendPointSource(delta, cell.length, terms);
  }
};

}  // namespace

void QueryBorderField(const BorderFieldNode& root, const Point3& q, double& sum, double vector[3]) {
  const double at[3] = {q.x, q.y, q.z};
  FieldSum visit(*root.layout, at, sum, vector);
  WalkBorderField(*root.layout, at, visit);
  AddTerms(visit.terms, sum, vector);
}

void QueryBorderPotential(const BorderFieldNode& root, const Point3& q, double& sum) {
  const double at[3] = {q.x, q.y, q.z};
  sum = AddBorderPotential(*root.layout, at, sum);
}

int ApplyBorderBehaviour(const BorderSettings& settings, TimeValue time, const Point3& p,
                         RandGenerator& generator, float& s, Point3& v) {
  // Only the three border functions read the field: without any of them the query would
  // change nothing, so it is left out.
  if (!settings.AnyBorderFunctionOn()) {
    v = Point3();
    return 1;
  }
  v = Point3();
  const bool densityOnly =
      !settings.borderFuncOn[kBorderScale] && !settings.borderFuncOn[kBorderRotate];
  // With the density function alone, its draw (which nothing before it needs) comes first: often
  // bounds then tell the candidate's fate without the sum.
  float u = 0.0f;
  if (densityOnly) {
    u = generator.Rand01();
    int kept;
    if (DensityDecidedByBounds(settings, p, u, kept)) return kept;
  }

  double sum = 0.0, vector[3] = {0.0, 0.0, 0.0};
  if (settings.borderField) {
    if (settings.borderFuncOn[kBorderRotate]) {
      QueryBorderField(*settings.borderField, p, sum, vector);
      // On a border line itself the field has no direction: no tilt there.
      if (!std::isinf(sum)) v = FieldVectorToFloat(vector);
    } else {
      // Only the rotate function reads the vector. Beyond the border band, where a bound of the
      // potential proves x = 1, the sum is not needed either: x stays 1 below.
      const BorderFieldNode& root = *settings.borderField;
      if (!IsBeyondBorderBand(*root.layout, *root.boundGrid, p, settings.borderDistance))
        QueryBorderPotential(root, p, sum);
    }
  }

  // About the distance to the border over Border_Distance: sqrt(2 / sum) is the distance D to
  // a long straight border. Without a positive distance there is no band and x stays 1.
  const float x = BorderValue(sum, settings.borderDistance);

  Interval forever = FOREVER;
  if (settings.borderFuncOn[kBorderDensity]) {
    const ICurve* curve = settings.borderCurve[kBorderDensity];
    const float g = curve ? curve->GetValue(time, x, forever, FALSE) : 1.0f;
    if (!densityOnly) u = generator.Rand01();
    if (!(g >= u)) return 0;
  }
  if (settings.borderFuncOn[kBorderScale] && settings.borderCurve[kBorderScale])
    s *= settings.borderCurve[kBorderScale]->GetValue(time, x, forever, FALSE);
  return 1;
}

}  // namespace verrandor
