#include "scatter/collision_grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <new>
#include <span>

#include "host/box3.h"
#include "scatter/collision_threads.h"

namespace verrandor {
namespace {

// The fates of the items.
constexpr int8_t kUndecided = 0, kSurvives = 1, kRemoved = 2;

// A class gets about one cell per sphere, and never fewer than this many cells in all.
constexpr double kSmallestCellBudget = 64.0;
// Query reach is widened by this fraction (and by the slack) against rounding.
constexpr double kReachMargin = 1.0 / 65536.0;

// Runs body(slice, first, end) over threadCount slices of 0 .. count - 1, one per thread.
template <class Body>
void ForSlices(int64_t count, int threadCount, Body body) {
  struct Slice {
    int index;
    int64_t first, end;
  };
  std::array<Slice, kMaxCollisionThreads> slices;
  const int n = std::clamp(threadCount, 1, kMaxCollisionThreads);
  for (int k = 0; k < n; ++k) slices[k] = {k, count * k / n, count * (k + 1) / n};
  RunCollisionTasks(std::span<const Slice>(slices.data(), n),
                    [&](const Slice& slice) { body(slice.index, slice.first, slice.end); });
}

// The radius class of a radius below 2^(topExponent + 1).
int RadiusClassOf(float radius, int topExponent) {
  if (!(radius > 0.0f)) return kCollisionRadiusClasses - 1;
  return std::min(topExponent - std::ilogb(radius), kCollisionRadiusClasses - 1);
}

// The cell column (or row) of a coordinate, held to the grid.
int32_t CellOf(double coordinate, double origin, double cellSize, int32_t cells) {
  const double cell = std::floor((coordinate - origin) / cellSize);
  return cell < 0.0 ? 0 : (cell >= cells ? cells - 1 : static_cast<int32_t>(cell));
}

// A penetration outside 0 to 1 (or not a number) is held to the nearest end of that range.
float PenetrationFactor(float penetration) {
  return penetration > 0.0f ? (penetration < 1.0f ? penetration : 1.0f) : 0.0f;
}

}  // namespace

std::unique_ptr<CollisionGrid> CollisionGrid::Build(CollisionItem* const* items, int count,
                                                    int threadCount) {
  try {
    auto grid = std::make_unique<CollisionGrid>();
    grid->items = items;
    // An item without a removed flag survives from the start.
    grid->fates = std::make_unique_for_overwrite<int8_t[]>(count);
    ForSlices(count, threadCount, [&](int, int64_t first, int64_t end) {
      for (int64_t i = first; i < end; ++i)
        grid->fates[i] = items[i]->removedFlag != nullptr ? kUndecided : kSurvives;
    });
    // The generating spheres' box and largest radius, a slice per thread.
    struct Survey {
      Box3 box;
      int64_t generators = 0;
      float largest = 0.0f;
    };
    std::vector<Survey> surveys(
        static_cast<size_t>(std::clamp(threadCount, 1, kMaxCollisionThreads)));
    ForSlices(count, threadCount, [&](int slice, int64_t first, int64_t end) {
      Survey& survey = surveys[slice];
      for (int64_t i = first; i < end; ++i) {
        const CollisionItem& item = *items[i];
        if (item.generates == 0) continue;
        ++survey.generators;
        survey.largest = std::max(survey.largest, item.radius);
        survey.box += item.centre;
      }
    });
    Box3 box;
    int64_t generators = 0;
    float largest = 0.0f;
    for (const Survey& survey : surveys) {
      box += survey.box;
      generators += survey.generators;
      largest = std::max(largest, survey.largest);
    }
    if (generators == 0 || !(largest > 0.0f)) return grid;  // nothing can remove anything
    const int topExponent = std::ilogb(largest);

    const Point3 extent = box.pmax - box.pmin;
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return extent[a] > extent[b]; });
    grid->axisU = order[0];
    grid->axisV = order[1];
    grid->originU = box.pmin[grid->axisU];
    grid->originV = box.pmin[grid->axisV];
    float largestCoordinate = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
      largestCoordinate =
          std::max({largestCoordinate, std::abs(box.pmin[axis]), std::abs(box.pmax[axis])});
    grid->slack = std::ldexp(largestCoordinate, -20) + largest * 1e-6f;

    // Each class gets square cells no smaller than its largest possible radius and about one
    // per sphere, so that a query reaches a few cells of a few spheres each.
    std::vector<std::array<int64_t, kCollisionRadiusClasses>> counted(surveys.size());
    ForSlices(count, threadCount, [&](int slice, int64_t first, int64_t end) {
      counted[slice].fill(0);
      for (int64_t i = first; i < end; ++i)
        if (items[i]->generates != 0)
          ++counted[slice][RadiusClassOf(items[i]->radius, topExponent)];
    });
    std::array<int64_t, kCollisionRadiusClasses> perClass{};
    for (const auto& slice : counted)
      for (int k = 0; k < kCollisionRadiusClasses; ++k) perClass[k] += slice[k];
    const double spanU = extent[grid->axisU], spanV = extent[grid->axisV];
    int64_t cells = 0;
    grid->classes.resize(kCollisionRadiusClasses);
    for (int k = 0; k < kCollisionRadiusClasses; ++k) {
      RadiusClass& radiusClass = grid->classes[k];
      radiusClass.upperRadius = std::ldexp(1.0f, topExponent - k + 1);
      radiusClass.firstCell = cells;
      if (perClass[k] == 0) continue;
      const double budget = std::max(static_cast<double>(perClass[k]), kSmallestCellBudget);
      double size = std::max<double>(radiusClass.upperRadius, std::sqrt(spanU * spanV / budget));
      size = std::max({size, spanU / budget, spanV / budget});
      radiusClass.cellSize = size;
      radiusClass.columns = static_cast<int32_t>(spanU / size) + 1;
      radiusClass.rows = static_cast<int32_t>(spanV / size) + 1;
      cells += int64_t{radiusClass.columns} * radiusClass.rows;
    }
    if (generators >= INT32_MAX || cells >= INT32_MAX) return nullptr;

    // Count the spheres of every cell, turn the counts into starts, then file every sphere at
    // its cell's next place (in no particular order within the cell).
    const auto cellOf = [&](const CollisionItem& item) {
      const RadiusClass& radiusClass = grid->classes[RadiusClassOf(item.radius, topExponent)];
      const int32_t u = CellOf(item.centre[grid->axisU], grid->originU, radiusClass.cellSize,
                               radiusClass.columns);
      const int32_t v =
          CellOf(item.centre[grid->axisV], grid->originV, radiusClass.cellSize, radiusClass.rows);
      return radiusClass.firstCell + int64_t{v} * radiusClass.columns + u;
    };
    grid->cellStarts = std::make_unique<int32_t[]>(static_cast<size_t>(cells) + 1);
    int32_t* starts = grid->cellStarts.get();
    ForSlices(count, threadCount, [&](int, int64_t first, int64_t end) {
      for (int64_t i = first; i < end; ++i)
        if (items[i]->generates != 0)
          std::atomic_ref<int32_t>(starts[cellOf(*items[i]) + 1])
              .fetch_add(1, std::memory_order_relaxed);
    });
    for (int64_t c = 1; c <= cells; ++c) starts[c] += starts[c - 1];
    grid->entries = std::make_unique_for_overwrite<CollisionGridEntry[]>(generators);
    CollisionGridEntry* entries = grid->entries.get();
    // Filing moves each start up to its cell's end, which is the next cell's start.
    ForSlices(count, threadCount, [&](int, int64_t first, int64_t end) {
      for (int64_t i = first; i < end; ++i) {
        CollisionItem* item = items[i];
        if (item->generates == 0) continue;
        const int32_t place =
            std::atomic_ref<int32_t>(starts[cellOf(*item)]).fetch_add(1, std::memory_order_relaxed);
        entries[place] = {item->centre, item->radius, item->penetration, static_cast<int32_t>(i)};
      }
    });
    std::copy_backward(starts, starts + cells, starts + cells + 1);
    starts[0] = 0;
    return grid;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int CollisionGrid::Decide(int32_t index) const {
  std::atomic_ref<int8_t> fate(fates[index]);
  // A fate is stored after the item's flag and `decided`, so a thread that reads it sees them.
  const int8_t known = fate.load(std::memory_order_acquire);
  if (known != kUndecided) return known == kRemoved ? 1 : 0;
  CollisionItem& item = *items[index];
  const int removed = IsRemoved(item);
  std::atomic_ref<int32_t>(*item.removedFlag).store(removed, std::memory_order_release);
  item.decided.store(1, std::memory_order_release);
  fate.store(removed ? kRemoved : kSurvives, std::memory_order_release);
  return removed;
}

bool CollisionGrid::QueryCells(const RadiusClass& radiusClass, double u, double v, float r,
                               CellRange& range) const {
  if (radiusClass.columns == 0) return false;
  // A remover lies closer than the sum of the radii, below r + upperRadius.
  const double reach =
      (static_cast<double>(r) + radiusClass.upperRadius) * (1.0 + kReachMargin) + slack;
  if (u + reach < originU || v + reach < originV) return false;
  const double size = radiusClass.cellSize;
  range.u0 = CellOf(u - reach, originU, size, radiusClass.columns);
  range.u1 = CellOf(u + reach, originU, size, radiusClass.columns);
  range.v0 = CellOf(v - reach, originV, size, radiusClass.rows);
  range.v1 = CellOf(v + reach, originV, size, radiusClass.rows);
  return true;
}

void CollisionGrid::PrefetchQuery(const CollisionItem& item, QueryStage stage) const {
  const double u = item.centre[axisU], v = item.centre[axisV];
  for (const RadiusClass& radiusClass : classes) {
    if (!(radiusClass.upperRadius > item.radius)) break;
    CellRange range;
    if (!QueryCells(radiusClass, u, v, item.radius, range)) continue;
    for (int32_t row = range.v0; row <= range.v1; ++row) {
      const int64_t rowCells = radiusClass.firstCell + int64_t{row} * radiusClass.columns;
      if (stage == QueryStage::kCells) {
        __builtin_prefetch(&cellStarts[rowCells + range.u0]);
        continue;
      }
      // The row's spheres, a cache line at a time.
      const auto* first = reinterpret_cast<const char*>(&entries[cellStarts[rowCells + range.u0]]);
      const auto* end =
          reinterpret_cast<const char*>(&entries[cellStarts[rowCells + range.u1 + 1]]);
      for (const char* line = first; line < end; line += 64) __builtin_prefetch(line);
    }
  }
}

// Looks for a sphere that removes `a`: strictly larger, generating, overlapping it by more
// than the penetrations allow, and surviving. A larger sphere is decided only when it overlaps
// `a` far enough to matter; deciding it may recurse, but only into spheres that other threads
// have claimed (see DecideItems), so the recursion stays shallow.
int CollisionGrid::IsRemoved(const CollisionItem& a) const {
  const Point3 centre = a.centre;
  const float radius = a.radius, jitter = a.jitter;
  const float ownShrink = PenetrationFactor(a.penetration);
  for (const RadiusClass& radiusClass : classes) {
    // Later classes hold only smaller radii.
    if (!(radiusClass.upperRadius > radius)) break;
    CellRange range;
    if (!QueryCells(radiusClass, centre[axisU], centre[axisV], radius, range)) continue;
    for (int32_t row = range.v0; row <= range.v1; ++row) {
      // The cells u0 .. u1 of a row lie side by side.
      const int64_t rowCells = radiusClass.firstCell + int64_t{row} * radiusClass.columns;
      for (const CollisionGridEntry *b = entries.get() + cellStarts[rowCells + range.u0],
                                    *end = entries.get() + cellStarts[rowCells + range.u1 + 1];
           b < end; ++b) {
        if (!(b->radius > radius)) continue;
        const float distanceSquared = (b->centre - centre).LengthSquared();
        const float touching = radius + b->radius;
        if (!(distanceSquared < touching * touching)) continue;
        // Each radius shrinks by its penetration, scaled by the smaller sphere's jitter; with
        // no penetration any overlap counts.
        const float allowed = (1.0f - jitter * PenetrationFactor(b->penetration)) * b->radius +
                              (1.0f - jitter * ownShrink) * radius;
        if (!(distanceSquared < allowed * allowed)) continue;
        if (Decide(b->item) == 0) return 1;
      }
    }
  }
  return 0;
}

int32_t CollisionGrid::LargestCell() const {
  int32_t largest = 0;
  if (classes.empty()) return 0;
  const RadiusClass& last = classes.back();
  const int64_t cells = last.firstCell + int64_t{last.columns} * last.rows;
  for (int64_t c = 0; c < cells; ++c)
    largest = std::max(largest, cellStarts[c + 1] - cellStarts[c]);
  return largest;
}

}  // namespace verrandor
