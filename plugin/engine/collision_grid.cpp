#include "engine/collision_grid.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <new>
#include <span>

#include "engine/collision_threads.h"
#include "host/box3.h"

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

// The query sphere of an item.
CollisionGridEntry EntryOf(const CollisionItem& item, int32_t place) {
  return {item.centre, item.radius, item.penetration, item.jitter, place};
}

// Threads claim this many cells of a class at a time.
constexpr int64_t kCellRun = 64;

// Sorts keys by their upper 32 bits, of which the lowest `bits` may be set: a radix sort of
// digits of up to 12 bits, each pass counting on threads, then moving every key to its
// digit's next place in a second array. Stable, so equal cells keep the keys' order.
void SortKeysByCell(std::unique_ptr<uint64_t[]>& keys, int64_t count, int bits, int threadCount) {
  const int passes = std::max(1, (bits + 11) / 12);
  const int digitBits = (bits + passes - 1) / passes;
  const int digits = 1 << digitBits;
  const int slices = std::clamp(threadCount, 1, kMaxCollisionThreads);
  auto spare = std::make_unique_for_overwrite<uint64_t[]>(count);
  std::vector<int64_t> places(static_cast<size_t>(slices) * digits);
  for (int pass = 0; pass < passes; ++pass) {
    const int shift = 32 + pass * digitBits;
    const auto digitOf = [&](uint64_t key) {
      return static_cast<int>(key >> shift) & (digits - 1);
    };
    std::fill(places.begin(), places.end(), 0);
    ForSlices(count, slices, [&](int slice, int64_t first, int64_t end) {
      int64_t* counts = &places[static_cast<size_t>(slice) * digits];
      for (int64_t k = first; k < end; ++k) ++counts[digitOf(keys[k])];
    });
    // Digit by digit, slice by slice: where each slice puts its first key of each digit.
    int64_t next = 0;
    for (int d = 0; d < digits; ++d)
      for (int slice = 0; slice < slices; ++slice) {
        int64_t& place = places[static_cast<size_t>(slice) * digits + d];
        const int64_t counted = place;
        place = next;
        next += counted;
      }
    ForSlices(count, slices, [&](int slice, int64_t first, int64_t end) {
      int64_t* place = &places[static_cast<size_t>(slice) * digits];
      for (int64_t k = first; k < end; ++k) spare[place[digitOf(keys[k])]++] = keys[k];
    });
    std::swap(keys, spare);
  }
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
    grid->itemCount = count;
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

    // The generating spheres' keys (cell above place), sorted by cell; then each cell's start,
    // and the spheres filed in key order.
    const auto cellOf = [&](const CollisionItem& item) {
      const RadiusClass& radiusClass = grid->classes[RadiusClassOf(item.radius, topExponent)];
      const int32_t u = CellOf(item.centre[grid->axisU], grid->originU, radiusClass.cellSize,
                               radiusClass.columns);
      const int32_t v =
          CellOf(item.centre[grid->axisV], grid->originV, radiusClass.cellSize, radiusClass.rows);
      return radiusClass.firstCell + int64_t{v} * radiusClass.columns + u;
    };
    std::vector<int64_t> sliceStarts(surveys.size() + 1, 0);
    for (size_t k = 0; k < surveys.size(); ++k)
      sliceStarts[k + 1] = sliceStarts[k] + surveys[k].generators;
    auto keys = std::make_unique_for_overwrite<uint64_t[]>(generators);
    ForSlices(count, threadCount, [&](int slice, int64_t first, int64_t end) {
      uint64_t* key = keys.get() + sliceStarts[slice];
      for (int64_t i = first; i < end; ++i)
        if (items[i]->generates != 0)
          *key++ = static_cast<uint64_t>(cellOf(*items[i])) << 32 | static_cast<uint32_t>(i);
    });
    SortKeysByCell(keys, generators, std::bit_width(static_cast<uint64_t>(cells)), threadCount);

    grid->cellStarts = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(cells) + 1);
    grid->entryOfItem = std::make_unique_for_overwrite<int32_t[]>(count);
    int32_t* starts = grid->cellStarts.get();
    int32_t* entryOfItem = grid->entryOfItem.get();
    // Where each cell starts, and where each generating item goes, from the sorted keys.
    ForSlices(generators, threadCount, [&](int, int64_t first, int64_t end) {
      for (int64_t k = first; k < end; ++k) {
        // The cells from the one after the previous key's up to this key's start here.
        const int64_t cell = static_cast<int64_t>(keys[k] >> 32);
        const int64_t previous = k > 0 ? static_cast<int64_t>(keys[k - 1] >> 32) : -1;
        for (int64_t c = previous + 1; c <= cell; ++c) starts[c] = static_cast<int32_t>(k);
        entryOfItem[static_cast<uint32_t>(keys[k])] = static_cast<int32_t>(k);
      }
    });
    for (int64_t c = static_cast<int64_t>(keys[generators - 1] >> 32) + 1; c <= cells; ++c)
      starts[c] = static_cast<int32_t>(generators);
    keys.reset();
    // Then the items are filed in their own order: reading them in turn and writing each to
    // its place costs less than reading them in the cells' order.
    grid->entries = std::make_unique_for_overwrite<CollisionGridEntry[]>(generators);
    grid->fates = std::make_unique_for_overwrite<int8_t[]>(generators);
    ForSlices(count, threadCount, [&](int, int64_t first, int64_t end) {
      for (int64_t i = first; i < end; ++i) {
        const CollisionItem& item = *items[i];
        if (item.generates == 0) continue;
        const int32_t place = entryOfItem[i];
        grid->entries[place] = EntryOf(item, static_cast<int32_t>(i));
        // A sphere without a removed flag survives from the start.
        grid->fates[place] = item.removedFlag != nullptr ? kUndecided : kSurvives;
      }
    });
    return grid;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void CollisionGrid::DecideAll(int threadCount) {
  const int threads = std::clamp(threadCount, 1, kMaxCollisionThreads);
  std::vector<int> tasks(static_cast<size_t>(threads));
  for (const RadiusClass& radiusClass : classes) {
    const int64_t cells = int64_t{radiusClass.columns} * radiusClass.rows;
    if (cells == 0) continue;
    std::atomic<int64_t> nextCell{0};
    RunCollisionTasks(std::span<const int>(tasks), [&](int) {
      for (;;) {
        const int64_t first = nextCell.fetch_add(kCellRun, std::memory_order_relaxed);
        if (first >= cells) return;
        const int64_t end = radiusClass.firstCell + std::min(first + kCellRun, cells);
        for (int32_t e = cellStarts[radiusClass.firstCell + first]; e < cellStarts[end]; ++e)
          DecideEntry(e);
      }
    });
  }
  // Then every item, in the order they lie in memory: a filed sphere takes its fate, any other
  // is decided now (a grid with nothing filed decides them all here).
  ForSlices(itemCount, threadCount, [&](int, int64_t first, int64_t end) {
    for (int64_t i = first; i < end; ++i) {
      CollisionItem& item = *items[i];
      if (item.removedFlag == nullptr) continue;
      if (item.generates != 0 && entries != nullptr)
        *item.removedFlag = fates[entryOfItem[i]] == kRemoved ? 1 : 0;
      else
        *item.removedFlag = IsRemoved(EntryOf(item, static_cast<int32_t>(i)));
      item.decided.store(1, std::memory_order_relaxed);
    }
  });
}

// The fates are kept in the grid and written to the items at the end, in the items' order:
// written here, each would cost a read of a far item and a write to a far flag.
int CollisionGrid::DecideEntry(int32_t entry) const {
  std::atomic_ref<int8_t> fate(fates[entry]);
  const int8_t known = fate.load(std::memory_order_relaxed);
  if (known != kUndecided) return known == kRemoved ? 1 : 0;
  const int removed = IsRemoved(entries[entry]);
  fate.store(removed ? kRemoved : kSurvives, std::memory_order_relaxed);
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

// Looks for a sphere that removes `a`: strictly larger, generating, overlapping it by more
// than the penetrations allow, and surviving. A larger sphere is decided only when it overlaps
// `a` far enough to matter. Its class is `a`'s own or a larger one; the larger classes are all
// decided by then, so deciding it recurses only along spheres of `a`'s class, each larger than
// the one before and all within a factor of two.
int CollisionGrid::IsRemoved(const CollisionGridEntry& a) const {
  const float ownShrink = PenetrationFactor(a.penetration);
  for (const RadiusClass& radiusClass : classes) {
    // Later classes hold only smaller radii.
    if (!(radiusClass.upperRadius > a.radius)) break;
    CellRange range;
    if (!QueryCells(radiusClass, a.centre[axisU], a.centre[axisV], a.radius, range)) continue;
    for (int32_t row = range.v0; row <= range.v1; ++row) {
      // The cells u0 .. u1 of a row lie side by side.
      const int64_t rowCells = radiusClass.firstCell + int64_t{row} * radiusClass.columns;
      const int32_t end = cellStarts[rowCells + range.u1 + 1];
      for (int32_t e = cellStarts[rowCells + range.u0]; e < end; ++e) {
        const CollisionGridEntry& b = entries[e];
        if (!(b.radius > a.radius)) continue;
        const float distanceSquared = (b.centre - a.centre).LengthSquared();
        const float touching = a.radius + b.radius;
        if (!(distanceSquared < touching * touching)) continue;
        // Each radius shrinks by its penetration, scaled by the smaller sphere's jitter; with
        // no penetration any overlap counts.
        const float allowed = (1.0f - a.jitter * PenetrationFactor(b.penetration)) * b.radius +
                              (1.0f - a.jitter * ownShrink) * a.radius;
        if (!(distanceSquared < allowed * allowed)) continue;
        if (DecideEntry(e) == 0) return 1;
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
