#pragma once
// The lattices of the regular pattern. Cells are laid out in rows and columns of a given cell
// size; a lattice keeps some of the cells, and each kept cell holds one point, shifted by a
// jitter that depends only on the cell and the seed.
#include <cstdint>

#include "host/point3.h"

namespace verrandor {

enum LatticeType : int32_t {
  kLatticeSquare = 0,
  kLatticeTriangular = 1,
  kLatticeHoneycomb = 2,
};

// Cell width and height in lattice units: (1, 1) for the square lattice, (sqrt(3) / 2, 1 / 2)
// for the other two, so that their kept cells lie one unit apart.
Point2 LatticeCellSize(int32_t latticeType);

// Whether the lattice keeps cell (x, y). Triangular: cells with x + y even. Honeycomb: the
// triangular cells less one third of them.
bool LatticeKeepsCell(int32_t x, int32_t y, int32_t latticeType);

// A random offset inside the unit disc for cell (cx, cy), from a generator of its own: the same
// for the same cell and seed in every computation and on every thread.
Point2 CellJitter(int32_t cx, int32_t cy, int32_t seed);

}  // namespace verrandor
