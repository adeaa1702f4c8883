/*
 * Fills a source entry with its box centre, its surface area and kSurfaceSampleCount points spread
 * over its mesh by area. Each sample draws a face from the area table, then a place inside that
 * face, and keeps the face's material id. The seed is fixed, so an unchanged mesh gives the same
 * samples again.
 */
#include "scatter/surface_samples.h"

#include "host/object.h"
#include "host/rand_generator.h"
#include "host/triobj.h"
#include "scatter/face_area_table.h"
#include "scatter/plugin_log.h"

namespace verrandor {
namespace {

constexpr int kSampleSeed = 123456;

// Deletes a converted copy, never the object it was made from.
void DeleteConverted(Object* converted, Object* source) {
  if (converted != nullptr && converted != source) converted->DeleteThis();
}

}  // namespace

bool BuildSurfaceSamples(ScatterSourceEntry& entry, TimeValue t) {
  // Set before the early returns, so the centre is current even when no samples can be made.
  entry.boxCentre = entry.deformBox.IsEmpty() ? Point3() : entry.deformBox.Center();
  Object* object = entry.object;
  if (object == nullptr || entry.surfaceSamples == nullptr) return false;
  if (!object->CanConvertToType(triObjectClassID)) return false;
  auto* tri = static_cast<TriObject*>(object->ConvertToType(t, triObjectClassID));
  if (tri == nullptr) return false;
  const Mesh& mesh = tri->GetMesh();
  FaceAreaTable table;
  if (mesh.getNumFaces() == 0 || !BuildFaceAreaTable(table, mesh)) {
    if (mesh.getNumFaces() != 0) LogError(kErrorOutOfMemory);
    DeleteConverted(tri, object);
    return false;
  }
  entry.totalArea = table.total;

  const Face* faces = mesh.faces();
  const Point3* verts = mesh.verts();
  RandGenerator random;
  random.srand(kSampleSeed);
  random.rand();
  for (int i = 0; i < kSurfaceSampleCount; ++i) {
    const float o = random.Rand01();
    const Face& face = faces[LookupFace(table, static_cast<double>(o) * table.total)];
    float a = random.Rand01(), b = random.Rand01();
    // Folds the half of the unit square outside the triangle back in: a = 0.8, b = 0.6 becomes 0.2
    // and 0.4, leaving 0.4 for the third corner.
    if (a + b > 1.0f) {
      a = 1.0f - a;
      b = 1.0f - b;
    }
    SurfaceSample& sample = entry.surfaceSamples[i];
    sample.point = verts[face.v[0]] * a + verts[face.v[1]] * b + verts[face.v[2]] * (1.0f - a - b);
    sample.materialId = static_cast<int16_t>(face.getMatID());  // sign-extended from 16 bits
  }
  DeleteConverted(tri, object);
  return true;
}

}  // namespace verrandor
