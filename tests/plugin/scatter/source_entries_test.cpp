#include "scatter/source_entries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "engine/surface_samples.h"
#include "engine/verrandor_params.h"
#include "host/shape_object.h"
#include "host/triobj.h"
#include "plugin/engine/counting_surface.h"
#include "plugin/engine/engine_test_support.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"

namespace verrandor {
namespace {

class SourceEntryTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    scatter = new Verrandor(2);
    GetCOREInterface()->CreateObjectNode(scatter);
  }
  void SetSource(int entry, INode* node) {
    scatter->pblock->SetValue(kScatterObjectsNodeList, 0, node, entry);
  }
  static INode* NodeOf(Object* object) { return GetCOREInterface()->CreateObjectNode(object); }

  // A triangle object of two unit right triangles in XY with the given material ids.
  static INode* TwoTriangles(MtlID first, MtlID second) {
    TriObject* tri = CreateNewTriObject();
    Mesh& mesh = tri->GetMesh();
    mesh.setNumVerts(4);
    mesh.setVert(0, Point3(0, 0, 0));
    mesh.setVert(1, Point3(1, 0, 0));
    mesh.setVert(2, Point3(0, 1, 0));
    mesh.setVert(3, Point3(1, 1, 0));
    mesh.setNumFaces(2);
    mesh.faces()[0].setVerts(0, 1, 2);
    mesh.faces()[0].setMatID(first);
    mesh.faces()[1].setVerts(1, 3, 2);
    mesh.faces()[1].setMatID(second);
    return NodeOf(tri);
  }

  Verrandor* scatter = nullptr;
};

// The collision sphere: centred in X and Y, its height set by Collision_Height, its radius the
// half diagonal in XY times Collision_Radius.
TEST(SetEntryBox, CollisionSphereFromTheBox) {
  const Box3 box(Point3(-1, -2, 0), Point3(1, 2, 4));
  const float halfDiagonal = std::sqrt(5.0f);
  const struct {
    float height, radius;
    Point3 centre;
    float sphereRadius;
  } cases[] = {
      {0, 100, {0, 0, 2}, halfDiagonal},
      {100, 100, {0, 0, 4}, halfDiagonal},
      {-100, 50, {0, 0, 0}, 0.5f * halfDiagonal},
  };
  for (const auto& c : cases) {
    ScatterSourceEntry entry;
    SetEntryBox(entry, box, c.height, c.radius);
    EXPECT_EQ(entry.collisionCentre, c.centre) << "height " << c.height;
    EXPECT_FLOAT_EQ(entry.collisionRadius, c.sphereRadius);
    EXPECT_EQ(Point3(-1, -1, -1) * entry.boxTm, box.Min());
    EXPECT_EQ(Point3(1, 1, 1) * entry.boxTm, box.Max());
  }

  // No geometry: a point box at the origin, a sphere of radius 0 there.
  ScatterSourceEntry empty;
  SetEntryBox(empty, Box3(), 100, 100);
  EXPECT_EQ(empty.deformBox.Min(), Point3());
  EXPECT_EQ(empty.deformBox.Max(), Point3());
  EXPECT_EQ(empty.collisionCentre, Point3());
  EXPECT_EQ(empty.collisionRadius, 0.0f);
  EXPECT_EQ(Point3(1, 1, 1) * empty.boxTm, Point3());
}

TEST_F(SourceEntryTest, EntriesFollowTheSourceTable) {
  INode* box = MakeBoxNode(4, 2, 6);  // length along Y, width along X, height
  // The object sits at (1, 2, 3) from the pivot; the node is scaled by 2 and turned.
  box->SetObjOffsetTM(TransMatrix(Point3(1, 2, 3)));
  box->SetNodeTM(
      0, ScaleMatrix(Point3(2, 2, 2)) * RotateZMatrix(0.5f) * TransMatrix(Point3(10, 0, 0)));
  INode* empty = NodeOf(CreateNewTriObject());
  SetSource(1, box);
  SetSource(7, empty);
  scatter->pblock->SetValue(kCollisionHeight, 0, 100.0f);
  UpdateSourceEntries(*scatter, 0);

  const ScatterSourceEntry& entry = scatter->sourceEntries[1];
  EXPECT_EQ(entry.node, box);
  EXPECT_EQ(entry.object, box->GetObjectRef());
  EXPECT_EQ(entry.deformBox.Min(), Point3(-1, -2, 0));
  EXPECT_EQ(entry.deformBox.Max(), Point3(1, 2, 6));
  EXPECT_EQ(entry.collisionCentre, Point3(0, 0, 6));
  EXPECT_EQ(entry.surfaceSamples, nullptr) << "samples are made for previews only";
  UpdateSurfaceSamples(*scatter, 0);
  ASSERT_NE(entry.surfaceSamples, nullptr);
  // The offset keeps the object offset and the node's scale, not its turn or position.
  const Matrix3 expected = TransMatrix(Point3(1, 2, 3)) * ScaleMatrix(Point3(2, 2, 2));
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(entry.offsetTm.GetRow(row)[axis], expected.GetRow(row)[axis], 1e-5f)
          << row << axis;

  const ScatterSourceEntry& none = scatter->sourceEntries[7];
  EXPECT_EQ(none.node, empty) << "an object without geometry still takes part";
  EXPECT_EQ(none.deformBox.Max(), Point3());
  EXPECT_EQ(none.collisionRadius, 0.0f);
  for (int e : {0, 2, 199}) {
    EXPECT_EQ(scatter->sourceEntries[e].node, nullptr);
    EXPECT_EQ(scatter->sourceEntries[e].surfaceSamples, nullptr);
  }

  // Emptied in the table: the entry lets go of its samples.
  SetSource(1, nullptr);
  UpdateSourceEntries(*scatter, 0);
  EXPECT_EQ(scatter->sourceEntries[1].node, nullptr);
  EXPECT_EQ(scatter->sourceEntries[1].object, nullptr);
  EXPECT_EQ(scatter->sourceEntries[1].surfaceSamples, nullptr);
}

TEST_F(SourceEntryTest, SurfaceSamplesSpreadOverTheSource) {
  INode* triangles = TwoTriangles(0xFFFF, 5);
  SetSource(0, triangles);
  UpdateSourceEntries(*scatter, 0);
  UpdateSurfaceSamples(*scatter, 0);
  const ScatterSourceEntry& entry = scatter->sourceEntries[0];
  EXPECT_DOUBLE_EQ(entry.totalArea, 2.0) << "twice the area";
  EXPECT_EQ(entry.boxCentre, Point3(0.5f, 0.5f, 0));
  int perMaterial[2] = {};
  for (int i = 0; i < kSurfaceSampleCount; ++i) {
    const SurfaceSample& s = entry.surfaceSamples[i];
    ASSERT_TRUE(s.point.x >= 0 && s.point.x <= 1 && s.point.y >= 0 && s.point.y <= 1 &&
                s.point.z == 0);
    // The lower-left triangle holds material 0xFFFF, read sign-extended as -1.
    const int expected = s.point.x + s.point.y < 1 ? -1 : 5;
    if (std::abs(s.point.x + s.point.y - 1) > 1e-5f) {
      ASSERT_EQ(s.materialId, expected) << i;
    }
    ++perMaterial[s.materialId == 5];
  }
  EXPECT_NEAR(perMaterial[0], perMaterial[1], kSurfaceSampleCount / 50) << "spread by area";

  // The same samples every time.
  const SurfaceSample first = entry.surfaceSamples[123];
  ASSERT_TRUE(BuildSurfaceSamples(scatter->sourceEntries[0], 0));
  EXPECT_EQ(entry.surfaceSamples[123].point, first.point);
}

// A preview makes a source's samples again only when the source changed since: an edit of its
// object, its node's move or its object's change at another time.
TEST_F(SourceEntryTest, SamplesAreKeptWhileTheSourceIsUnchanged) {
  auto* surface = new test_scene::CountingSurface;
  INode* node = NodeOf(surface);
  SetSource(0, node);
  const ScatterSourceEntry& entry = scatter->sourceEntries[0];
  const struct Step {
    const char* what;
    std::function<void()> change;
    TimeValue t;
    int conversions;
    double twiceTheArea;
  } steps[] = {
      {"first preview", [] {}, 0, 1, 200},
      {"nothing changed", [] {}, 0, 0, 200},
      {"object edited", [&] { surface->Resize(20); }, 0, 1, 800},
      {"node moved", [&] { node->SetNodeTM(0, TransMatrix(Point3(1, 2, 3))); }, 0, 1, 800},
      {"another time, object not animated", [] {}, 320, 0, 800},
      {"object animated", [&] { surface->Animate(); }, 320, 1, 800},
      {"another time", [] {}, 480, 1, 800},
      {"that time again", [] {}, 480, 0, 800},
  };
  for (const Step& step : steps) {
    step.change();
    const int before = surface->conversions;
    UpdateSourceEntries(*scatter, step.t);
    UpdateSurfaceSamples(*scatter, step.t);
    EXPECT_EQ(surface->conversions - before, step.conversions) << step.what;
    EXPECT_DOUBLE_EQ(entry.totalArea, step.twiceTheArea) << step.what;
    ASSERT_NE(entry.surfaceSamples, nullptr);
    const float lift = static_cast<float>(step.t / GetTicksPerFrame());
    EXPECT_EQ(entry.surfaceSamples[5].point.z, surface->Animated() ? lift : 0.0f) << step.what;
    EXPECT_GT(entry.surfaceSamples[5].point.x, 0.0f) << step.what;
  }
  // An entry that loses its node and gets it back makes its samples again.
  SetSource(0, nullptr);
  UpdateSourceEntries(*scatter, 0);
  SetSource(0, node);
  UpdateSourceEntries(*scatter, 0);
  const int before = surface->conversions;
  UpdateSurfaceSamples(*scatter, 0);
  EXPECT_EQ(surface->conversions - before, 1);
}

// A source that cannot become a mesh with faces gets its samples at the origin.
TEST_F(SourceEntryTest, NoSurfaceGivesSamplesAtTheOrigin) {
  auto* shape =
      static_cast<Object*>(GetCOREInterface()->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID));
  for (auto [entry, node] :
       {std::pair{0, NodeOf(shape)}, std::pair{1, NodeOf(CreateNewTriObject())}}) {
    SetSource(entry, node);
    UpdateSourceEntries(*scatter, 0);
    UpdateSurfaceSamples(*scatter, 0);
    ASSERT_NE(scatter->sourceEntries[entry].surfaceSamples, nullptr);
    scatter->sourceEntries[entry].surfaceSamples[9].point = Point3(7, 7, 7);
    UpdateSurfaceSamples(*scatter, 0);
    EXPECT_FALSE(BuildSurfaceSamples(scatter->sourceEntries[entry], 0));
    EXPECT_EQ(scatter->sourceEntries[entry].surfaceSamples[9].point, Point3()) << "entry " << entry;
    EXPECT_EQ(scatter->sourceEntries[entry].surfaceSamples[9].materialId, 0);
  }
}

// The validity query builds a preview context: what the maps say about their validity narrows
// the object's.
TEST_F(SourceEntryTest, ValidityNarrowsByTheContextsMaps) {
  class ShortLivedMap : public engine_test::ProbeMap {
   public:
    void Update(TimeValue t, Interval& valid) override { valid &= Interval(t, t + 10); }
  };
  scatter->pblock->SetValue(kNodeMesh, 0, MakeBoxNode());
  auto* map = new ShortLivedMap;
  scatter->pblock->SetValue(kDensityMap, 0, static_cast<Texmap*>(map));
  scatter->pblock->SetValue(kUseDensityMap, 0, 1);
  const Interval valid = scatter->ObjectValidity(0);
  EXPECT_EQ(valid.Start(), 0);
  EXPECT_EQ(valid.End(), 10);
  EXPECT_TRUE(scatter->previewDirty);
}

}  // namespace
}  // namespace verrandor
