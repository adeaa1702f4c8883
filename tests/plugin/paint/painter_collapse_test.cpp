// "Collapse to Single Mesh" of a paint object: the confirmation asked for large results, and the
// mesh made of every instance's copy of its source (vertices in world space, faces, material ids
// into one Multi/Sub-Object material, map channels).
#include <gtest/gtest.h>

#include <string>

#include "host/mtl.h"
#include "painter_test_support.h"
#include "win/win_testing.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

class CollapseTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    painter = MakePainter();
  }
  // A triangle object of `faces` faces over three vertices, face f with material id ids[f % n].
  static INode* MakeTriangles(int faces, std::vector<MtlID> ids = {0}, int vertices = 3) {
    // MakeTriNode hands back both the node and, through the pointer, the object whose mesh is
    // filled here. The faces use vertices 0 to 2, so `vertices` must be at least 3 when the faces
    // are read; further ones only raise the count.
    TriObject* tri = nullptr;
    INode* node = MakeTriNode(&tri);
    Mesh& mesh = tri->GetMesh();
    mesh.setNumVerts(vertices);
    for (int v = 0; v < vertices; ++v) mesh.setVert(v, Point3(static_cast<float>(v % 7), static_cast<float>(v % 3), 0));
    mesh.setNumFaces(faces);
    for (int f = 0; f < faces; ++f) {
      mesh.faces()[f].setVerts(0, 1, 2);
      mesh.faces()[f].setMatID(ids[static_cast<size_t>(f) % ids.size()]);
      mesh.faces()[f].setSmGroup(4);
      // Added with OR because the material id set above shares this word, in its upper half; a
      // plain assignment would wipe the id.
      mesh.faces()[f].flags |= EDGE_ALL;
    }
    return node;
  }
  static Mtl* Standard(const char* name) {
    // CreateInstance returns an untyped pointer to the Animatable part. Casting it first to that
    // base and then down step by step lets the compiler adjust the address; a direct cast to Mtl
    // would not.
    auto* material = static_cast<Mtl*>(static_cast<ReferenceTarget*>(
        static_cast<Animatable*>(GetCOREInterface()->CreateInstance(MATERIAL_CLASS_ID, kStandardMtlClassID))));
    material->SetName(HostString(name));
    return material;
  }
  // Collapses the painter; the mesh of the node it made, or null when it made none.
  Mesh* Collapse() {
    INode* root = GetCOREInterface()->GetRootNode();
    const int before = root->NumberOfChildren();
    painter->CollapseToMesh();
    // A new node is appended to the root's children, so its index is the count taken before the
    // collapse. When nothing was added, collapsedNode becomes null and cannot keep the node of an
    // earlier call.
    collapsedNode = root->NumberOfChildren() > before ? root->GetChildNode(before) : nullptr;
    return collapsedNode != nullptr ? &static_cast<TriObject*>(collapsedNode->GetObjectRef())->GetMesh() : nullptr;
  }

  VerrandorPainter* painter = nullptr;
  INode* collapsedNode = nullptr;
};

// The limit itself does not ask: two copies of 50000 make exactly 100000. Faces and vertices are
// tested separately, and the totals count, not the source: 2 x 60000 = 120000 asks although one
// copy would not.
TEST_F(CollapseTest, ResultsAboveAHundredThousandFacesOrVerticesAskFirst) {
  const struct {
    const char* name;
    int faces, vertices, instances;
    bool asks;
  } cases[] = {
      {"100000 faces and vertices", 50000, 50000, 2, false},
      {"100001 faces", 100001, 3, 1, true},
      {"100001 vertices", 1, 100001, 1, true},
      {"two of a 60000-face source", 60000, 3, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetCOREInterface()->ResetScene();
    win_testing::ClearMessageBoxes();
    // The painter from SetUp or the previous case belonged to the scene just reset, so the pointer
    // must be replaced before it is used.
    painter = MakePainter();
    SetSources(*painter, {{0, MakeTriangles(c.faces, {0}, c.vertices)}});
    SetInstances(*painter, std::vector<PaintedInstance>(static_cast<size_t>(c.instances), Instance(0)));
    // Queued even where no question is expected: if one came up after all, it would be answered No
    // and the missing mesh would show it.
    win_testing::QueueMessageBoxAnswer(IDNO);
    Mesh* mesh = Collapse();
    const auto& boxes = win_testing::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), c.asks ? 1u : 0u);
    if (!c.asks) {
      ASSERT_NE(mesh, nullptr);
      EXPECT_EQ(mesh->getNumFaces(), c.faces * c.instances);
      continue;
    }
    EXPECT_EQ(boxes[0].caption, "Verrandor");
    EXPECT_EQ(boxes[0].type, MB_YESNO);
    EXPECT_EQ(boxes[0].owner, GetCOREInterface()->GetMAXHWnd());
    EXPECT_EQ(boxes[0].text, "Warning!\n\nTotal face count: " + std::to_string(c.faces * c.instances) +
                                 "\nTotal vertex count: " + std::to_string(c.vertices * c.instances) +
                                 "\n\nAre you sure to continue?");
    EXPECT_EQ(mesh, nullptr) << "No makes nothing";
    win_testing::QueueMessageBoxAnswer(IDYES);
    // The same painter collapses after the refusal, so answering No must leave its sources and
    // instances as they were.
    mesh = Collapse();
    ASSERT_NE(mesh, nullptr) << "Yes goes on";
    EXPECT_EQ(mesh->getNumFaces(), c.faces * c.instances);
  }
}

TEST_F(CollapseTest, EveryInstanceCopiesItsSourceInWorldSpaceWithMaterialsAndMapChannels) {
  Mtl* red = Standard("Red");
  Mtl* green = Standard("Green");
  INode* plane = MakePlane(2, 2, 1);  // 4 vertices, 2 faces, UVs in channel 1
  plane->SetMtl(red);
  INode* box = MakeBox(2, 2, 2, TransMatrix(Point3(0, 0, 50)));
  box->SetObjOffsetTM(TransMatrix(Point3(0, 0, 1)));
  box->SetMtl(red);
  INode* multiSource = MakeTriangles(5, {0, 1, 2, 4, 1003});
  MultiMtl* multi = NewDefaultMultiMtl();
  multi->SetNumSubMtls(3);
  multi->SetSubMtlAndName(0, red, _M("a"));
  multi->SetSubMtlAndName(1, green, _M("b"));  // slot 2 stays empty
  multiSource->SetMtl(multi);
  SetSources(*painter, {{0, plane}, {1, box}, {2, multiSource}, {3, MakeTriangles(1)}});
  // The slot was filled by SetSources and its node is taken out of the parameter afterwards, so
  // the instance of source 3 must add neither vertices nor faces.
  painter->pblock->SetValue(kPainterObjects, 0, static_cast<INode*>(nullptr), 3);  // no node since the refresh

  PaintedInstance hidden = Instance(0, TransMatrix(Point3(100, 0, 0)));
  hidden.hidden = 1;
  // Listed in mixed source order on purpose, because the result is grouped by slot and not by this
  // order. Source 250 names no slot and adds nothing.
  SetInstances(*painter, {Instance(2), Instance(1, RotateZMatrix(1.0f)), Instance(0, TransMatrix(Point3(10, 0, 0))),
                          Instance(250), hidden, Instance(3)});
  Mesh* mesh = Collapse();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(painter->instanceCount, 6) << "the painter is left as it is";
  // The vertices are already in world space; any other node transform would move them a second
  // time.
  EXPECT_EQ(collapsedNode->GetNodeTM(0), Matrix3());

  // Slot order: the two planes (hidden one too), the box, the multi-material triangles.
  ASSERT_EQ(mesh->getNumVerts(), 4 + 4 + 8 + 3);
  ASSERT_EQ(mesh->getNumFaces(), 2 + 2 + 12 + 5);
  Mesh planeMesh, boxMesh;
  BuildPlaneMesh(planeMesh, 2, 2, 1, 1);
  BuildBoxMesh(boxMesh, 2, 2, 2);
  // The vertices lie as 0-3 and 4-7 for the planes, 8-15 for the box and 16-18 for the triangles;
  // the faces as 0-1, 2-3, 4-15 and 16-20. The indices used below follow from these ranges.
  EXPECT_EQ(mesh->getVert(0), planeMesh.getVert(0) + Point3(10, 0, 0));
  EXPECT_EQ(mesh->getVert(4), planeMesh.getVert(0) + Point3(100, 0, 0));
  // Points are multiplied from the left, so the slot's offset applies first and the instance's
  // turn second.
  const Matrix3 boxTm = painter->sourceSlots[1].offsetTm * RotateZMatrix(1.0f);
  EXPECT_LT((mesh->getVert(8 + 5) - boxMesh.getVert(5) * boxTm).Length(), 1e-4f);
  EXPECT_EQ(mesh->faces()[2].v[0], planeMesh.faces()[0].v[0] + 4) << "indices move with the vertices";
  EXPECT_EQ(mesh->faces()[16].v[2], 2u + 16u);
  EXPECT_EQ(mesh->faces()[16].smGroup, 4u);
  EXPECT_EQ(mesh->faces()[16].flags & 0xFFFF, EDGE_ALL) << "the low flags are kept";

  // Red (both plain sources and the multi's slot 0) is sub-material 0, Green 1; ids 4 and 1003
  // wrap to slot 1, the empty slot 2 falls back to 0.
  const MtlID expectedIds[] = {0, 1, 0, 1, 1};
  for (int f = 0; f < 16; ++f) EXPECT_EQ(mesh->faces()[f].getMatID(), 0) << f;
  for (int f = 0; f < 5; ++f) EXPECT_EQ(mesh->faces()[16 + f].getMatID(), expectedIds[f]) << f;
  auto* material = dynamic_cast<MultiMtl*>(collapsedNode->GetMtl());
  ASSERT_NE(material, nullptr);
  ASSERT_EQ(material->NumSubMtls(), 2);
  EXPECT_EQ(material->GetSubMtl(0), red);
  EXPECT_EQ(material->GetSubMtl(1), green);
  // The slot is named after the material itself, not after the name "b" it had in the source's
  // multi-material.
  EXPECT_EQ(Utf8String(material->GetSubMtlSlotName(1)), "Green");

  // Channel 1 carries the planes' UVs; the box's and triangles' faces map to (0, 0, 0).
  ASSERT_TRUE(mesh->mapSupport(1));
  EXPECT_FALSE(mesh->mapSupport(0));
  // Two planes give 4 map vertices each. Sources without the channel add none; their faces all
  // point at map vertex 0, which keeps the indices in range.
  ASSERT_EQ(mesh->getNumMapVerts(1), 8);
  EXPECT_EQ(mesh->mapVerts(1)[4], planeMesh.mapVerts(1)[0]);
  EXPECT_EQ(mesh->mapFaces(1)[2].t[0], planeMesh.mapFaces(1)[0].t[0] + 4);
  EXPECT_EQ(mesh->mapFaces(1)[10].t[1], 0u);
}

TEST_F(CollapseTest, AResultNoMeshCanHoldIsRefusedBeforeAnything) {
  // 40000 copies of 60000 faces: 2.4 billion faces, beyond what a mesh counts.
  SetSources(*painter, {{0, MakeTriangles(60000)}});
  SetInstances(*painter, std::vector<PaintedInstance>(40000, Instance(0)));
  GetCOREInterface()->Log()->Clear();
  // 2400000000 is above the largest signed 32-bit number, 2147483647. Held in such a number the
  // total would turn negative, pass the limit of 100000 and go on without a question, so the count
  // has to be made in a wider type.
  EXPECT_EQ(Collapse(), nullptr);
  EXPECT_TRUE(win_testing::MessageBoxesShown().empty()) << "nothing to confirm";
  bool warned = false, failed = false;
  for (const LogRecord& entry : GetCOREInterface()->Log()->Entries()) {
    warned |= entry.type == SYSLOG_WARN && entry.text.find("2400000000 faces") != std::string::npos;
    failed |= entry.type == SYSLOG_ERROR && entry.text.find("0x0006") != std::string::npos;
  }
  EXPECT_TRUE(warned);
  EXPECT_TRUE(failed);
}

TEST_F(CollapseTest, AMultiMaterialWithoutSlotsAndNoSourceAtAllGiveMeshesToo) {
  INode* source = MakeTriangles(2, {5, 9});
  source->SetMtl(NewDefaultMultiMtl());
  SetSources(*painter, {{0, source}});
  SetInstances(*painter, {Instance(0)});
  Mesh* mesh = Collapse();
  ASSERT_NE(mesh, nullptr);
  // With no slots there is nothing to wrap by, and a remainder by 0 is undefined, so ids 5 and 9
  // have to become 0 without the division.
  EXPECT_EQ(mesh->faces()[1].getMatID(), 0);
  EXPECT_EQ(collapsedNode->GetMtl(), nullptr) << "no material gathered";

  GetCOREInterface()->ResetScene();
  // A fresh painter without sources and instances: all totals are 0, and a node is made all the
  // same.
  painter = MakePainter();
  mesh = Collapse();
  ASSERT_NE(mesh, nullptr) << "an empty mesh node";
  EXPECT_EQ(mesh->getNumFaces(), 0);
}

TEST_F(CollapseTest, ASlotWithoutInstancesStillGivesItsMaterial) {
  INode* unused = MakeTriangles(1);
  unused->SetMtl(Standard("Moss"));
  INode* used = MakeTriangles(2);
  Mtl* stone = Standard("Stone");
  used->SetMtl(stone);
  SetSources(*painter, {{0, unused}, {1, used}});
  SetInstances(*painter, {Instance(1)});
  Mesh* mesh = Collapse();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->getNumFaces(), 2);
  auto* material = dynamic_cast<MultiMtl*>(collapsedNode->GetMtl());
  ASSERT_NE(material, nullptr);
  ASSERT_EQ(material->NumSubMtls(), 2);
  EXPECT_EQ(Utf8String(material->GetSubMtlSlotName(0)), "Moss");
  EXPECT_EQ(material->GetSubMtl(1), stone);
  // Moss takes sub-material 0 although no instance uses it, so the faces of Stone get id 1. Ids
  // follow the materials gathered from the slots, not those in use.
  EXPECT_EQ(mesh->faces()[0].getMatID(), 1);
  EXPECT_EQ(mesh->faces()[1].getMatID(), 1);
}

TEST_F(CollapseTest, AChannelNoSourceGivesMapVerticesStaysOffInTheResult) {
  TriObject* tri = nullptr;
  INode* source = MakeTriNode(&tri);
  Mesh& mesh = tri->GetMesh();
  mesh.setNumVerts(3);
  mesh.setNumFaces(1);
  mesh.faces()[0].setVerts(0, 1, 2);
  // Three maps are channels 0 to 2, so channel 2 is the highest that can be switched on.
  mesh.setNumMaps(3);
  mesh.setMapSupport(2, TRUE);  // supported, but without map vertices
  SetSources(*painter, {{0, source}});
  SetInstances(*painter, {Instance(0), Instance(0)});
  Mesh* result = Collapse();
  ASSERT_NE(result, nullptr);
  // The number of channels is carried over even though the channel is off. With support on and no
  // map vertices, the faces of the channel would have no vertex to point at.
  EXPECT_EQ(result->getNumMaps(), 3);
  EXPECT_FALSE(result->mapSupport(2));
  EXPECT_EQ(result->getNumFaces(), 2);
}

}  // namespace
}  // namespace verrandor
