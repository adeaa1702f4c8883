#pragma once
// The voxel grid a paint source's collision spheres are made from: cells marked occupied by
// the source's surface samples, closed inside, thinned toward the densest part, then covered
// by spheres (cells already covered are marked used).
#include <cstdint>
#include <vector>

#include "host/point3.h"

namespace verrandor {

struct SphereVoxelGrid {
  int nx = 1, ny = 1, nz = 1;
  Point3 origin;  // the grid's lower corner
  Point3 extent;  // its size along x, y and z
  // nx * ny * nz cells each, cell (x, y, z) at x + nx * (y + ny * z); non-zero when set.
  std::vector<int32_t> occupied;
  std::vector<int32_t> used;

  // Sizes both grids to nx * ny * nz cells, all 0.
  void Allocate();
  int Index(int x, int y, int z) const { return x + nx * (y + ny * z); }
  bool Occupied(int x, int y, int z) const { return occupied[Index(x, y, z)] != 0; }
  // The cell a point falls in, clamped to the grid.
  void MarkPointOccupied(const Point3& p);
};

// Whether a cell is occupied or enclosed: more than 13 of the 26 directions from it meet an
// occupied cell before leaving the grid.
int IsInteriorVoxel(const SphereVoxelGrid& grid, int x, int y, int z);
// Marks every interior cell occupied, all judged on the grid as it was before the pass.
void FillInteriorVoxels(SphereVoxelGrid& grid);
// Clears the occupied cells with the sparsest surroundings: each cell's density is the sum
// over occupied cells of 1 / squared cell distance (4 for itself); cells below
// (1 - rate) max + rate min (over the occupied cells) are cleared. rate 1 clears nothing.
void ThinVoxels(SphereVoxelGrid& grid, float rate);

// The 2 x 2 x 2 block with its lowest cell at (x, y, z).
bool BlockFullyOccupied(const SphereVoxelGrid& grid, int x, int y, int z);
int CountFreeInBlock(const SphereVoxelGrid& grid, int x, int y, int z);
void MarkBlockUsed(SphereVoxelGrid& grid, int x, int y, int z);

}  // namespace verrandor
