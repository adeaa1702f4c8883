#include "scatter/border_field_bound.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "scatter/border_field_layout.h"

namespace verrandor {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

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

// A near leaf's pieces one by one: each piece's term is at most its length over the cube of the
// distance to the box around it, grown by the layout's padding.
double PiecesBound(const BorderFieldLayout& layout, const BorderFieldLayout::Cell& leaf,
                   const double lo[3], const double hi[3]) {
  double bound = 0.0;
  for (auto i = static_cast<size_t>(leaf.firstPiece); i < static_cast<size_t>(leaf.endPiece);
       ++i) {
    const double start[3] = {layout.startX[i], layout.startY[i], layout.startZ[i]};
    const double direction[3] = {layout.directionX[i], layout.directionY[i], layout.directionZ[i]};
    double d2 = 0.0;
    for (int k = 0; k < 3; ++k) {
      const double reach = start[k] + direction[k] * layout.length[i];
      const double gap = Gap(lo[k], hi[k], std::min(start[k], reach) - layout.padding,
                             std::max(start[k], reach) + layout.padding);
      d2 += gap * gap;
    }
    if (!(d2 > 0.0)) return kInfinity;
    bound += layout.length[i] / (d2 * std::sqrt(d2));
  }
  return bound;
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

BorderBoundGrid::BorderBoundGrid(const Point3& cubeMin, float cubeEdge)
    : origin_{cubeMin.x, cubeMin.y, cubeMin.z},
      cellEdge_(static_cast<double>(cubeEdge) / kCellsPerEdge),
      inverseCellEdge_(1.0 / cellEdge_) {
  constexpr size_t cells = size_t{kCellsPerEdge} * kCellsPerEdge * kCellsPerEdge;
  bits_.reset(static_cast<uint32_t*>(std::calloc(cells, sizeof(uint32_t))));
  if (!bits_) throw std::bad_alloc();
}

BorderBoundGrid::~BorderBoundGrid() = default;

void BorderBoundGrid::FreeBits::operator()(uint32_t* bits) const { std::free(bits); }

float BorderBoundGrid::Bound(const BorderFieldLayout& layout, const Point3& q,
                             double stopAbove) const {
  const double at[3] = {q.x, q.y, q.z};
  int index[3];
  for (int k = 0; k < 3; ++k) {
    // Rounding may put a point next to a cell's face into the neighbour: the cell's bound
    // covers a margin around it.
    const double cell = (at[k] - origin_[k]) * inverseCellEdge_;
    if (!(cell >= 0.0 && cell < kCellsPerEdge)) {
      // Outside the grid (or not a number): the point's own bound.
      return RoundUpToFloat(BorderPotentialBound(layout, at, at, stopAbove));
    }
    index[k] = static_cast<int>(cell);  // cell >= 0: truncation is the floor
  }
  std::atomic_ref<uint32_t> slot(
      bits_[(static_cast<size_t>(index[2]) * kCellsPerEdge + static_cast<size_t>(index[1])) *
                kCellsPerEdge +
            static_cast<size_t>(index[0])]);
  uint32_t bits = slot.load(std::memory_order_relaxed);
  if (bits == 0) {
    // The grid cell grown by a thousandth of its edge, so that it surely holds every point whose
    // coordinates round into it. Threads that meet here work out the same bits.
    double lo[3], hi[3];
    const double margin = 1e-3 * cellEdge_;
    for (int k = 0; k < 3; ++k) {
      lo[k] = origin_[k] + index[k] * cellEdge_ - margin;
      hi[k] = origin_[k] + (index[k] + 1) * cellEdge_ + margin;
    }
    bits = std::bit_cast<uint32_t>(RoundUpToFloat(BorderPotentialBound(layout, lo, hi, stopAbove)));
    slot.store(bits, std::memory_order_relaxed);
  }
  return std::bit_cast<float>(bits);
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
