/*
 * Spends three draws per sample in a fixed order, one for the face and two for the place in it, so
 * changing the order moves the points.
 */
#include "scatter/mesh_samples.h"

#include "host/rand_generator.h"

namespace verrandor {

namespace {
constexpr int kSampleSeed = 123456;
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
    // Folds the square's outer half back into the triangle: 0.75 and 0.5 become 0.25 and 0.5,
    // leaving 0.25 for the third corner.
    if (a + b > 1.0f) {
      a = 1.0f - a;
      b = 1.0f - b;
    }
    SurfaceSample& sample = samples[i];
    sample.point = verts[face.v[0]] * a + verts[face.v[1]] * b + verts[face.v[2]] * (1.0f - a - b);
    sample.materialId = static_cast<int16_t>(face.getMatID());  // sign-extended from 16 bits
  }
}

}  // namespace verrandor
