/*
 * Turns an object into a triangle mesh, tables its face areas, then draws each sample's face from
 * that table and a point inside the face, writing nothing to the caller until the table is built.
 */
#include "engine/surface_sampling.h"

#include "host/object.h"
#include "host/rand_generator.h"
#include "host/triobj.h"
#include "plugin/plugin_log.h"

namespace verrandor {

namespace {

constexpr int kSampleSeed = 123456;

// Deletes a converted copy, never the object it was made from.
void DeleteConverted(Object* converted, Object* source) {
  if (converted != nullptr && converted != source) converted->DeleteThis();
}

}  // namespace

void SampleMeshSurface(const Mesh& mesh, const FaceAreaTable& table, SurfaceSample* samples) {
  const Face* faces = mesh.faces();
  const Point3* verts = mesh.verts();
  RandGenerator random;
  random.srand(kSampleSeed);
  random.rand();
  for (int i = 0; i < kSurfaceSampleCount; ++i) {
    const float o = random.Rand01();
    const Face& face = faces[LookupFace(table, static_cast<double>(o) * table.total)];
    float a = random.Rand01(), b = random.Rand01();
    // The two draws fill a square; folding the half beyond its diagonal back keeps all three
    // weights non-negative and the spread uniform: 0.8 and 0.6 become 0.2 and 0.4, leaving 0.4 for
    // corner 2.
    if (a + b > 1.0f) {
      a = 1.0f - a;
      b = 1.0f - b;
    }
    SurfaceSample& sample = samples[i];
    sample.point = verts[face.v[0]] * a + verts[face.v[1]] * b + verts[face.v[2]] * (1.0f - a - b);
    sample.materialId = static_cast<int16_t>(face.getMatID());  // sign-extended from 16 bits
  }
}

bool SampleObjectSurface(Object* object, TimeValue t, SurfaceSample* samples, double& totalArea) {
  if (object == nullptr || samples == nullptr || !object->CanConvertToType(triObjectClassID)) return false;
  auto* tri = static_cast<TriObject*>(object->ConvertToType(t, triObjectClassID));
  if (tri == nullptr) return false;
  const Mesh& mesh = tri->GetMesh();
  FaceAreaTable table;
  const bool sampled = mesh.getNumFaces() > 0 && BuildFaceAreaTable(table, mesh);
  // A mesh without faces fails silently; only a failed table build is logged.
  if (mesh.getNumFaces() > 0 && !sampled) LogError(kErrorOutOfMemory);
  if (sampled) {
    totalArea = table.total;
    SampleMeshSurface(mesh, table, samples);
  }
  // mesh refers into tri, so a converted copy can go only after sampling.
  DeleteConverted(tri, object);
  return sampled;
}

}  // namespace verrandor
