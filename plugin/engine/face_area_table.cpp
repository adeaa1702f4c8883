#include "engine/face_area_table.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "engine/record_array.h"
#include "engine/worker_pool.h"

namespace verrandor {

namespace {

// Faces, or buckets of the guide, per task of a table's build.
constexpr int64_t kFacesPerTask = 32768;

// guide[b] for the buckets b in [begin, end): the face the bisection finds for the middle target
// of bucket b (the number of faces f in 1 .. n - 1 whose cumulative start lies below it), and
// its range. `face` is that number for bucket `begin`, or a smaller one to walk on from.
void FillGuide(FaceAreaTable& table, int begin, int end, int face) {
  const int n = table.faceCount;
  for (int b = begin; b < end; ++b) {
    const double middle = (b + 0.5) / table.bucketsPerUnit;
    while (face + 1 < n && table.cumulative[face + 1] < middle) ++face;
    FaceGuideEntry& entry = table.guide[b];
    entry.face = face;
    entry.faceStart = face > 0 ? table.cumulative[face] : -std::numeric_limits<double>::infinity();
    entry.faceEnd = table.cumulative[face + 1];
  }
}

void BuildGuide(FaceAreaTable& table, int workers) {
  const int n = table.faceCount;
  table.bucketsPerUnit = n / table.total;
  // A face without a number as its term leaves every later sum without one: the sums are then
  // not ordered, and only the walk from face 0 gives the guide.
  if (std::isnan(table.total)) {
    FillGuide(table, 0, n, 0);
    return;
  }
  // The sums never decrease, so the walk's face for the first bucket of a range is the count
  // of sums below its middle, found by bisection; the range walks on from there.
  const double* sums = table.cumulative.get();
  ForEachRange(workers, n, kFacesPerTask, [&](int64_t begin, int64_t end) {
    const double middle = (static_cast<double>(begin) + 0.5) / table.bucketsPerUnit;
    const auto face = static_cast<int>(std::lower_bound(sums + 1, sums + n, middle) - (sums + 1));
    // Fresh pages cost far less mapped in by one call per range than faulted in one by one.
    MapInPages(table.guide.get() + begin, sizeof(FaceGuideEntry) * static_cast<size_t>(end - begin));
    FillGuide(table, static_cast<int>(begin), static_cast<int>(end), face);
  });
}

}  // namespace

bool BuildFaceAreaTable(FaceAreaTable& table, const Mesh& mesh, int workers, FaceGuide guide) {
  FreeFaceAreaTable(table);
  const int faceCount = mesh.getNumFaces();
  const bool withGuide = faceCount >= 2 && guide == FaceGuide::kBuild;
  table.cumulative = AllocateRecords<double>(int64_t{faceCount} + 1);
  if (withGuide) table.guide = AllocateRecords<FaceGuideEntry>(faceCount);
  if (!table.cumulative || (withGuide && !table.guide)) {
    FreeFaceAreaTable(table);
    return false;
  }
  table.faceCount = faceCount;
  const Face* faces = mesh.faces();
  const Point3* verts = mesh.verts();
  double* cumulative = table.cumulative.get();
  // The term is computed in float, as |(A1 - A0) x (A2 - A0)|, and summed in double.
  ForEachRange(workers, faceCount, kFacesPerTask, [&](int64_t begin, int64_t end) {
    MapInPages(cumulative + begin + 1, sizeof(double) * static_cast<size_t>(end - begin));
    for (int64_t i = begin; i < end; ++i) {
      const Point3& a0 = verts[faces[i].v[0]];
      const float term = ((verts[faces[i].v[1]] - a0) ^ (verts[faces[i].v[2]] - a0)).Length();
      cumulative[i + 1] = term;
    }
  });
  double total = 0.0;
  cumulative[0] = 0.0;
  for (int i = 0; i < faceCount; ++i) {
    total = cumulative[i + 1] + total;
    cumulative[i + 1] = total;
  }
  table.total = total;
  if (withGuide) BuildGuide(table, workers);
  return true;
}

bool BuildFaceGuide(FaceAreaTable& table, int workers) {
  if (table.faceCount < 2 || table.guide != nullptr) return true;
  table.guide = AllocateRecords<FaceGuideEntry>(table.faceCount);
  if (!table.guide) return false;
  BuildGuide(table, workers);
  return true;
}

void FreeFaceAreaTable(FaceAreaTable& table) {
  table.cumulative.reset();
  table.guide.reset();
  table.faceCount = 0;
  table.total = 0.0;
  table.bucketsPerUnit = 0.0;
}

}  // namespace verrandor
