#pragma once
// The spheres of one collision resolution, filed for its overlap queries. Only generating
// spheres can remove others, so only they are filed: by radius class (the radii of a class lie
// within a factor of two) and, within a class, in a grid of cells over the scene's two widest
// axes. A sphere's query looks only at the classes whose spheres can be larger than it, and in
// each at the few cells within reach of it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/collision_set.h"
#include "host/point3.h"

namespace verrandor {

// Class k holds the radii in [2^(e - k), 2^(e - k + 1)), with 2^e the power of two of the
// largest radius; the last class also holds every smaller radius, 0 among them.
inline constexpr int kCollisionRadiusClasses = 40;

// A generating sphere as the grid files it: what a query reads, and its item's place.
struct CollisionGridEntry {
  Point3 centre;
  float radius = 0.0f;
  float penetration = 0.0f;
  float jitter = 0.0f;
  int32_t item = 0;
};

class CollisionGrid {
 public:
  // Files the generating items among items[0 .. count - 1], with their jittered radii, on
  // threadCount threads. Null when memory runs out.
  static std::unique_ptr<CollisionGrid> Build(CollisionItem* const* items, int count,
                                              int threadCount);

  // Settles every removed flag on threadCount threads: an item gets 1 when a strictly larger,
  // generating, surviving sphere overlaps it by more than the penetrations allow. The
  // generating spheres are decided class by class from the largest, each class a run of cells
  // at a time, so that neighbouring queries read the same cells; then the others, whose
  // removers are all decided by then.
  void DecideAll(int threadCount);

  // The largest number of spheres that one cell lists, for tests of the filing.
  int32_t LargestCell() const;

 private:
  // One radius class: its spheres' bound and its cells.
  struct RadiusClass {
    float upperRadius = 0.0f;  // every radius of the class lies below it
    double cellSize = 0.0;     // at least upperRadius
    int32_t columns = 0, rows = 0;
    int64_t firstCell = 0;  // its cells' place in cellStarts
  };

  // The cells of a class that a query at (u, v) for a sphere of radius r reads: rows v0 ..
  // v1, columns u0 .. u1 of each. False when the query reaches no cell of the class.
  struct CellRange {
    int32_t u0, u1, v0, v1;
  };
  bool QueryCells(const RadiusClass& radiusClass, double u, double v, float r,
                  CellRange& range) const;

  // The fate of a filed sphere, settled once (by whichever thread comes first; all agree).
  int DecideEntry(int32_t entry) const;
  int IsRemoved(const CollisionGridEntry& a) const;

  CollisionItem* const* items = nullptr;
  int itemCount = 0;
  std::vector<RadiusClass> classes;
  int axisU = 0, axisV = 1;  // the grid's axes: the two widest of the spheres' box
  double originU = 0.0, originV = 0.0;
  // Extra reach of every query, a few float steps at the scene's largest coordinate, so that
  // rounding never hides a sphere in a neighbouring cell.
  float slack = 0.0f;
  // Cell c lists entries cellStarts[c] .. cellStarts[c + 1] - 1.
  std::unique_ptr<int32_t[]> cellStarts;
  std::unique_ptr<CollisionGridEntry[]> entries;
  // The fate of every entry: undecided, surviving or removed. A query reads it here rather
  // than from the item and its flag, which get it at the end.
  std::unique_ptr<int8_t[]> fates;
  std::unique_ptr<int32_t[]> entryOfItem;  // the entry of each generating item
};

}  // namespace verrandor
