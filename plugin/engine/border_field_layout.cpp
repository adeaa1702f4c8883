#include "engine/border_field_layout.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/border_field.h"

namespace verrandor {
namespace {

void AddPieces(const BorderFieldNode& leaf, BorderFieldLayout& layout) {
  for (const BorderSegment& piece : leaf.segments) {
    layout.startX.push_back(piece.start.x);
    layout.startY.push_back(piece.start.y);
    layout.startZ.push_back(piece.start.z);
    layout.directionX.push_back(piece.direction.x);
    layout.directionY.push_back(piece.direction.y);
    layout.directionZ.push_back(piece.direction.z);
    layout.length.push_back(piece.length);
  }
}

void GrowBox(BorderFieldLayout::BoundCell& bound, const double lo[3], const double hi[3]) {
  for (int k = 0; k < 3; ++k) {
    bound.lo[k] = std::min(bound.lo[k], lo[k]);
    bound.hi[k] = std::max(bound.hi[k], hi[k]);
  }
}

// The box around a leaf's pieces: their ends as stored, and the far end as a query's terms
// reach it (start + direction * length, a rounding away from the stored end).
void BoxPieces(const BorderFieldNode& leaf, BorderFieldLayout::BoundCell& bound) {
  for (const BorderSegment& piece : leaf.segments) {
    const Point3 reach = piece.start + piece.direction * piece.length;
    for (const Point3& p : {piece.start, piece.end, reach}) {
      const double at[3] = {p.x, p.y, p.z};
      GrowBox(bound, at, at);
    }
  }
}

// Appends the cell and its subtree in depth-first order, leaving out what adds nothing: leaves
// without pieces and inner cells without length (a query returns from those at once).
void LayOutCell(const BorderFieldNode& node, BorderFieldLayout& layout) {
  if (node.IsLeaf() ? node.segments.empty() : node.totalLength == 0.0f) return;
  const auto index = static_cast<int32_t>(layout.cells.size());
  BorderFieldLayout::BoundCell& bound = layout.boundCells.emplace_back();
  for (int k = 0; k < 3; ++k) {
    bound.lo[k] = std::numeric_limits<double>::infinity();
    bound.hi[k] = -std::numeric_limits<double>::infinity();
  }
  bound.length = node.totalLength;
  bound.leaf = node.IsLeaf();
  BorderFieldLayout::Cell& cell = layout.cells.emplace_back();
  cell.centre[0] = node.centre.x;
  cell.centre[1] = node.centre.y;
  cell.centre[2] = node.centre.z;
  cell.farSquared = 9.0 * static_cast<double>(node.halfEdgeSquared);
  cell.source[0] = node.sourcePoint.x;
  cell.source[1] = node.sourcePoint.y;
  cell.source[2] = node.sourcePoint.z;
  cell.length = node.totalLength;
  cell.firstPiece = cell.endPiece = -1;
  const auto at = static_cast<size_t>(index);
  if (node.IsLeaf()) {
    cell.firstPiece = static_cast<int32_t>(layout.length.size());
    AddPieces(node, layout);
    cell.endPiece = static_cast<int32_t>(layout.length.size());
    BoxPieces(node, layout.boundCells[at]);
    double pieces = 0.0;
    for (auto i = static_cast<size_t>(cell.firstPiece); i < static_cast<size_t>(cell.endPiece); ++i)
      pieces += layout.length[i];
    layout.boundCells[at].lengthLow = layout.boundCells[at].lengthHigh = pieces;
  } else {
    const auto firstChild = layout.cells.size();
    for (const auto& child : node.children) LayOutCell(*child, layout);
    // Rounding makes a cell's length and the lengths of its children's pieces differ a little:
    // a query may take either.
    BorderFieldLayout::BoundCell& box = layout.boundCells[at];
    double low = 0.0, high = 0.0;
    for (size_t c = firstChild; c < layout.cells.size();
         c = static_cast<size_t>(layout.boundCells[c].next)) {
      GrowBox(box, layout.boundCells[c].lo, layout.boundCells[c].hi);
      low += layout.boundCells[c].lengthLow;
      high += layout.boundCells[c].lengthHigh;
    }
    box.lengthLow = std::min(low, box.length);
    box.lengthHigh = std::max(high, box.length);
  }
  const auto next = static_cast<int32_t>(layout.cells.size());
  layout.cells[at].next = layout.boundCells[at].next = next;
}

// Grows every bound box by the padding: a hundred times the rounding of a float coordinate of
// the field's size, far more than the ends of pieces, the centres of cells' pieces and the
// points their terms integrate over can stray from the boxes the stored ends span.
void PadBoundBoxes(const BorderFieldNode& root, BorderFieldLayout& layout) {
  double size = 0.0;
  for (int k = 0; k < 3; ++k)
    size = std::max({size, std::abs(static_cast<double>(root.box.pmin[k])),
                     std::abs(static_cast<double>(root.box.pmax[k]))});
  layout.padding = 1e-5 * size;
  for (BorderFieldLayout::BoundCell& bound : layout.boundCells) {
    double diagonalSquared = 0.0;
    for (int k = 0; k < 3; ++k) {
      bound.lo[k] -= layout.padding;
      bound.hi[k] += layout.padding;
      diagonalSquared += (bound.hi[k] - bound.lo[k]) * (bound.hi[k] - bound.lo[k]);
    }
    bound.diagonalSquared = diagonalSquared;
  }
}

// The kTermLanes pieces at i: their terms into terms[at ..], with the very operations of
// PieceTerm, four lanes at a time. Both of PieceTerm's branches are computed only when lanes
// take each; lanes then pick theirs. Without kVector only the potentials are computed (the
// same bits) and the vector terms are left as they were.
template <bool kVector>
__attribute__((target("avx"))) void FourPieceTerms(const BorderFieldLayout& layout, size_t i,
                                                   const double q[3], double* potentialOut,
                                                   double* const vectorOut[3]) {
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0), three = _mm256_set1_pd(3.0);
  const __m256d minusZero = _mm256_set1_pd(-0.0);
  const __m256d d[3] = {_mm256_loadu_pd(&layout.directionX[i]),
                        _mm256_loadu_pd(&layout.directionY[i]),
                        _mm256_loadu_pd(&layout.directionZ[i])};
  const __m256d qa[3] = {_mm256_sub_pd(_mm256_set1_pd(q[0]), _mm256_loadu_pd(&layout.startX[i])),
                         _mm256_sub_pd(_mm256_set1_pd(q[1]), _mm256_loadu_pd(&layout.startY[i])),
                         _mm256_sub_pd(_mm256_set1_pd(q[2]), _mm256_loadu_pd(&layout.startZ[i]))};
  const __m256d length = _mm256_loadu_pd(&layout.length[i]);
  const __m256d f =
      _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(d[0], qa[0]), _mm256_mul_pd(d[1], qa[1])),
                    _mm256_mul_pd(d[2], qa[2]));
  __m256d perp[3];
  for (int k = 0; k < 3; ++k) perp[k] = _mm256_sub_pd(qa[k], _mm256_mul_pd(d[k], f));
  const __m256d o2 =
      _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(perp[0], perp[0]), _mm256_mul_pd(perp[1], perp[1])),
                    _mm256_mul_pd(perp[2], perp[2]));
  const __m256d uA = _mm256_xor_pd(f, minusZero), uB = _mm256_sub_pd(length, f);
  const __m256d rA = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(uA, uA), o2));
  const __m256d rB = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(uB, uB), o2));

  const __m256d footOn =
      _mm256_and_pd(_mm256_cmp_pd(uA, zero, _CMP_LE_OQ), _mm256_cmp_pd(uB, zero, _CMP_GE_OQ));
  const int lanesOn = _mm256_movemask_pd(footOn);
  __m256d potential = zero, across = zero;
  if (lanesOn != 0xF) {
    const __m256d rArB = _mm256_mul_pd(rA, rB);
    potential = _mm256_div_pd(
        _mm256_mul_pd(length, _mm256_add_pd(uA, uB)),
        _mm256_mul_pd(rArB, _mm256_add_pd(_mm256_mul_pd(uB, rA), _mm256_mul_pd(uA, rB))));
    if constexpr (kVector) {
      const __m256d inverses = _mm256_add_pd(_mm256_div_pd(one, _mm256_mul_pd(rA, rA)),
                                             _mm256_div_pd(one, _mm256_mul_pd(rB, rB)));
      const __m256d ratio =
          _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(rA, rA), _mm256_mul_pd(uB, uB)),
                        _mm256_mul_pd(rArB, _mm256_add_pd(rArB, _mm256_mul_pd(uA, uB))));
      across = _mm256_div_pd(_mm256_mul_pd(potential, _mm256_add_pd(inverses, ratio)), three);
    }
  }
  __m256d onZero = zero;
  if (lanesOn != 0) {
    const __m256d tA = _mm256_div_pd(uA, rA), tB = _mm256_div_pd(uB, rB);
    const __m256d dt = _mm256_sub_pd(tB, tA);
    potential = _mm256_blendv_pd(potential, _mm256_div_pd(dt, o2), footOn);
    if constexpr (kVector) {
      const __m256d cubes = _mm256_sub_pd(_mm256_mul_pd(_mm256_mul_pd(tB, tB), tB),
                                          _mm256_mul_pd(_mm256_mul_pd(tA, tA), tA));
      across = _mm256_blendv_pd(
          across,
          _mm256_div_pd(_mm256_sub_pd(dt, _mm256_div_pd(cubes, three)), _mm256_mul_pd(o2, o2)),
          footOn);
    }
    onZero = _mm256_and_pd(footOn, _mm256_cmp_pd(o2, zero, _CMP_EQ_OQ));
    potential = _mm256_blendv_pd(potential, _mm256_set1_pd(std::numeric_limits<double>::infinity()),
                                 onZero);
  }
  _mm256_storeu_pd(potentialOut, potential);
  if constexpr (kVector) {
    const __m256d along =
        _mm256_div_pd(_mm256_sub_pd(_mm256_div_pd(one, _mm256_mul_pd(_mm256_mul_pd(rB, rB), rB)),
                                    _mm256_div_pd(one, _mm256_mul_pd(_mm256_mul_pd(rA, rA), rA))),
                      three);
    for (int k = 0; k < 3; ++k) {
      const __m256d term =
          _mm256_add_pd(_mm256_mul_pd(perp[k], across), _mm256_mul_pd(d[k], along));
      _mm256_storeu_pd(vectorOut[k], _mm256_blendv_pd(term, minusZero, onZero));
    }
  }
}

// The point-source terms of the listed far cells i .. i + 3, with the operations of
// PointSourceTerm, into their slots (only the first `lanes` are real).
__attribute__((target("avx"))) void FourPointSourceTerms(BorderFieldTerms& terms, int i,
                                                         int lanes) {
  const __m256d dx = _mm256_loadu_pd(&terms.sourceDelta[0][i]);
  const __m256d dy = _mm256_loadu_pd(&terms.sourceDelta[1][i]);
  const __m256d dz = _mm256_loadu_pd(&terms.sourceDelta[2][i]);
  const __m256d dist2 = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)),
                                      _mm256_mul_pd(dz, dz));
  const __m256d strength = _mm256_div_pd(_mm256_loadu_pd(&terms.sourceLength[i]),
                                         _mm256_mul_pd(dist2, _mm256_sqrt_pd(dist2)));
  alignas(32) double potential[kTermLanes], vector[3][kTermLanes];
  _mm256_store_pd(potential, strength);
  _mm256_store_pd(vector[0], _mm256_div_pd(_mm256_mul_pd(dx, strength), dist2));
  _mm256_store_pd(vector[1], _mm256_div_pd(_mm256_mul_pd(dy, strength), dist2));
  _mm256_store_pd(vector[2], _mm256_div_pd(_mm256_mul_pd(dz, strength), dist2));
  for (int lane = 0; lane < lanes; ++lane) {
    const int slot = terms.sourceSlot[i + lane];
    terms.potential[slot] = potential[lane];
    for (int k = 0; k < 3; ++k) terms.vector[k][slot] = vector[k][lane];
  }
}

// The loop of AddPiecePotentials where the processor computes four pieces at a time (the four
// lanes' terms inlined into it).
__attribute__((target("avx"))) double AddPiecePotentialsFourAtATime(const BorderFieldLayout& layout,
                                                                    int32_t first, int32_t end,
                                                                    const double q[3], double sum) {
  double* const noVector[3] = {nullptr, nullptr, nullptr};
  for (int32_t i = first; i < end; i += kTermLanes) {
    alignas(32) double potential[kTermLanes];
    FourPieceTerms<false>(layout, static_cast<size_t>(i), q, potential, noVector);
    const int lanes = std::min(kTermLanes, end - i);
    for (int lane = 0; lane < lanes; ++lane) sum += potential[lane];
  }
  return sum;
}

// A query of the potential alone: each term is added as soon as it is computed; with
// kFourLanes a leaf's pieces four at a time.
template <bool kFourLanes>
struct PotentialSum {
  const BorderFieldLayout& layout;
  const double* q;
  double sum;

  void Pieces(int32_t first, int32_t end) {
    if constexpr (kFourLanes) {
      sum = AddPiecePotentialsFourAtATime(layout, first, end, q, sum);
    } else {
      for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
        const double start[3] = {layout.startX[i], layout.startY[i], layout.startZ[i]};
        const double direction[3] = {layout.directionX[i], layout.directionY[i],
                                     layout.directionZ[i]};
        sum += PieceTerm(start, direction, layout.length[i], q).potential;
      }
    }
  }
  // The potential of the point-source term (FillPointSourceTermsOneByOne).
  void FarCell(const BorderFieldLayout::Cell& cell) {
    const double dx = q[0] - cell.source[0], dy = q[1] - cell.source[1], dz = q[2] - cell.source[2];
    const double dist2 = dx * dx + dy * dy + dz * dz;
    sum += cell.length / (dist2 * std::sqrt(dist2));
  }
};

__attribute__((target("avx"))) double AddBorderPotentialFourAtATime(const BorderFieldLayout& layout,
                                                                    const double q[3], double sum) {
  PotentialSum<true> visit{layout, q, sum};
  WalkBorderField(layout, q, visit);
  return visit.sum;
}

bool HasAvx() {
  static const bool avx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return avx;
}

}  // namespace

BorderFieldLayout LayOutBorderField(const BorderFieldNode& root) {
  BorderFieldLayout layout;
  LayOutCell(root, layout);
  PadBoundBoxes(root, layout);
  for (int k = 1; k < kTermLanes; ++k) {
    for (auto* values : {&layout.startX, &layout.startY, &layout.startZ, &layout.directionX,
                         &layout.directionY, &layout.directionZ, &layout.length})
      values->push_back(0.0);
  }
  return layout;
}

// With Q's foot on the piece's line at f = d . (Q - A), the perpendicular offset
// perp = (Q - A) - d f of length o, and the piece's ends at u = -f (A) and u = L - f (B) along
// the line, the point X(u) has r = sqrt(u^2 + o^2) and Q - X = perp - d u. Integrating over u
// (t = u / r is the sine of the angle seen from Q):
//   potential:  integral du / r^3        = [t]/o^2
//   across:     perp * integral du / r^5 = perp * [t - t^3/3] / o^4
//   along:     -d * integral u du / r^5  = d * [1 / (3 r^3)] = d * (1/rB^3 - 1/rA^3) / 3
// The term along the piece points away from the nearer end, like the (Q - centre) of the
// point-source term the octree uses for far cells, so the two agree where the octree switches.
//
// When both ends lie on the same side of Q's foot, t at both ends nears +-1 as o shrinks and the
// differences [t] and [t - t^3/3] cancel; they are rewritten without the cancellation, which
// also gives their finite limits on the line beyond the piece (o = 0):
//   [t]                 = L (uA + uB) / (rA rB (uB rA + uA rB))                       = K o^2
//   [t - t^3/3] / o^4   = K (1/rA^2 + 1/rB^2 + (rA^2 + uB^2) / (rA rB (rA rB + uA uB))) / 3
FieldTerm PieceTerm(const double start[3], const double direction[3], double length,
                    const double q[3]) {
  const double* d = direction;
  const double qa[3] = {q[0] - start[0], q[1] - start[1], q[2] - start[2]};
  const double f = d[0] * qa[0] + d[1] * qa[1] + d[2] * qa[2];
  const double perp[3] = {qa[0] - d[0] * f, qa[1] - d[1] * f, qa[2] - d[2] * f};
  const double o2 = perp[0] * perp[0] + perp[1] * perp[1] + perp[2] * perp[2];
  const double uA = -f, uB = length - f;
  const double rA = std::sqrt(uA * uA + o2), rB = std::sqrt(uB * uB + o2);

  double potential, across;
  if (uA <= 0.0 && uB >= 0.0) {
    // Q's foot lies on the piece: both ends are on different sides, no cancellation.
    if (o2 == 0.0)
      return {std::numeric_limits<double>::infinity(), {-0.0, -0.0, -0.0}};  // Q on the border
    const double tA = uA / rA, tB = uB / rB;
    potential = (tB - tA) / o2;
    across = ((tB - tA) - (tB * tB * tB - tA * tA * tA) / 3.0) / (o2 * o2);
  } else {
    potential = length * (uA + uB) / (rA * rB * (uB * rA + uA * rB));
    across = potential *
             (1.0 / (rA * rA) + 1.0 / (rB * rB) +
              (rA * rA + uB * uB) / (rA * rB * (rA * rB + uA * uB))) /
             3.0;
  }
  const double along = (1.0 / (rB * rB * rB) - 1.0 / (rA * rA * rA)) / 3.0;
  FieldTerm term{potential, {}};
  for (int i = 0; i < 3; ++i) term.vector[i] = perp[i] * across + d[i] * along;
  return term;
}

void AppendPieceTermsOneByOne(const BorderFieldLayout& layout, int32_t first, int32_t end,
                              const double q[3], BorderFieldTerms& terms) {
  for (auto i = static_cast<size_t>(first); i < static_cast<size_t>(end); ++i) {
    const double start[3] = {layout.startX[i], layout.startY[i], layout.startZ[i]};
    const double direction[3] = {layout.directionX[i], layout.directionY[i], layout.directionZ[i]};
    const FieldTerm term = PieceTerm(start, direction, layout.length[i], q);
    terms.potential[terms.count] = term.potential;
    for (int k = 0; k < 3; ++k) terms.vector[k][terms.count] = term.vector[k];
    ++terms.count;
  }
}

void AppendPointSource(const double delta[3], double length, BorderFieldTerms& terms) {
  const int i = terms.sourceCount++;
  terms.sourceSlot[i] = terms.count++;
  for (int k = 0; k < 3; ++k) terms.sourceDelta[k][i] = delta[k];
  terms.sourceLength[i] = length;
}

// A far cell seen from q as a point source: the potential length / dist^3 and the vector
// delta * length / dist^5.
void FillPointSourceTermsOneByOne(BorderFieldTerms& terms) {
  for (int i = 0; i < terms.sourceCount; ++i) {
    const double dx = terms.sourceDelta[0][i], dy = terms.sourceDelta[1][i],
                 dz = terms.sourceDelta[2][i];
    const double dist2 = dx * dx + dy * dy + dz * dz;
    const double strength = terms.sourceLength[i] / (dist2 * std::sqrt(dist2));
    const int slot = terms.sourceSlot[i];
    terms.potential[slot] = strength;
    terms.vector[0][slot] = dx * strength / dist2;
    terms.vector[1][slot] = dy * strength / dist2;
    terms.vector[2][slot] = dz * strength / dist2;
  }
  terms.sourceCount = 0;
}

void FillPointSourceTerms(BorderFieldTerms& terms) {
  if (!HasAvx()) {
    FillPointSourceTermsOneByOne(terms);
    return;
  }
  // Lanes past the last source compute from a harmless unit distance; nothing keeps them.
  for (int i = terms.sourceCount; i % kTermLanes != 0; ++i) {
    for (int k = 0; k < 3; ++k) terms.sourceDelta[k][i] = 1.0;
    terms.sourceLength[i] = 0.0;
  }
  for (int i = 0; i < terms.sourceCount; i += kTermLanes)
    FourPointSourceTerms(terms, i, std::min(kTermLanes, terms.sourceCount - i));
  terms.sourceCount = 0;
}

void AppendPieceTerms(const BorderFieldLayout& layout, int32_t first, int32_t end,
                      const double q[3], BorderFieldTerms& terms) {
  if (!HasAvx()) {
    AppendPieceTermsOneByOne(layout, first, end, q, terms);
    return;
  }
  for (int32_t i = first; i < end; i += kTermLanes) {
    const int at = terms.count + (i - first);
    double* const vector[3] = {&terms.vector[0][at], &terms.vector[1][at], &terms.vector[2][at]};
    FourPieceTerms<true>(layout, static_cast<size_t>(i), q, &terms.potential[at], vector);
  }
  terms.count += end - first;
}

double AddBorderPotential(const BorderFieldLayout& layout, const double q[3], double sum) {
  if (HasAvx()) return AddBorderPotentialFourAtATime(layout, q, sum);
  PotentialSum<false> visit{layout, q, sum};
  WalkBorderField(layout, q, visit);
  return visit.sum;
}

}  // namespace verrandor
