#include "paint/sphere_voxel_grid.h"

namespace verrandor {
namespace {

// The cell index along one axis of a coordinate, clamped to the n cells of that axis.
int CellAlong(int n, float coordinate, float origin, float extent) {
  const float cell = (static_cast<float>(n) - 0.01f) * (coordinate - origin) / extent;
  if (!(cell >= 0.0f)) return 0;
  if (!(cell < static_cast<float>(n))) return n - 1;
  return static_cast<int>(cell);
}

// Whether a walk from the cell along (dx, dy, dz) meets an occupied cell inside the grid.
bool DirectionMeetsOccupied(const SphereVoxelGrid& grid, int x, int y, int z, int dx, int dy, int dz) {
  for (x += dx, y += dy, z += dz; x >= 0 && x < grid.nx && y >= 0 && y < grid.ny && z >= 0 && z < grid.nz;
       x += dx, y += dy, z += dz)
    if (grid.Occupied(x, y, z)) return true;
  return false;
}

}  // namespace

void SphereVoxelGrid::Allocate() {
  const auto cells = static_cast<std::size_t>(nx) * ny * nz;
  occupied.assign(cells, 0);
  used.assign(cells, 0);
}

void SphereVoxelGrid::MarkPointOccupied(const Point3& p) {
  const int x = CellAlong(nx, p.x, origin.x, extent.x);
  const int y = CellAlong(ny, p.y, origin.y, extent.y);
  const int z = CellAlong(nz, p.z, origin.z, extent.z);
  occupied[Index(x, y, z)] = 1;
}

int IsInteriorVoxel(const SphereVoxelGrid& grid, int x, int y, int z) {
  if (grid.Occupied(x, y, z)) return 1;
  int meeting = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz)
        if ((dx != 0 || dy != 0 || dz != 0) && DirectionMeetsOccupied(grid, x, y, z, dx, dy, dz)) ++meeting;
  return meeting > 13 ? 1 : 0;
}

void FillInteriorVoxels(SphereVoxelGrid& grid) {
  std::vector<int32_t> interior(grid.occupied.size(), 0);
  for (int x = 0; x < grid.nx; ++x)
    for (int y = 0; y < grid.ny; ++y)
      for (int z = 0; z < grid.nz; ++z) interior[grid.Index(x, y, z)] = IsInteriorVoxel(grid, x, y, z);
  for (std::size_t i = 0; i < interior.size(); ++i)
    if (interior[i]) grid.occupied[i] = 1;
}

void ThinVoxels(SphereVoxelGrid& grid, float rate) {
  // From rate 1 up the threshold is at most the smallest density: nothing would be cleared.
  if (rate >= 1.0f) return;
  struct Cell {
    int x, y, z, index;
  };
  std::vector<Cell> cells;
  for (int z = 0; z < grid.nz; ++z)
    for (int y = 0; y < grid.ny; ++y)
      for (int x = 0; x < grid.nx; ++x)
        if (grid.Occupied(x, y, z)) cells.push_back({x, y, z, grid.Index(x, y, z)});

  // The weight of an occupied cell at squared distance q, as a table over every q the grid has.
  const int maxDistance2 = (grid.nx - 1) * (grid.nx - 1) + (grid.ny - 1) * (grid.ny - 1) + (grid.nz - 1) * (grid.nz - 1);
  std::vector<float> weight(static_cast<std::size_t>(maxDistance2) + 1);
  weight[0] = 4.0f;
  for (int q = 1; q <= maxDistance2; ++q) weight[q] = 1.0f / static_cast<float>(q);

  // Only occupied cells can be cleared, so only their densities are needed. Each pair's weight
  // is looked up once and added to both cells; every density still sums its terms in cell
  // order.
  const std::size_t n = cells.size();
  std::vector<float> density(n, 0.0f);
  for (std::size_t t = 0; t < n; ++t) {
    float sum = density[t] + weight[0];
    for (std::size_t s = t + 1; s < n; ++s) {
      const int dx = cells[s].x - cells[t].x, dy = cells[s].y - cells[t].y, dz = cells[s].z - cells[t].z;
      const float w = weight[dx * dx + dy * dy + dz * dz];
      sum += w;
      density[s] += w;
    }
    density[t] = sum;
  }
  float pmin = 1e30f, pmax = 0.0f;
  for (float p : density) {
    pmin = p < pmin ? p : pmin;
    pmax = p > pmax ? p : pmax;
  }

  const float threshold = (1.0f - rate) * pmax + rate * pmin;
  for (std::size_t t = 0; t < n; ++t)
    if (density[t] < threshold) grid.occupied[cells[t].index] = 0;
}

bool BlockFullyOccupied(const SphereVoxelGrid& grid, int x, int y, int z) {
  for (int k = 0; k < 8; ++k)
    if (!grid.Occupied(x + (k & 1), y + ((k >> 1) & 1), z + ((k >> 2) & 1))) return false;
  return true;
}

int CountFreeInBlock(const SphereVoxelGrid& grid, int x, int y, int z) {
  int freeCells = 0;
  for (int k = 0; k < 8; ++k) freeCells += grid.used[grid.Index(x + (k & 1), y + ((k >> 1) & 1), z + ((k >> 2) & 1))] == 0;
  return freeCells;
}

void MarkBlockUsed(SphereVoxelGrid& grid, int x, int y, int z) {
  for (int k = 0; k < 8; ++k) grid.used[grid.Index(x + (k & 1), y + ((k >> 1) & 1), z + ((k >> 2) & 1))] = 1;
}

}  // namespace verrandor
