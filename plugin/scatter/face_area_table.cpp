#include "scatter/face_area_table.h"

#include <new>

namespace verrandor {

bool BuildFaceAreaTable(FaceAreaTable& table, const Mesh& mesh) {
  FreeFaceAreaTable(table);
  const int faceCount = mesh.getNumFaces();
  table.cumulative.reset(new (std::nothrow) double[static_cast<size_t>(faceCount) + 1]);
  if (!table.cumulative) return false;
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
  return true;
}

void FreeFaceAreaTable(FaceAreaTable& table) {
  table.cumulative.reset();
  table.faceCount = 0;
  table.total = 0.0;
}

}  // namespace verrandor
