#include "engine/border_field_bound.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "engine/border_field.h"
#include "engine/border_field_layout.h"

namespace verrandor {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The bits of a NaN no caller passes as Border_Distance: no range worked out yet.
constexpr uint32_t kNoDistance = 0x7fc01234u;

// A cell is taken whole once its box's diagonal is at most half its distance: its pieces then
// lie at most 1.5 times farther than the bound assumes.
constexpr double kOpeningSquared = 0.25;

// Along one axis, the gap between the region's lo .. hi and a box's boxLo .. boxHi (0 where they
// overlap, or where the region is not a number).
double Gap(double lo, double hi, double boxLo, double boxHi) {
  const double below = boxLo - hi, above = lo - boxHi;
  return below > 0.0 ? below : above > 0.0 ? above : 0.0;
}

// Squared distance between the region lo .. hi and the box boxLo .. boxHi (0 where they meet).
double DistanceSquared(const double lo[3], const double hi[3], const double boxLo[3],
                       const double boxHi[3]) {
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double gap = Gap(lo[k], hi[k], boxLo[k], boxHi[k]);
    d2 += gap * gap;
  }
  return d2;
}

// Where the query walk of a point of the region takes an inner cell: as one point source for
// every point (far), by its children for every point (near), or either way. Decided with a
// margin of a millionth, far above the rounding of the walk's own test.
enum class Reach { kFar, kNear, kEither };

Reach ReachOf(const BorderFieldLayout::Cell& cell, const double lo[3], const double hi[3]) {
  double nearest = 0.0, farthest = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double gap = Gap(lo[k], hi[k], cell.centre[k], cell.centre[k]);
    const double reach =
        std::max(std::abs(lo[k] - cell.centre[k]), std::abs(hi[k] - cell.centre[k]));
    nearest += gap * gap;
    farthest += reach * reach;
  }
  if (nearest * (1.0 - 1e-6) > cell.farSquared) return Reach::kFar;
  if (farthest * (1.0 + 1e-6) <= cell.farSquared) return Reach::kNear;
  return Reach::kEither;
}

// The point-source term of a far cell at any point of the region is at most its length over the
// cube of the region's distance to the source (infinity where the region holds the source). The
// distance is taken a billionth shorter, so that the bound stays above the term as the query
// rounds it.
double PointSourceBound(const BorderFieldLayout::Cell& cell, const double lo[3],
                        const double hi[3]) {
  const double d2 = DistanceSquared(lo, hi, cell.source, cell.source) * (1.0 - 1e-9);
  return d2 > 0.0 ? cell.length / (d2 * std::sqrt(d2)) : kInfinity;
}

// The box around piece i, grown by the layout's padding.
void PieceBox(const BorderFieldLayout& layout, size_t i, double boxLo[3], double boxHi[3]) {
  const double start[3] = {layout.startX[i], layout.startY[i], layout.startZ[i]};
  const double direction[3] = {layout.directionX[i], layout.directionY[i], layout.directionZ[i]};
  for (int k = 0; k < 3; ++k) {
    const double reach = start[k] + direction[k] * layout.length[i];
    boxLo[k] = std::min(start[k], reach) - layout.padding;
    boxHi[k] = std::max(start[k], reach) + layout.padding;
  }
}

// A near leaf's pieces one by one: each piece's term is at most its length over the cube of the
// distance to the box around it.
double PiecesBound(const BorderFieldLayout& layout, const BorderFieldLayout::Cell& leaf,
                   const double lo[3], const double hi[3]) {
  double bound = 0.0;
  for (auto i = static_cast<size_t>(leaf.firstPiece); i < static_cast<size_t>(leaf.endPiece);
       ++i) {
    double boxLo[3], boxHi[3];
    PieceBox(layout, i, boxLo, boxHi);
    const double d2 = DistanceSquared(lo, hi, boxLo, boxHi);
    if (!(d2 > 0.0)) return kInfinity;
    bound += layout.length[i] / (d2 * std::sqrt(d2));
  }
  return bound;
}

// A box is taken whole for a range once its diagonal is at most 0.15 times its distance: its
// terms then differ by at most a factor of 1.15^3.
constexpr double kRangeOpeningSquared = 0.0225;

// Squared largest distance between a point of the region lo .. hi and one of the box.
double FarthestSquared(const double lo[3], const double hi[3], const double boxLo[3],
                       const double boxHi[3]) {
  double d2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    const double reach = std::max(hi[k] - boxLo[k], boxHi[k] - lo[k]);
    d2 += reach * reach;
  }
  return d2;
}

// The range of a term of the given length whose points lie in the box, over the region.
PotentialRange TermRange(double length, const double lo[3], const double hi[3],
                         const double boxLo[3], const double boxHi[3], double slack) {
  const double nearest = DistanceSquared(lo, hi, boxLo, boxHi) - slack;
  const double farthest = FarthestSquared(lo, hi, boxLo, boxHi) + slack;
  return {length / (farthest * std::sqrt(farthest)),
          nearest > 0.0 ? length / (nearest * std::sqrt(nearest)) : kInfinity};
}

void Add(PotentialRange& sum, const PotentialRange& term) {
  sum.low += term.low;
  sum.high += term.high;
}

// The range of what the query adds for cell c and its subtree: a leaf's pieces one by one, an
// inner cell's point source where the query takes it so, its children where the query opens it,
// and the wider of both where the region holds points of either kind. Every length is the one
// the query's term uses.
PotentialRange CellRange(const BorderFieldLayout& layout, int32_t c, const double lo[3],
                         const double hi[3], double slack) {
  const BorderFieldLayout::Cell& cell = layout.cells[static_cast<size_t>(c)];
  const BorderFieldLayout::BoundCell& box = layout.boundCells[static_cast<size_t>(c)];
  // A box small against its distance is taken whole, whatever the query makes of it: its length
  // lies between the least and the most its terms add up to, every one of them within the box.
  const double d2 = DistanceSquared(lo, hi, box.lo, box.hi);
  if (d2 > 0.0 && box.diagonalSquared <= kRangeOpeningSquared * d2) {
    const PotentialRange low = TermRange(box.lengthLow, lo, hi, box.lo, box.hi, slack);
    const PotentialRange high = TermRange(box.lengthHigh, lo, hi, box.lo, box.hi, slack);
    return {low.low, high.high};
  }
  PotentialRange range;
  if (cell.IsLeaf()) {
    for (auto i = static_cast<size_t>(cell.firstPiece); i < static_cast<size_t>(cell.endPiece);
         ++i) {
      double boxLo[3], boxHi[3];
      PieceBox(layout, i, boxLo, boxHi);
      Add(range, TermRange(layout.length[i], lo, hi, boxLo, boxHi, slack));
    }
    return range;
  }
  const Reach reach = ReachOf(cell, lo, hi);
  const PotentialRange source =
      reach == Reach::kNear ? PotentialRange{}
                            : TermRange(cell.length, lo, hi, cell.source, cell.source, slack);
  if (reach == Reach::kFar) return source;
  for (int32_t child = c + 1; child < cell.next;
       child = layout.cells[static_cast<size_t>(child)].next)
    Add(range, CellRange(layout, child, lo, hi, slack));
  if (reach == Reach::kNear) return range;
  return {std::min(range.low, source.low), std::max(range.high, source.high)};
}

// The float not above the value (0 for values not above 0).
float RoundDownToFloat(double value) {
  if (!(value > 0.0)) return 0.0f;
  const auto rounded = static_cast<float>(value);
  return static_cast<double>(rounded) > value ? std::nextafter(rounded, 0.0f) : rounded;
}

// The bound as a float not below it, never 0 (which marks a grid cell not worked out).
float RoundUpToFloat(double bound) {
  constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
  if (bound > std::numeric_limits<float>::max()) return kFloatInfinity;
  return std::nextafter(static_cast<float>(bound), kFloatInfinity);
}

}  // namespace

double BorderPotentialBound(const BorderFieldLayout& layout, const double lo[3], const double hi[3],
                            double stopAbove) {
  double bound = 0.0;
  const auto count = static_cast<int32_t>(layout.boundCells.size());
  for (int32_t c = 0; c < count;) {
    const BorderFieldLayout::BoundCell& cell = layout.boundCells[static_cast<size_t>(c)];
    const double d2 = DistanceSquared(lo, hi, cell.lo, cell.hi);
    const BorderFieldLayout::Cell& walked = layout.cells[static_cast<size_t>(c)];
    const Reach reach = cell.leaf ? Reach::kNear : ReachOf(walked, lo, hi);
    const bool small = d2 > 0.0 && cell.diagonalSquared <= kOpeningSquared * d2;
    double term;
    if (reach == Reach::kFar) {
      term = PointSourceBound(walked, lo, hi);
    } else if (reach == Reach::kNear && !small) {
      if (cell.leaf) {
        term = PiecesBound(layout, walked, lo, hi);
      } else {
        ++c;  // opened: its children bound what the query adds for it
        continue;
      }
    } else {
      // Taken whole: every term the query adds for the cell, its point source's or its pieces',
      // comes from within its box. A region that meets the box (or a point that is not a
      // number) has no bound from it.
      term = d2 > 0.0 ? cell.length / (d2 * std::sqrt(d2)) : kInfinity;
    }
    bound += term;
    if (!(bound <= stopAbove)) return kInfinity;
    c = cell.next;
  }
  return bound;
}

PotentialRange BorderPotentialRange(const BorderFieldLayout& layout, const double lo[3],
                                    const double hi[3], double slack) {
  PotentialRange range;
  const auto count = static_cast<int32_t>(layout.cells.size());
  for (int32_t c = 0; c < count; c = layout.cells[static_cast<size_t>(c)].next)
    Add(range, CellRange(layout, c, lo, hi, slack));
  return {range.low * (1.0 - 1e-6), range.high * (1.0 + 1e-6)};
}

BorderBoundGrid::BorderBoundGrid(const Point3& cubeMin, float cubeEdge)
    : origin_{cubeMin.x, cubeMin.y, cubeMin.z},
      boundCells_{kCellsPerEdge, static_cast<double>(cubeEdge) / kCellsPerEdge,
                  1.0 / (static_cast<double>(cubeEdge) / kCellsPerEdge)},
      rangeCells_{kRangeCellsPerEdge, static_cast<double>(cubeEdge) / kRangeCellsPerEdge,
                  1.0 / (static_cast<double>(cubeEdge) / kRangeCellsPerEdge)},
      // The squared distances of the query's terms stray from the exact ones by far less than a
      // millionth of the squared extent of what they span (the cube's diagonal at most).
      slack_(1e-9 * static_cast<double>(cubeEdge) * cubeEdge),
      rangeDistance_(kNoDistance) {
  auto cubed = [](size_t n) { return n * n * n; };
  bits_.reset(static_cast<uint32_t*>(std::calloc(cubed(kCellsPerEdge), sizeof(uint32_t))));
  ranges_.reset(static_cast<uint64_t*>(std::calloc(cubed(kRangeCellsPerEdge), sizeof(uint64_t))));
  if (!bits_ || !ranges_) throw std::bad_alloc();
}

BorderBoundGrid::~BorderBoundGrid() = default;

void BorderBoundGrid::FreeBits::operator()(uint32_t* bits) const { std::free(bits); }
void BorderBoundGrid::FreeRanges::operator()(uint64_t* ranges) const { std::free(ranges); }

// The index of q's cell of a grid; false outside the grid (or for a point that is not a
// number).
bool BorderBoundGrid::CellOf(const Cells& cells, const double at[3], size_t& cell) const {
  const auto perEdge = static_cast<size_t>(cells.perEdge);
  size_t index[3];
  for (int k = 0; k < 3; ++k) {
    const double position = (at[k] - origin_[k]) * cells.inverseEdge;
    if (!(position >= 0.0 && position < cells.perEdge)) return false;
    index[k] = static_cast<size_t>(position);  // position >= 0: truncation is the floor
  }
  cell = (index[2] * perEdge + index[1]) * perEdge + index[0];
  return true;
}

// The cell grown by a thousandth of its edge, so that it surely holds every point whose
// coordinates round into it.
void BorderBoundGrid::CellRegion(const Cells& cells, size_t cell, double lo[3],
                                 double hi[3]) const {
  const auto perEdge = static_cast<size_t>(cells.perEdge);
  const size_t index[3] = {cell % perEdge, cell / perEdge % perEdge, cell / perEdge / perEdge};
  const double margin = 1e-3 * cells.edge;
  for (int k = 0; k < 3; ++k) {
    lo[k] = origin_[k] + static_cast<double>(index[k]) * cells.edge - margin;
    hi[k] = origin_[k] + static_cast<double>(index[k] + 1) * cells.edge + margin;
  }
}

float BorderBoundGrid::Bound(const BorderFieldLayout& layout, const Point3& q,
                             double stopAbove) const {
  const double at[3] = {q.x, q.y, q.z};
  size_t cell;
  // Outside the grid: the point's own bound.
  if (!CellOf(boundCells_, at, cell))
    return RoundUpToFloat(BorderPotentialBound(layout, at, at, stopAbove));
  std::atomic_ref<uint32_t> slot(bits_[cell]);
  uint32_t bits = slot.load(std::memory_order_relaxed);
  if (bits == 0) {
    // Threads that meet here work out the same bits.
    double lo[3], hi[3];
    CellRegion(boundCells_, cell, lo, hi);
    bits = std::bit_cast<uint32_t>(RoundUpToFloat(BorderPotentialBound(layout, lo, hi, stopAbove)));
    slot.store(bits, std::memory_order_relaxed);
  }
  return std::bit_cast<float>(bits);
}

bool BorderBoundGrid::BorderValueRange(const BorderFieldLayout& layout, const Point3& q,
                                       float borderDistance, float& xLow, float& xHigh) const {
  // A cell's range costs about as much as a few exact sums, so it is worked out only once the
  // cell has seen that many queries: computations too small to reach a cell often (previews)
  // do not pay for it. Until then the slot counts the queries.
  constexpr uint64_t kQueriesBeforeRange = 8;
  constexpr uint64_t kWorkedOut = uint64_t{1} << 63;
  const auto distance = std::bit_cast<uint32_t>(borderDistance);
  uint32_t served = rangeDistance_.load(std::memory_order_relaxed);
  if (served != distance) {
    // The first distance asked for is served; another thread may have set the same one.
    if (served != kNoDistance ||
        (!rangeDistance_.compare_exchange_strong(served, distance, std::memory_order_relaxed) &&
         served != distance))
      return false;
  }
  const double at[3] = {q.x, q.y, q.z};
  size_t cell;
  if (!CellOf(rangeCells_, at, cell)) return false;
  std::atomic_ref<uint64_t> slot(ranges_[cell]);
  uint64_t value = slot.load(std::memory_order_relaxed);
  if (!(value & kWorkedOut)) {
    if (value + 1 < kQueriesBeforeRange) {
      // A count lost to another thread's update only delays the range.
      slot.compare_exchange_strong(value, value + 1, std::memory_order_relaxed);
      return false;
    }
    // Threads that meet here work out the same bits. The potential's float lies between the
    // ends rounded outwards, and x falls as the potential grows.
    double lo[3], hi[3];
    CellRegion(rangeCells_, cell, lo, hi);
    const PotentialRange range = BorderPotentialRange(layout, lo, hi, slack_);
    const float low = BorderValue(RoundUpToFloat(range.high), borderDistance);
    const float high = BorderValue(RoundDownToFloat(range.low), borderDistance);
    value = kWorkedOut | uint64_t{std::bit_cast<uint32_t>(high)} << 32 |
            std::bit_cast<uint32_t>(low);
    slot.store(value, std::memory_order_relaxed);
  }
  xLow = std::bit_cast<float>(static_cast<uint32_t>(value));
  xHigh = std::bit_cast<float>(static_cast<uint32_t>(value >> 32 & 0x7fffffffu));
  return true;
}

// x is exactly 1 when the potential's float a is at most 2 / borderDistance^2: then
// sqrt(2 / a) / borderDistance >= 1 in float too. The bound proves the potential at most
// (1 - 1e-3) * 2 / borderDistance^2, a margin far above the rounding of the potential's sum, of
// its conversion to float and of the float operations (each within a few parts in 10^7).
bool IsBeyondBorderBand(const BorderFieldLayout& layout, const BorderBoundGrid& grid,
                        const Point3& q, float borderDistance) {
  // Without a positive distance x is 1 whatever the potential.
  if (!(borderDistance > 0.0f)) return true;
  const double distance = borderDistance;
  const double limit = (1.0 - 1e-3) * 2.0 / (distance * distance);
  return static_cast<double>(grid.Bound(layout, q, limit)) <= limit;
}

}  // namespace verrandor
