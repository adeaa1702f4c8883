#pragma once
// Upper bounds of the border field's potential, which prove a point lies beyond the border band
// without the exact sum.
//
// Every term a query adds is positive and at most (length of a cell's pieces) / d^3, d the
// distance from the query point to the box around those pieces: a piece's term integrates
// 1 / r^3 with r >= d over its length, and a far cell's point source lies among its pieces. So
// the sum over a cut through the octree of length / d^3 bounds the potential from above, as long
// as the cut opens no cell the query takes as one point source: that term can exceed what its
// children's boxes allow (the source lies between them). The walk opens a cell while its box is
// large against its distance and the query opens it at every point of the region; a cell the
// query takes as a point source everywhere is bounded by the distance to the source itself. It
// stops as soon as the bound passes what it has to prove.
#include <atomic>
#include <cstdint>
#include <memory>

#include "host/point3.h"

namespace verrandor {

struct BorderFieldLayout;

// The bound of the potential over the region lo .. hi (a point when lo = hi), or infinity when
// the region touches a box of pieces or the bound passes stopAbove.
double BorderPotentialBound(const BorderFieldLayout& layout, const double lo[3], const double hi[3],
                            double stopAbove);

// What a query at any point of a region can sum, bounded from below and from above.
struct PotentialRange {
  double low = 0.0;
  double high = 0.0;
};

// The range of the potential over the region lo .. hi, for every point of it, as the query sums
// it: every term is bounded by (its length) / d^3 between the nearest and the farthest distance d
// from the region to where the term's pieces or point source lie. The query's terms stray from
// these exact integrals by their rounding and by the float direction of a piece, which is not
// quite of unit length: `slack` is taken off and added to every squared distance for that, and
// both ends are widened by a millionth. high is infinite where the region meets a piece's box.
// Cells are opened down to pieces unless the query takes them as one point source at every point
// of the region or they are small against their distance.
PotentialRange BorderPotentialRange(const BorderFieldLayout& layout, const double lo[3],
                                    const double hi[3], double slack);

// Bounds over the cells of a grid laid over the octree's cube, each worked out the first time a
// query falls into its cell and kept for the next (any number of threads at once).
class BorderBoundGrid {
 public:
  BorderBoundGrid(const Point3& cubeMin, float cubeEdge);
  ~BorderBoundGrid();
  BorderBoundGrid(const BorderBoundGrid&) = delete;
  BorderBoundGrid& operator=(const BorderBoundGrid&) = delete;

  // A bound of the potential at q, or infinity when the bound of q's grid cell passes stopAbove
  // (kept as such: a later query with a higher stopAbove runs the exact sum). Points outside the
  // grid are bounded on their own.
  float Bound(const BorderFieldLayout& layout, const Point3& q, double stopAbove) const;

  // The range of the border value x (BorderValue, border_field.h) of the potential a query at q
  // sums, from q's grid cell: xLow <= x <= xHigh. A grid serves one Border_Distance, the first it
  // is asked with; false for any other, and outside the grid (or for a point that is not a
  // number).
  bool BorderValueRange(const BorderFieldLayout& layout, const Point3& q, float borderDistance,
                        float& xLow, float& xHigh) const;

  static constexpr int kCellsPerEdge = 64;
  // The ranges of x take a finer grid: they decide most where x changes fastest, near the
  // border, and a cell's range costs only about two exact sums.
  static constexpr int kRangeCellsPerEdge = 128;

 private:
  double origin_[3];
  // A grid's cells over the cube.
  struct Cells {
    int perEdge;
    double edge;
    double inverseEdge;
  };
  Cells boundCells_;
  Cells rangeCells_;
  // Each cell's bound as the bits of a float rounded up; 0 while not yet worked out. Zeroed pages
  // from calloc: cells no query reaches cost no memory.
  struct FreeBits {
    void operator()(uint32_t* bits) const;
  };
  std::unique_ptr<uint32_t[], FreeBits> bits_;
  // Each cell's range of x: the float bits of xHigh above those of xLow, with the top bit set
  // once worked out (x is never negative, so the sign bit of xHigh is free).
  struct FreeRanges {
    void operator()(uint64_t* ranges) const;
  };
  std::unique_ptr<uint64_t[], FreeRanges> ranges_;
  double slack_;  // for BorderPotentialRange: squared distances within the grid are far below
                  // the cube's edge squared

  mutable std::atomic<uint32_t> rangeDistance_;  // the bits of the Border_Distance of the ranges

  bool CellOf(const Cells& cells, const double at[3], size_t& cell) const;
  void CellRegion(const Cells& cells, size_t cell, double lo[3], double hi[3]) const;
};

// Whether the border value x = min(sqrt(2 / potential) / borderDistance, 1) is exactly 1 at q, as
// proven by a bound of the potential; false when the bound cannot tell (the exact sum decides).
bool IsBeyondBorderBand(const BorderFieldLayout& layout, const BorderBoundGrid& grid,
                        const Point3& q, float borderDistance);

}  // namespace verrandor
