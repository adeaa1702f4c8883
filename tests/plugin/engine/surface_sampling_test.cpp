// The surface samples of the Points preview, sample by sample: a generator seeded 123456 with
// one draw thrown away, then per sample a face by area and a point weighted a, b, 1 - a - b on
// the face's first, second and third vertex, with the face's material id.
#include "engine/surface_sampling.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/surface_samples.h"
#include "host/rand_generator.h"
#include "host/triobj.h"
#include "support/fresh_host.h"

namespace verrandor {
namespace {

class SurfaceSamplingTest : public FreshHost {};

TEST_F(SurfaceSamplingTest, EverySampleFollowsTheSeededSequence) {
  // Two triangles of unequal area whose vertices all differ, so that any other weighting of
  // the vertices moves the points: face 0 of area 2 (twice 4), face 1 of area 3 (twice 6).
  const Point3 corners[2][3] = {{{0, 0, 0}, {4, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 3, 1}, {2, 0, 1}}};
  const MtlID ids[2] = {7, 0xFFFE};  // 0xFFFE reads as -2
  TriObject* tri = CreateNewTriObject();
  Mesh& mesh = tri->GetMesh();
  mesh.setNumVerts(6);
  mesh.setNumFaces(2);
  for (int f = 0; f < 2; ++f) {
    for (int k = 0; k < 3; ++k) mesh.setVert(3 * f + k, corners[f][k]);
    mesh.faces()[f].setVerts(3 * f, 3 * f + 1, 3 * f + 2);
    mesh.faces()[f].setMatID(ids[f]);
  }
  GetCOREInterface()->CreateObjectNode(tri);

  ScatterSourceEntry entry;
  entry.object = tri;
  entry.deformBox = Box3(Point3(0, 0, 0), Point3(4, 3, 1));
  entry.surfaceSamples.reset(new SurfaceSample[kSurfaceSampleCount]);
  ASSERT_TRUE(BuildSurfaceSamples(entry, 0));
  EXPECT_DOUBLE_EQ(entry.totalArea, 10.0);
  EXPECT_EQ(entry.boxCentre, Point3(2, 1.5f, 0.5f));

  // The cumulative doubled areas are 0, 4, 10: the face search gives face 1 exactly when
  // o * 10 > 4.
  RandGenerator random;
  random.srand(123456);
  random.rand();
  for (int i = 0; i < kSurfaceSampleCount; ++i) {
    const float o = random.Rand01();
    const int face = static_cast<double>(o) * 10.0 > 4.0 ? 1 : 0;
    float a = random.Rand01(), b = random.Rand01();
    if (a + b > 1.0f) {
      a = 1.0f - a;
      b = 1.0f - b;
    }
    const Point3* v = corners[face];
    const Point3 expected = v[0] * a + v[1] * b + v[2] * (1.0f - a - b);
    const SurfaceSample& sample = entry.surfaceSamples[i];
    ASSERT_NEAR(sample.point.x, expected.x, 1e-5f) << "sample " << i;
    ASSERT_NEAR(sample.point.y, expected.y, 1e-5f) << "sample " << i;
    ASSERT_NEAR(sample.point.z, expected.z, 1e-5f) << "sample " << i;
    ASSERT_EQ(sample.materialId, face == 0 ? 7 : -2) << "sample " << i;
  }
}

}  // namespace
}  // namespace verrandor
