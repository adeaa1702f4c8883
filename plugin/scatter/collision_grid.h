#pragma once
// The spheres of one collision resolution, filed for its overlap queries. Only generating
// spheres can remove others, so only they are filed: by radius class (the radii of a class lie
// within a factor of two) and, within a class, in a grid of cells over the scene's two widest
// axes. A sphere's query looks only at the classes whose spheres can be larger than it, and in
// each at the few cells within reach of it.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/point3.h"
#include "scatter/collision_set.h"

namespace verrandor {

// Class k holds the radii in [2^(e - k), 2^(e - k + 1)), with 2^e the power of two of the
// largest radius; the last class also holds every smaller radius, 0 among them.
inline constexpr int kCollisionRadiusClasses = 40;

// A generating sphere as the grid files it: what a query reads, and the item's place.
struct CollisionGridEntry {
  Point3 centre;
  float radius = 0.0f;
  float penetration = 0.0f;
  int32_t item = 0;
};

class CollisionGrid {
 public:
  // Files the generating items among items[0 .. count - 1], in any order, on threadCount
  // threads. Null when memory runs out.
  static std::unique_ptr<CollisionGrid> Build(CollisionItem* const* items, int count,
                                              int threadCount);

  // Settles the removed flag (if it has one) of items[index] and answers it: 1 when a
  // strictly larger, generating, surviving sphere overlaps it by more than allowed. Safe to
  // call from several threads at once; all compute the same answer.
  int Decide(int32_t index) const;

  // Asks for what the item's query will read, ahead of Decide: first the cell lists, then
  // (once those have arrived) the spheres they list.
  enum class QueryStage { kCells, kSpheres };
  void PrefetchQuery(const CollisionItem& item, QueryStage stage) const;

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
  int IsRemoved(const CollisionItem& a) const;

  std::vector<RadiusClass> classes;
  int axisU = 0, axisV = 1;  // the grid's axes: the two widest of the spheres' box
  double originU = 0.0, originV = 0.0;
  // Extra reach of every query, a few float steps at the scene's largest coordinate, so that
  // rounding never hides a sphere in a neighbouring cell.
  float slack = 0.0f;
  // Cell c lists entries cellStarts[c] .. cellStarts[c + 1] - 1.
  std::unique_ptr<int32_t[]> cellStarts;
  std::unique_ptr<CollisionGridEntry[]> entries;
  CollisionItem* const* items = nullptr;  // the items the entries name
  // Every item's fate, by its place: undecided, surviving or removed. A query reads it here,
  // in one small array, rather than from the item and its flag.
  std::unique_ptr<int8_t[]> fates;
};

}  // namespace verrandor
