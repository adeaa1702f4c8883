// Hits on scattered instances: the intersection data the bunch fills for single rays and
// packets, and the shading answers (entry, texture coordinates, material id, spaces).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "connector_test_support.h"
#include "host/mtl.h"
#include "vray/mesh_file.h"
#include "vray/mesh_proxy_object.h"
#include "vray/ray_context.h"
#include "vray/ray_server.h"
#include "vray_scene_support.h"

namespace {

using namespace connector_test;
using namespace lumivane;
using namespace VUtils;

// A quad from -1 to 1 with UVs in channel 1 and material ids 5 and 6 on its two faces.
Mesh MappedQuad() {
  Mesh mesh = vray_test::PlaneMesh(2);
  mesh.faces()[0].setMatID(5);
  mesh.faces()[1].setMatID(6);
  return mesh;
}

class Shading : public ConnectorTest {
 protected:
  void SetUp() override {
    ConnectorTest::SetUp();
    source = AddSource(MappedQuad());
    Fake().records = {Record(source, TransMatrix(Point3(0, 0, 0))), Record(source, TransMatrix(Point3(10, 0, 0))),
                      Record(source, TransMatrix(Point3(20, 0, 0)))};
    instance = CompileFrame(source);
  }

  void Restart();

  INode* source = nullptr;
  LumivaneInstance* instance = nullptr;
};

TEST_F(Shading, TheIntersectionDataOfAHitOnAnEntry) {
  VRayContext rc = HitFromAbove(10.25f, 0.5f);
  const IntersectionData& d = rc.rayresult;
  EXPECT_EQ(d.sb, static_cast<Shadeable*>(instance));
  EXPECT_EQ(d.si, static_cast<ShadeInstance*>(instance));
  EXPECT_EQ(d.sd, static_cast<ShadeData*>(instance));
  EXPECT_EQ(d.volume, nullptr);
  EXPECT_NE(d.extra, nullptr);
  EXPECT_EQ(rc.Node(), instance->GetINode());
  EXPECT_EQ(instance->HitEntry(d), &instance->primitives[1]);
  EXPECT_NEAR(d.wpointCoeff, 4.0, 1e-6);
  EXPECT_NEAR(d.wpoint.x, 10.25, 1e-6);
  EXPECT_NEAR(d.wpoint.y, 0.5, 1e-6);
  EXPECT_NEAR(d.wpoint.z, 0.0, 1e-6);
  EXPECT_EQ(d.wpoint.z, static_cast<double>(static_cast<float>(d.wpoint.z)));  // held as float32
  EXPECT_EQ(d.gNormal, Vector(0, 0, 1));
  EXPECT_EQ(d.normal, Vector(0, 0, 1));
  EXPECT_EQ(d.voxelIndex, 0);
  // The hit triangle in world space, and the hit point inside it by the corner weights.
  const DVector p1 = d.faceBase + d.faceEdge0, p2 = d.faceBase + d.faceEdge1;
  const DVector p = d.faceBase * d.bary.x + p1 * d.bary.y + p2 * d.bary.z;
  EXPECT_NEAR(p.x, 10.25, 1e-5);
  EXPECT_NEAR(p.y, 0.5, 1e-5);
  EXPECT_GE(d.faceBase.x, 9.0);
  EXPECT_LE(d.faceBase.x, 11.0);
}

TEST_F(Shading, APacketGetsWhatSingleRaysGet) {
  RSRayPacket packet;
  packet.count = 4;
  const float xs[] = {0.3f, 5.0f, 20.6f, 10.0f};
  for (int i = 0; i < 4; ++i) {
    packet.rays[i].p = DVector(xs[i], -0.4, 4);
    packet.rays[i].dir = Vector(0, 0, -1);
  }
  rayServer.findIntersections(packet);
  EXPECT_EQ(packet.rays[1].primitive, nullptr);
  for (int i : {0, 2, 3}) {
    RSRay single = packet.rays[i];
    IntersectionData expected;
    ASSERT_TRUE(rayServer.findIntersection(single, expected));
    const IntersectionData& got = packet.isData[i];
    EXPECT_EQ(got.primitive, expected.primitive) << i;
    EXPECT_EQ(got.wpoint, expected.wpoint) << i;
    EXPECT_EQ(got.normal, expected.normal) << i;
    EXPECT_EQ(got.gNormal, expected.gNormal) << i;
    EXPECT_EQ(got.faceBase, expected.faceBase) << i;
    EXPECT_EQ(got.faceEdge1, expected.faceEdge1) << i;
    EXPECT_EQ(got.sd, expected.sd) << i;
  }
}

TEST_F(Shading, TextureCoordinatesOfTheHitFaceInCornerOrder) {
  VRayContext rc = HitFromAbove(20.5f, 0.25f);
  const Mesh quad = MappedQuad();
  const TVFace& face = quad.mapFaces(1)[rc.FaceNumber()];
  Vector uvw[3];
  ASSERT_EQ(instance->getSurfaceUVWTriangle(rc, 1, uvw), 1);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(uvw[k], quad.mapVerts(1)[face.t[k]]) << "corner " << k;
  // The coordinates at the hit: (x + 1) / 2 and (y + 1) / 2 on this quad.
  const Point3 at = rc.UVW(1);
  EXPECT_NEAR(at.x, 0.75f, 1e-5f);
  EXPECT_NEAR(at.y, 0.625f, 1e-5f);

  // A channel the mesh does not have answers 0 and leaves the output as it was.
  const Vector untouched(7, 7, 7);
  Vector none[3] = {untouched, untouched, untouched};
  EXPECT_EQ(instance->getSurfaceUVWTriangle(rc, 2, none), 0);
  EXPECT_EQ(none[0], untouched);
  EXPECT_EQ(rc.UVW(2), Point3());
}

TEST_F(Shading, BadMapIndicesAnswerZerosInsteadOfReadingPastTheChannel) {
  VRayContext rc = HitFromAbove(0.5f, 0.5f);
  MeshVoxel* voxel = instance->primitives[0].mesh->getVoxel(0);
  voxel->getChannel(FACE_TEX_CHANNEL0 + 1)->elements<FaceTopoData>()[rc.FaceNumber()].v[2] = 99;
  Vector uvw[3] = {Vector(7, 7, 7), Vector(7, 7, 7), Vector(7, 7, 7)};
  EXPECT_EQ(instance->getSurfaceUVWTriangle(rc, 1, uvw), 0);
  for (const Vector& v : uvw) EXPECT_EQ(v, Vector());
  rc.rayresult.faceIndex = 1000;
  EXPECT_EQ(instance->getSurfaceUVWTriangle(rc, 1, uvw), 0);
  EXPECT_EQ(instance->getMtlID(rc), 0);
}

TEST_F(Shading, TheMaterialIdOfTheHitFaceFromItsFlagWord) {
  VRayContext rc = HitFromAbove(0.5f, -0.5f);
  const int face = rc.FaceNumber();
  EXPECT_EQ(instance->getMtlID(rc), face == 0 ? 5 : 6);
  rc = HitFromAbove(-0.5f, 0.5f);
  EXPECT_NE(rc.FaceNumber(), face);
  EXPECT_EQ(instance->getMtlID(rc), rc.FaceNumber() == 0 ? 5 : 6);
}

TEST_F(Shading, QueriesWithoutAnEntryAnswerAsForNoScatteredInstance) {
  VRayContext rc = HitFromAbove(0.5f, 0.5f);
  IntersectionData noHit = rc.rayresult;
  noHit.primitive = nullptr;
  EXPECT_EQ(instance->HitEntry(noHit), nullptr);
  rc.rayresult = noHit;
  Vector uvw[3] = {Vector(7, 7, 7), Vector(), Vector()};
  EXPECT_EQ(instance->getSurfaceUVWTriangle(rc, 1, uvw), 0);
  EXPECT_EQ(uvw[0], Vector(7, 7, 7));
  EXPECT_EQ(instance->getMtlID(rc), 0);

  // An index outside the entries is never used: a primitive without owner whose index is past
  // them, and one past the entries filled this frame.
  StaticMeshInterfacePrimitive stray;
  stray.ownerIndex = 3;
  noHit.primitive = &stray;
  EXPECT_EQ(instance->HitEntry(noHit), nullptr);
  stray.ownerIndex = -1;
  EXPECT_EQ(instance->HitEntry(noHit), nullptr);
  stray.ownerIndex = 2;
  EXPECT_EQ(instance->HitEntry(noHit), &instance->primitives[2]);
}

TEST_F(Shading, ObjectSpaceIsTheRenderNodesSpace) {
  VRayContext rc = HitFromAbove(10.5f, 0.5f);
  // The render node sits at the identity: world and object answers coincide.
  EXPECT_EQ(rc.PObj(), rc.P());
  EXPECT_EQ(rc.VectorTo(Point3(1, 2, 3), REF_OBJECT), Point3(1, 2, 3));
  EXPECT_EQ(instance->getUVWnormal(rc, 1), Vector(0, 0, 1));
  EXPECT_EQ(instance->getObjectSpaceVelocity(rc), Vector());

  // Moved and scaled, the node's space is its own.
  INode* renderNode = instance->GetINode();
  renderNode->SetNodeTM(0, ScaleMatrix(Point3(2, 2, 2)) * TransMatrix(Point3(0, 0, 10)));
  rayServer.endFrame();
  instance->frameEnd(&core);
  PostRenderFrame();
  instance->frameBegin(0, &core);
  EXPECT_EQ(instance->worldToObjectPt(rc, Point3(2, 4, 10)), Point3(1, 2, 0));
  EXPECT_EQ(instance->objectToWorldPt(rc, Point3(1, 2, 0)), Point3(2, 4, 10));
  EXPECT_EQ(instance->worldToObjectVec(rc, Point3(2, 0, 0)), Point3(1, 0, 0));
  EXPECT_EQ(instance->objectToWorldVec(rc, Point3(0, 0, 1)), Point3(0, 0, 2));
  EXPECT_EQ(instance->getUVWnormal(rc, 1), Vector(0, 0, 1));
  instance->compileGeometry(&core);
  std::string error;
  ASSERT_TRUE(rayServer.commit(error));
}

// A new frame of the fixture's instance, after its render node changed.
void Shading::Restart() {
  rayServer.endFrame();
  instance->frameEnd(&core);
  PostRenderFrame();
  instance->frameBegin(0, &core);
  instance->compileGeometry(&core);
  std::string error;
  ASSERT_TRUE(rayServer.commit(error)) << error;
}

// The render node carries the source's material, here a multi-material whose slots 5 and 6
// (the quad's two material ids) are red and blue: each face shades with its own slot, in
// place of the render node's grey wire colour.
TEST_F(Shading, AHitIsShadedWithTheRenderNodesMaterial) {
  VRayContext plain = HitFromAbove(0.5f, 0.5f);
  plain.rayresult.sb->shade(plain);
  EXPECT_GT(plain.out.c.r, 0.0f) << "no material: the render node's wire colour";
  EXPECT_EQ(plain.mtlNum, instance->getMtlID(plain));

  MultiMtl* multi = NewDefaultMultiMtl();
  multi->SetNumSubMtls(8);
  multi->SetSubMtlAndName(5, vray_test::StandardMaterial(Color(1, 0, 0)), _M("Red"));
  multi->SetSubMtlAndName(6, vray_test::StandardMaterial(Color(0, 0, 1)), _M("Blue"));
  source->SetMtl(multi);
  instance->GetINode()->SetMtl(multi);
  Restart();
  int shadedFaces = 0;
  for (const Point3 at : {Point3(0.5f, -0.5f, 0), Point3(-0.5f, 0.5f, 0), Point3(10.5f, -0.5f, 0)}) {
    VRayContext rc = HitFromAbove(at.x, at.y);
    rc.rayresult.sb->shade(rc);
    const int id = instance->getMtlID(rc);
    EXPECT_EQ(rc.mtlNum, id);
    const Color c = rc.out.c;
    SCOPED_TRACE(testing::Message() << "face " << rc.FaceNumber() << " with id " << id);
    ASSERT_TRUE(id == 5 || id == 6);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.r > 0.0f, id == 5);
    EXPECT_EQ(c.b > 0.0f, id == 6);
    shadedFaces |= 1 << (id - 5);
  }
  EXPECT_EQ(shadedFaces, 3) << "both faces were hit";
}

// The render node's space under a transform that is neither orthogonal nor symmetric: its axes
// (1, 2, 0), (0, 1, 0), (0, 0, 2) and translation (3, 4, 5) take the object point (1, 1, 1) to
// (4, 7, 7).
TEST_F(Shading, ObjectSpaceOfASkewedRenderNode) {
  Matrix3 skewed;
  skewed.SetRow(0, Point3(1, 2, 0));
  skewed.SetRow(1, Point3(0, 1, 0));
  skewed.SetRow(2, Point3(0, 0, 2));
  skewed.SetRow(3, Point3(3, 4, 5));
  instance->GetINode()->SetNodeTM(0, skewed);
  Restart();
  VRayContext rc = HitFromAbove(0.5f, 0.5f);
  EXPECT_EQ(instance->worldToObjectPt(rc, Point3(4, 7, 7)), Point3(1, 1, 1));
  EXPECT_EQ(instance->worldToObjectVec(rc, Point3(1, 3, 2)), Point3(1, 1, 1));
  EXPECT_EQ(instance->objectToWorldPt(rc, Point3(1, 1, 1)), Point3(4, 7, 7));
  EXPECT_EQ(instance->objectToWorldVec(rc, Point3(1, 1, 1)), Point3(1, 3, 2));
  // The inverse by hand: axes (1, -2, 0), (0, 1, 0), (0, 0, 0.5), translation (-3, 2, -2.5).
  const float inverse[4][3] = {{1, -2, 0}, {0, 1, 0}, {0, 0, 0.5f}, {-3, 2, -2.5f}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(instance->nodeTMInverse[r][c], inverse[r][c]) << r << ", " << c;
}

// A render node that flattens space has no inverse: world points stay as they are.
TEST_F(Shading, ASingularRenderNodeTransformInvertsToTheIdentity) {
  instance->GetINode()->SetNodeTM(0, ScaleMatrix(Point3(1, 0, 1)) * TransMatrix(Point3(2, 3, 4)));
  Restart();
  VRayContext rc = HitFromAbove(0.5f, 0.5f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(instance->nodeTMInverse[r][c], r == c ? 1.0f : 0.0f) << r << ", " << c;
  EXPECT_EQ(instance->worldToObjectPt(rc, Point3(7, 8, 9)), Point3(7, 8, 9));
  EXPECT_EQ(instance->worldToObjectVec(rc, Point3(1, 2, 3)), Point3(1, 2, 3));
  EXPECT_EQ(instance->objectToWorldPt(rc, Point3(1, 1, 1)), Point3(3, 3, 5)) << "the transform itself still applies";
}

// A mesh file of two voxels: the mapped quad at the origin, and beside it at x = 10 a quad with
// material ids 8 and 9 whose texture coordinates are shifted by 100 in u.
class ShadingOfAMeshFile : public ConnectorTest {
 protected:
  void SetUp() override {
    ConnectorTest::SetUp();
    Mesh second = MappedQuad();
    second.faces()[0].setMatID(8);
    second.faces()[1].setMatID(9);
    for (int v = 0; v < second.getNumVerts(); ++v) second.getVert(v).x += 10.0f;
    for (int v = 0; v < second.getNumMapVerts(1); ++v) second.mapVerts(1)[v].x += 100.0f;
    first = vray_test::VoxelOf(MappedQuad());
    beside = vray_test::VoxelOf(second);
    file = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-two-voxels.vrmesh")).string();
    std::string error;
    ASSERT_TRUE(WriteMeshFile(file, {{first.get(), beside.get()}}, error)) << error;
    auto* proxy = static_cast<Object*>(GetMeshProxyClassDesc()->Create(FALSE));
    proxy->GetParamBlock(0)->SetValue(kMeshProxyFileName, 0, HostString(file).c_str());
    INode* node = GetCOREInterface()->CreateObjectNode(proxy);
    Fake().records = {Record(node, Matrix3())};
    instance = CompileFrame(node);
  }
  void TearDown() override {
    ConnectorTest::TearDown();
    std::filesystem::remove(file);
  }

  std::unique_ptr<MeshVoxel> first, beside;
  std::string file;
  LumivaneInstance* instance = nullptr;
};

TEST_F(ShadingOfAMeshFile, AHitOnTheSecondVoxelReadsTheSecondVoxelsChannels) {
  for (const float x : {0.5f, 10.5f}) {
    VRayContext rc = HitFromAbove(x, 0.25f);
    const bool second = x > 5.0f;
    EXPECT_EQ(rc.rayresult.voxelIndex, second ? 1 : 0) << x;
    const int face = rc.FaceNumber();
    EXPECT_EQ(instance->getMtlID(rc), (second ? 8 : 5) + face) << x;
    Vector uvw[3];
    ASSERT_EQ(instance->getSurfaceUVWTriangle(rc, 1, uvw), 1) << x;
    const Mesh quad = MappedQuad();
    const TVFace& corners = quad.mapFaces(1)[face];
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(uvw[k], quad.mapVerts(1)[corners.t[k]] + Point3(second ? 100.0f : 0.0f, 0, 0)) << x;
  }
}

}  // namespace
