/*
 * Sizes the lattice cells, picks the kept ones by integer tests, and makes a cell's jitter from a
 * local generator seeded twice, first by column, then by a mix with row and seed.
 */
#include "engine/pattern_lattice.h"

#include "host/rand_generator.h"

namespace verrandor {

Point2 LatticeCellSize(int32_t latticeType) {
  if (latticeType == kLatticeSquare) return Point2(1.0f, 1.0f);
  return Point2(0.8660254f, 0.5f);
}

bool LatticeKeepsCell(int32_t x, int32_t y, int32_t latticeType) {
  if (latticeType == kLatticeSquare) return true;
  if (((x + y) & 1) != 0) return false;
  if (latticeType == kLatticeHoneycomb) {
    // The parity test leaves x and y both even or both odd, so even columns lose y = 4, 10 and odd
    // ones y = 1, 7.
    if ((x & 1) == 0 && (y + 2) % 6 == 0) return false;
    if ((x & 1) != 0 && (y + 5) % 6 == 0) return false;
  }
  return true;
}

Point2 CellJitter(int32_t cx, int32_t cy, int32_t seed) {
  RandGenerator random;
  random.srand(cx);
  random.rand();
  random.rand();
  const int r3 = random.rand();
  const int r4 = random.rand();
  // Unsigned arithmetic: r3 + cy wraps instead of overflowing.
  const uint32_t mixed = static_cast<uint32_t>(r4) ^
                         (static_cast<uint32_t>(r3) + static_cast<uint32_t>(cy)) ^
                         static_cast<uint32_t>(seed);
  random.srand(static_cast<int>(mixed));
  random.rand();
  random.rand();
  float a, b;
  // Pairs outside the disc are redrawn: (0.9, 0.9) sums to 1.62.
  do {
    a = 2.0f * random.Rand01() - 1.0f;
    b = 2.0f * random.Rand01() - 1.0f;
  } while (a * a + b * b > 1.0f);
  // The second draw is the u offset, the first the v offset.
  return Point2(b, a);
}

}  // namespace verrandor
