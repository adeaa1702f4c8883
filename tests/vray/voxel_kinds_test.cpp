// The hit triangle by the kind of voxel hit: a motion-blurred voxel's corners blended by the
// ray's time between its owner's two transforms, and the hair and particle voxels' indices and
// coordinate from the renderer's own queries.
#include <gtest/gtest.h>

#include "connector_test_support.h"

namespace {

using namespace connector_test;
using namespace lumivane;
using namespace VUtils;

// A mesh of one voxel of the given flags, whose channels a test fills.
class OneVoxelMesh : public MeshInterface {
 public:
  explicit OneVoxelMesh(uint32_t flags) : flags(flags) {}
  int getNumFrames() override { return 1; }
  void setCurrentFrame(float) override {}
  int getNumVoxels() override { return 1; }
  uint32_t getVoxelFlags(int) override { return flags; }
  Box3 getVoxelBBox(int) override { return Box3(Point3(-10, -10, -10), Point3(10, 10, 10)); }
  MeshVoxel* getVoxel(int i, uint64_t* = nullptr) override { return i == 0 ? &voxel : nullptr; }
  void releaseVoxel(MeshVoxel*, uint64_t* = nullptr) override {}

  template <class T>
  void Fill(int slot, int id, int type, std::initializer_list<T> elements) {
    MeshChannel& channel = voxel.channels[slot];
    ASSERT_TRUE(channel.init(ChannelElementSize(type), static_cast<int>(elements.size()), id, 0, type));
    std::copy(elements.begin(), elements.end(), channel.elements<T>());
  }

  uint32_t flags;
  MeshVoxel voxel;
};

class VoxelKinds : public ConnectorTest {
 protected:
  // The render instance of one record at the identity, traced in frame 0 with its entry's
  // primitive given `mesh` (when set) and the two transforms.
  void Trace(MeshInterface* mesh, const Matrix3& first, const Matrix3& second) {
    INode* source = AddSource(vray_test::PlaneMesh(2));
    Fake().records = {Record(source, Matrix3())};
    framed = InstanceFor(source);
    framed->frameBegin(0, &core);
    InstancePrimitive& entry = framed->primitives[0];
    if (mesh) entry.mesh = mesh;
    entry.primitive.init(entry.mesh, Transform(first), Transform(second), &frameData, framed);
    framed->compileGeometry(&core);
    std::string error;
    ASSERT_TRUE(rayServer.commit(error)) << error;
  }
  IntersectionData Hit(const DVector& from, const Vector& dir, float time = 0.0f) {
    RSRay ray;
    ray.p = from;
    ray.dir = dir;
    ray.time = time;
    IntersectionData isData;
    EXPECT_TRUE(rayServer.findIntersection(ray, isData));
    return isData;
  }
};

// The quad from -1 to 1 moves from x = 0 at the shutter's opening, under a transform that
// doubles it, to x = 10 at its closing.
TEST_F(VoxelKinds, AMotionBlurredVoxelsCornersBlendByTheRaysTime) {
  frameData.shutterOpen = 0.0f;
  frameData.shutterClose = 1.0f;
  const Matrix3 first = ScaleMatrix(Point3(2, 2, 2)), second = TransMatrix(Point3(10, 0, 0));
  Trace(nullptr, first, second);
  const Mesh quad = vray_test::PlaneMesh(2);
  for (const float v : {0.0f, 0.5f, 1.0f}) {
    const IntersectionData d = Hit(DVector(10.0 * v + 0.5, 0.25, 4), Vector(0, 0, -1), v);
    ASSERT_NE(d.primitive, nullptr) << v;
    EXPECT_EQ(d.primitive->type(), PRIM_TYPE_MOTION_BLUR_MESH_VOXEL);
    const Face& face = quad.faces()[d.faceIndex];
    Point3 corners[3];
    for (int k = 0; k < 3; ++k) {
      const Point3 p = quad.getVert(static_cast<int>(face.v[k]));
      corners[k] = first.PointTransform(p) * (1.0f - v) + second.PointTransform(p) * v;
    }
    EXPECT_NEAR(d.faceBase.x, corners[0].x, 1e-5) << v;
    EXPECT_NEAR(d.faceBase.y, corners[0].y, 1e-5) << v;
    EXPECT_EQ(d.faceEdge0, corners[1] - corners[0]) << v;
    EXPECT_EQ(d.faceEdge1, corners[2] - corners[0]) << v;
  }
}

// Two strands along X: strand 0 of two segments at y = 0, strand 1 of three at y = 5.
TEST_F(VoxelKinds, AHairHitNamesTheStrandAndSegmentAndItsPlaceAlongTheStrand) {
  OneVoxelMesh hair(MVF_GEOMETRY_VOXEL | MVF_HAIR_GEOMETRY_VOXEL);
  ASSERT_TRUE(hair.voxel.init(3));
  hair.Fill<Vector>(0, HAIR_VERT_CHANNEL, CHANNEL_VECTORS,
                    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 5, 0}, {1, 5, 0}, {2, 5, 0}, {3, 5, 0}});
  hair.Fill<FaceTopoData>(1, HAIR_STRAND_CHANNEL, CHANNEL_FACES, {{{0, 3, 0}}, {{3, 4, 0}}});
  hair.Fill<Vector>(2, HAIR_WIDTH_CHANNEL, CHANNEL_VECTORS,
                    {{0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}, {0.2f, 0, 0}});
  hair.voxel.index = 0;
  Trace(&hair, Matrix3(), Matrix3());
  const struct {
    double x, y;
    int strand, segment;
    float along;
  } cases[] = {{0.5, 0, 0, 0, 0.25f}, {2.25, 5, 1, 2, 0.75f}, {1.5, 5, 1, 1, 0.5f}};
  for (const auto& c : cases) {
    const IntersectionData d = Hit(DVector(c.x, c.y, 4), Vector(0, 0, -1));
    ASSERT_NE(d.primitive, nullptr) << c.x;
    EXPECT_EQ(d.primitive->type(), PRIM_TYPE_HAIR_VOXEL);
    EXPECT_EQ(d.faceIndex, c.strand) << c.x;
    EXPECT_EQ(d.hitExtra, c.segment) << c.x;
    EXPECT_NEAR(d.bary.x, c.along, 1e-3) << c.x;
    EXPECT_EQ(d.bary.y, 0.0f);
    EXPECT_EQ(d.bary.z, 0.0f);
    EXPECT_EQ(d.faceBase, DVector());
    EXPECT_EQ(d.faceEdge0, Vector());
    EXPECT_EQ(d.faceEdge1, Vector());
    EXPECT_EQ(d.voxelIndex, 0);
  }
  EndFrame();  // the frame gives the voxel back to the mesh, which the test holds
}

// Two unit spheres at x = 0 and x = 5, hit on top and at the equator.
TEST_F(VoxelKinds, AParticleHitNamesTheParticleAndTheHeightOfTheHit) {
  OneVoxelMesh particles(MVF_GEOMETRY_VOXEL | MVF_PARTICLE_GEOMETRY_VOXEL);
  ASSERT_TRUE(particles.voxel.init(2));
  particles.Fill<Vector>(0, PARTICLE_POSITION_CHANNEL, CHANNEL_VECTORS, {{0, 0, 0}, {5, 0, 0}});
  particles.Fill<Vector>(1, PARTICLE_RADIUS_CHANNEL, CHANNEL_VECTORS, {{1, 0, 0}, {1, 0, 0}});
  Trace(&particles, Matrix3(), Matrix3());
  const struct {
    DVector from;
    Vector dir;
    int particle;
    float height;
  } cases[] = {{{0, 0, 4}, {0, 0, -1}, 0, 1.0f}, {{10, 0, 0}, {-1, 0, 0}, 1, 0.5f}, {{5, 0, -4}, {0, 0, 1}, 1, 0.0f}};
  for (const auto& c : cases) {
    const IntersectionData d = Hit(c.from, c.dir);
    ASSERT_NE(d.primitive, nullptr) << c.particle;
    EXPECT_EQ(d.primitive->type(), PRIM_TYPE_PARTICLE_VOXEL);
    EXPECT_EQ(d.faceIndex, c.particle);
    EXPECT_EQ(d.hitExtra, 0);
    EXPECT_NEAR(d.bary.x, c.height, 1e-3);
    EXPECT_EQ(d.bary.y, 0.0f);
    EXPECT_EQ(d.bary.z, 0.0f);
    EXPECT_EQ(d.faceBase, DVector());
    EXPECT_EQ(d.faceEdge0, Vector());
  }
  EndFrame();
}

}  // namespace
