#pragma once
// The border field's octree laid out for queries. A query walks the cells in depth-first order
// and adds one term per far cell and one per piece of every near leaf, in that order; the
// layout keeps exactly those cells and pieces in flat arrays, so that the walk is a loop over
// an array and the pieces of a leaf lie side by side, ready to be computed several at a time.
// Cells that add nothing (no piece inside) are left out.
#include <cstdint>
#include <vector>

#include "host/point3.h"

namespace verrandor {

struct BorderFieldNode;

struct BorderFieldLayout {
  struct Cell {
    double centre[3];
    double farSquared;  // 9 * halfEdgeSquared: beyond this squared distance, a point source
    double source[3];   // the point source's place
    double length;      // its strength
    int32_t next;       // the cell after this cell's subtree
    // A leaf's pieces: firstPiece .. endPiece - 1; an inner cell has none (both -1).
    int32_t firstPiece;
    int32_t endPiece;
    bool IsLeaf() const { return firstPiece >= 0; }
  };
  std::vector<Cell> cells;

  // What bounds a cell's share of the potential from above (border_field_bound.h), by the same
  // index as cells: the box around its pieces, grown by `padding` for the rounding of their
  // ends, its length, the box's diagonal squared and whether it is a leaf.
  struct BoundCell {
    double lo[3];
    double hi[3];
    double length;
    double diagonalSquared;
    // The least and the most length a query's terms for the cell's subtree can add up to (its
    // own length, its pieces' or any mix of its descendants').
    double lengthLow;
    double lengthHigh;
    int32_t next;
    bool leaf;
  };
  std::vector<BoundCell> boundCells;
  double padding = 0.0;

  // The pieces of the leaves in the order of the walk, coordinate by coordinate (in double, as
  // the terms use them), with kTermLanes - 1 zero-length pieces after the last, so that a group
  // of lanes never reads past the arrays.
  std::vector<double> startX, startY, startZ;
  std::vector<double> directionX, directionY, directionZ;
  std::vector<double> length;
};

// The terms of one query, buffered in the order they are added: the potential and the three
// components of the vector of each. The terms of far cells are filled in later, several at a
// time: until then their slots are listed with what they are computed from.
inline constexpr int kTermLanes = 4;
inline constexpr int kTermBlock = 256;
struct BorderFieldTerms {
  int count = 0;
  double potential[kTermBlock + kTermLanes];
  double vector[3][kTermBlock + kTermLanes];

  int sourceCount = 0;
  int sourceSlot[kTermBlock];
  double sourceDelta[3][kTermBlock + kTermLanes];  // q minus the point source
  double sourceLength[kTermBlock + kTermLanes];    // its strength
};

BorderFieldLayout LayOutBorderField(const BorderFieldNode& root);

// The field of one piece at q (everything in double): what AccumulateSegment adds. On the piece
// itself the potential is infinite and the vector term -0, which adds nothing.
struct FieldTerm {
  double potential;
  double vector[3];
};
FieldTerm PieceTerm(const double start[3], const double direction[3], double length,
                    const double q[3]);

// The terms of the pieces first .. end - 1 at q, appended to terms (which must have room for
// end - first + kTermLanes - 1 more). Each term is the one AccumulateSegment adds: the
// potential, and the vector term, which is -0 (adding it changes nothing) when q lies on the
// piece and the potential is infinite. Computed kTermLanes pieces at a time where the
// processor can; the values are the same either way.
void AppendPieceTerms(const BorderFieldLayout& layout, int32_t first, int32_t end,
                      const double q[3], BorderFieldTerms& terms);
// Takes a slot for the term of a far cell, a point source of the given strength at `delta` from
// q; FillPointSourceTerms computes it.
void AppendPointSource(const double delta[3], double length, BorderFieldTerms& terms);
// Fills the slots of the point sources taken so far (several at a time where the processor
// can; the values are the same either way) and lists none any more.
void FillPointSourceTerms(BorderFieldTerms& terms);
void FillPointSourceTermsOneByOne(BorderFieldTerms& terms);

inline bool IsFar(const BorderFieldLayout::Cell& cell, const double q[3]) {
  const double cx = q[0] - cell.centre[0];
  const double cy = q[1] - cell.centre[1];
  const double cz = q[2] - cell.centre[2];
  return cx * cx + cy * cy + cz * cz > cell.farSquared;
}

// The walk of a query over the cells in their order: visit.Pieces(first, end) for the pieces of
// every near leaf, visit.FarCell(cell) for every far cell (whose subtree it skips).
template <typename Visitor>
void WalkBorderField(const BorderFieldLayout& layout, const double q[3], Visitor& visit) {
  const auto cellCount = static_cast<int32_t>(layout.cells.size());
  for (int32_t c = 0; c < cellCount;) {
    const BorderFieldLayout::Cell& cell = layout.cells[static_cast<size_t>(c)];
    if (cell.IsLeaf()) {
      visit.Pieces(cell.firstPiece, cell.endPiece);
      ++c;
    } else if (IsFar(cell, q)) {
      visit.FarCell(cell);
      c = cell.next;
    } else {
      ++c;
    }
  }
}

// The potential alone at q added to sum, each term as soon as the walk meets it, with the very
// operations of the terms above and in their order; returns the new sum. The additions overlap
// with the computing of the terms that follow.
double AddBorderPotential(const BorderFieldLayout& layout, const double q[3], double sum);

// The same, one piece at a time.
void AppendPieceTermsOneByOne(const BorderFieldLayout& layout, int32_t first, int32_t end,
                              const double q[3], BorderFieldTerms& terms);

}  // namespace verrandor
