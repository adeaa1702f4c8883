#include "paint/sphere_set.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "host/box3.h"
#include "paint/sphere_voxel_grid.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

constexpr float kSqrt2 = 1.4142135f;

bool IsFinite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

Box3 SampleBounds(const SurfaceSample* samples) {
  Box3 bounds;
  for (int i = 0; i < kSurfaceSampleCount; ++i)
    if (IsFinite(samples[i].point)) bounds += samples[i].point;
  return bounds;
}

// A flat or thin object keeps at least 2 % of its larger extents in its small ones.
Point3 RaiseTinyExtents(Point3 size) {
  const float z0 = size.z;
  size.x = std::max(size.x, 0.02f * size.y);
  size.x = std::max(size.x, 0.02f * z0);
  size.y = std::max(size.y, 0.02f * size.x);
  size.y = std::max(size.y, 0.02f * z0);
  size.z = std::max(size.z, 0.02f * size.y);
  size.z = std::max(size.z, 0.02f * size.x);
  return size;
}

// About ten cells along the mean extent h. (Raised extents keep the count near 136 at most;
// the cap only guards the conversion.)
int VoxelCount(float extent, float h) {
  const float n = 10.0f * extent / h;
  if (!(n >= 1.0f)) return 1;
  return n < 10000.0f ? static_cast<int>(n) : 10000;
}

// Cell counts, cubic cells, and a grid extent that covers the samples' box on every axis,
// centred on the box.
SphereVoxelGrid LayOutVoxelGrid(const Point3& size, const Point3& centre, float& voxelSize) {
  SphereVoxelGrid grid;
  const float h = std::pow(size.x * size.y * size.z, 0.333333f);
  grid.nx = VoxelCount(size.x, h);
  grid.ny = VoxelCount(size.y, h);
  grid.nz = VoxelCount(size.z, h);
  const int counts[3] = {grid.nx, grid.ny, grid.nz};

  const int m = size.MaxComponent();
  const float v = size[m] / static_cast<float>(counts[m]);
  Point3 extent(static_cast<float>(grid.nx) * v, static_cast<float>(grid.ny) * v, static_cast<float>(grid.nz) * v);
  for (int axis = 0; axis < 3; ++axis)
    if (extent[axis] < size[axis]) extent = extent * (size[axis] / extent[axis]);

  const int widest = extent.MaxComponent();
  voxelSize = extent[widest] / static_cast<float>(counts[widest]);
  grid.extent = extent;
  grid.origin = centre - extent / 2.0f;
  return grid;
}

// The centre of cell (x, y, z) when half is 0.5, its upper corner when half is 1.
Point3 CellPoint(const SphereVoxelGrid& grid, int x, int y, int z, float half) {
  return grid.origin + Point3((static_cast<float>(x) + half) * grid.extent.x / static_cast<float>(grid.nx),
                              (static_cast<float>(y) + half) * grid.extent.y / static_cast<float>(grid.ny),
                              (static_cast<float>(z) + half) * grid.extent.z / static_cast<float>(grid.nz));
}

void AppendSphere(SphereSet& set, const Point3& centre, float radius) {
  if (set.count >= kMaxSetSpheres) return;  // never reached: a grid has fewer cells
  set.spheres[set.count++] = SphereSetEntry{centre, radius};
}

// Big spheres first: each over a 2 x 2 x 2 block of occupied cells, the blocks with most
// cells not yet covered first, down to blocks adding two new cells.
void AddBlockSpheres(SphereSet& set, SphereVoxelGrid& grid) {
  for (int j = 8; j >= 2; --j)
    for (int x = 0; x + 1 < grid.nx; ++x)
      for (int y = 0; y + 1 < grid.ny; ++y)
        for (int z = 0; z + 1 < grid.nz; ++z) {
          if (!BlockFullyOccupied(grid, x, y, z) || CountFreeInBlock(grid, x, y, z) != j) continue;
          MarkBlockUsed(grid, x, y, z);
          AppendSphere(set, CellPoint(grid, x, y, z, 1.0f), set.voxelSize * kSqrt2);
        }
}

// One small sphere for each occupied cell no block covers.
void AddSingleSpheres(SphereSet& set, const SphereVoxelGrid& grid) {
  for (int x = 0; x < grid.nx; ++x)
    for (int y = 0; y < grid.ny; ++y)
      for (int z = 0; z < grid.nz; ++z) {
        const int i = grid.Index(x, y, z);
        if (grid.occupied[i] && !grid.used[i])
          AppendSphere(set, CellPoint(grid, x, y, z, 0.5f), set.voxelSize * kSqrt2 * 0.5f);
      }
}

}  // namespace

void ClearSphereSet(SphereSet& set) {
  set.count = 0;
  set.voxelSize = 0.0f;
  set.boundRadius = 0.0f;
  set.boundCentre = Point3();
}

void BuildSphereSet(SphereSet& set, const SurfaceSample* samples) {
  set.count = 0;
  if (samples == nullptr) return;
  const Box3 bounds = SampleBounds(samples);
  if (bounds.IsEmpty()) return;
  const Point3 size = RaiseTinyExtents(bounds.Width());
  const float volume = size.x * size.y * size.z;
  if (!(volume > 0.0f) || !std::isfinite(volume)) return;

  try {
    SphereVoxelGrid grid = LayOutVoxelGrid(size, bounds.Center(), set.voxelSize);
    set.boundRadius = grid.extent.Length() / 2.0f;
    set.boundCentre = bounds.Center();
    grid.Allocate();
    for (int i = 0; i < kSurfaceSampleCount; ++i)
      if (IsFinite(samples[i].point)) grid.MarkPointOccupied(samples[i].point);

    // Twice, so the inside of a closed shell fills: the object collides by its volume.
    FillInteriorVoxels(grid);
    FillInteriorVoxels(grid);
    ThinVoxels(grid, set.collisionRate * 0.01f);

    AddBlockSpheres(set, grid);
    AddSingleSpheres(set, grid);
  } catch (const std::bad_alloc&) {
    set.count = 0;
    LogError(kErrorOutOfMemory);
  }
}

int SphereSetsOverlap(const SphereSet& a, const Matrix3& tmA, float scaleA, const SphereSet& b, const Matrix3& tmB,
                      float scaleB) {
  if (a.count <= 0 || b.count <= 0) return 0;
  // b's spheres placed once, not once per sphere of a.
  Point3 placedB[kMaxSetSpheres];
  float radiiB[kMaxSetSpheres];
  const int countA = std::min(a.count, kMaxSetSpheres);
  const int countB = std::min(b.count, kMaxSetSpheres);
  for (int j = 0; j < countB; ++j) {
    placedB[j] = b.spheres[j].centre * tmB;
    radiiB[j] = scaleB * b.spheres[j].radius;
  }
  for (int i = 0; i < countA; ++i) {
    const Point3 placedA = a.spheres[i].centre * tmA;
    const float radiusA = scaleA * a.spheres[i].radius;
    for (int j = 0; j < countB; ++j) {
      const float reach = radiusA + radiiB[j];
      if ((placedA - placedB[j]).LengthSquared() < reach * reach) return 1;
    }
  }
  return 0;
}

}  // namespace verrandor
