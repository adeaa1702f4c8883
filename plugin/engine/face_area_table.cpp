#include "engine/face_area_table.h"

#include <limits>
#include <new>

namespace verrandor {

namespace {

// guide[b]: the face the bisection finds for the middle target of bucket b (the number of
// faces f in 1 .. n - 1 whose cumulative start lies below it), and its range.
void BuildGuide(FaceAreaTable& table) {
  const int n = table.faceCount;
  table.bucketsPerUnit = n / table.total;
  int face = 0;
  for (int b = 0; b < n; ++b) {
    const double middle = (b + 0.5) / table.bucketsPerUnit;
    while (face + 1 < n && table.cumulative[face + 1] < middle) ++face;
    FaceGuideEntry& entry = table.guide[b];
    entry.face = face;
    entry.faceStart = face > 0 ? table.cumulative[face] : -std::numeric_limits<double>::infinity();
    entry.faceEnd = table.cumulative[face + 1];
  }
}

}  // namespace

bool BuildFaceAreaTable(FaceAreaTable& table, const Mesh& mesh) {
  FreeFaceAreaTable(table);
  const int faceCount = mesh.getNumFaces();
  table.cumulative.reset(new (std::nothrow) double[static_cast<size_t>(faceCount) + 1]);
  if (faceCount >= 2) table.guide.reset(new (std::nothrow) FaceGuideEntry[faceCount]);
  if (!table.cumulative || (faceCount >= 2 && !table.guide)) {
    FreeFaceAreaTable(table);
    return false;
  }
  table.faceCount = faceCount;
  const Face* faces = mesh.faces();
  const Point3* verts = mesh.verts();
  double total = 0.0;
  table.cumulative[0] = 0.0;
  for (int i = 0; i < faceCount; ++i) {
    const Point3& a0 = verts[faces[i].v[0]];
    // The term is computed in float, as |(A1 - A0) x (A2 - A0)|, and summed in double.
    const float term = ((verts[faces[i].v[1]] - a0) ^ (verts[faces[i].v[2]] - a0)).Length();
    total = term + total;
    table.cumulative[i + 1] = total;
  }
  table.total = total;
  if (faceCount >= 2) BuildGuide(table);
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
