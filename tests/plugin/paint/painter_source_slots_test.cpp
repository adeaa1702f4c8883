// The paint object's source slots: what a refresh takes from each entry of the source table,
// and the surface samples of a source (made, failed, and the converted copy always deleted).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/instance_transform.h"
#include "engine/surface_samples.h"
#include "paint/painter_source_slots.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::Near;
using painter_test::PainterTest;

// An object that converts to a new triangle object holding a copy of its mesh, and counts the
// copies deleted.
class ConvertingObject : public GeomObject {
 public:
  // The copy counts its deletion through a pointer into the object that made it, so that object
  // has to outlive its copies.
  class Copy : public TriObject {
   public:
    explicit Copy(int* deleted) : deleted(deleted) {}
    ~Copy() override { ++*deleted; }
    int* deleted;
  };
  Class_ID ClassID() override { return Class_ID(0x51ab, 0x77); }
  int CanConvertToType(Class_ID type) override { return type == triObjectClassID; }
  Object* ConvertToType(TimeValue, Class_ID type) override {
    // Null for any type but the triangle object, in line with what CanConvertToType answers.
    if (!(type == triObjectClassID)) return nullptr;
    auto* copy = new Copy(&deleted);
    // A deep copy of faces and vertices shares no arrays with the original, so deleting the copy
    // leaves this mesh intact for the next conversion.
    copy->GetMesh().DeepCopy(&mesh, TOPO_CHANNEL | GEOM_CHANNEL);
    return copy;
  }
  void GetDeformBBox(TimeValue, Box3& box, Matrix3*, BOOL) override { box = mesh.getBoundingBox(); }
  Mesh mesh;
  int deleted = 0;
};

TEST_F(PainterTest, ARefreshTakesNodeObjectTransformsBoxWireColourAndCollisionRate) {
  VerrandorPainter* painter = MakePainter();
  INode* stone = MakeBox(2, 4, 6);
  // In a product the left factor applies first: the node is scaled, then turned, then moved.
  const Matrix3 nodeTm = ScaleMatrix(Point3(2, 2, 3)) * RotateZMatrix(0.5f) * TransMatrix(Point3(10, 20, 30));
  stone->SetNodeTM(0, nodeTm);
  // The offset applies before the node's transform, so its 1 along Z is stretched by the node's Z
  // scale of 3. That gives the translation of 3 expected in the slot's offset below.
  stone->SetObjOffsetTM(TransMatrix(Point3(0, 0, 1)));
  stone->SetWireColor(0x00336699);  // red 0x99, green 0x66, blue 0x33
  // Written to the same entry as the source, and before the source is set, because the slot's copy
  // of the rate is checked straight after that.
  painter->pblock->SetValue(kPainterCollisionRate, 0, 40.0f, 3);
  SetSources(*painter, {{3, stone}});

  const PainterSourceSlot& slot = painter->sourceSlots[3];
  EXPECT_EQ(slot.node, stone);
  EXPECT_EQ(slot.object, stone->GetObjectRef());
  // NoScale leaves the node's rotation and position. Multiplying by the inverse takes those two
  // out of the object's transform, and what remains is the pivot offset and the scale.
  Matrix3 unscaled = stone->GetNodeTM(0);
  unscaled.NoScale();
  EXPECT_TRUE(Near(slot.offsetTm, stone->GetObjectTM(0) * Inverse(unscaled)));
  EXPECT_TRUE(Near(slot.offsetTm, ScaleMatrix(Point3(2, 2, 3)) * TransMatrix(Point3(0, 0, 3))))
      << "the pivot offset and the node scale";
  // The box is in the object's own space: the 2 by 4 by 6 box stands on Z 0, with neither the
  // pivot offset nor the node's scale in it.
  EXPECT_EQ(slot.box.Min(), Point3(-1, -2, 0));
  EXPECT_EQ(slot.box.Max(), Point3(1, 2, 6));
  EXPECT_TRUE(Near(slot.boxTm, MatrixFromBox(slot.box)));
  EXPECT_EQ(slot.boxCentre, Point3(0, 0, 3));
  EXPECT_FLOAT_EQ(slot.wireColor[0], 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(slot.wireColor[1], 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(slot.wireColor[2], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(slot.sphereSet.collisionRate, 40.0f);
  EXPECT_NE(slot.surfaceSamples, nullptr);
  // The sides give 16 + 24 + 48 = 88, the full surface area, and the total is twice that, 176. The
  // node's scale has no part in it.
  EXPECT_DOUBLE_EQ(slot.totalArea, 2.0 * (2 * 2 * 4 + 2 * 2 * 6 + 2 * 4 * 6)) << "twice the surface area";
  for (int i = 0; i < kPainterSlotCount; ++i) EXPECT_EQ(painter->sourceSlots[i].node, i == 3 ? stone : nullptr) << i;

  // The raw pointer is kept to compare addresses. The slot is a reference into the painter's
  // array, so the reads below see what each rebuild leaves there.
  SurfaceSample* samples = slot.surfaceSamples.get();
  painter->pblock->SetValue(kPainterCollisionRate, 0, 20.0f, 3);
  Interval valid = FOREVER;
  painter->RebuildSourceSlots(0, valid);
  EXPECT_EQ(slot.surfaceSamples.get(), samples) << "the table is kept while the slot has a node";
  EXPECT_FLOAT_EQ(slot.sphereSet.collisionRate, 20.0f);

  // The cast gives the null a type, so that the overload for nodes is the one chosen.
  painter->pblock->SetValue(kPainterObjects, 0, static_cast<INode*>(nullptr), 3);
  painter->RebuildSourceSlots(0, valid);
  EXPECT_EQ(slot.node, nullptr);
  EXPECT_EQ(slot.object, nullptr);
  EXPECT_EQ(slot.surfaceSamples, nullptr) << "freed with the node";
  EXPECT_EQ(slot.sphereSet.count, 0);
}

TEST_F(PainterTest, SamplesLieOnTheSourceAndMatchThoseOfTheScatterObject) {
  VerrandorPainter* painter = MakePainter();
  INode* plane = MakePlane(10, 20, 3);
  SetSources(*painter, {{0, plane}});
  const PainterSourceSlot& slot = painter->sourceSlots[0];
  ASSERT_NE(slot.surfaceSamples, nullptr);
  // The plane's area is 10 times 20, or 200, and the total is twice that. The samples therefore
  // lie within 5 of the centre in X and 10 in Y, with a little room for rounding.
  EXPECT_NEAR(slot.totalArea, 400.0, 1e-3);
  for (int i = 0; i < kSurfaceSampleCount; ++i) {
    const Point3 p = slot.surfaceSamples[i].point;
    ASSERT_TRUE(std::fabs(p.x) <= 5.0001f && std::fabs(p.y) <= 10.0001f && p.z == 0.0f) << i;
  }

  // The same object is sampled a second time through the scatter object's routine, into an array
  // that the caller allocates. Equal points at equal indices need the same seed and the same order
  // of draws in both routines.
  ScatterSourceEntry entry;
  entry.object = plane->GetObjectRef();
  entry.surfaceSamples.reset(new SurfaceSample[kSurfaceSampleCount]);
  ASSERT_TRUE(BuildSurfaceSamples(entry, 0));
  for (int i = 0; i < kSurfaceSampleCount; i += 997)
    ASSERT_EQ(slot.surfaceSamples[i].point, entry.surfaceSamples[i].point) << "the same seed, the same points";
}

TEST_F(PainterTest, AFailedSamplingLeavesZeroSamplesNoAreaAndTheBoxCentre) {
  PainterSourceSlot slot;
  slot.surfaceSamples.reset(new SurfaceSample[kSurfaceSampleCount]);
  ConvertingObject faceless;
  faceless.mesh.setNumVerts(3);
  faceless.mesh.setVert(1, Point3(4, 0, 0));
  faceless.mesh.setVert(2, Point3(0, 6, 0));
  ConvertingObject triangle;
  triangle.mesh.setNumVerts(3);
  triangle.mesh.setVert(1, Point3(4, 0, 0));
  triangle.mesh.setVert(2, Point3(0, 6, 0));
  triangle.mesh.setNumFaces(1);
  triangle.mesh.faces()[0].setVerts(0, 1, 2);

  // A previous source's values must not stay behind.
  ASSERT_EQ(SampleSourceSurface(&triangle, slot, 0), 1);
  // The triangle has legs of 4 and 6 and an area of 12, doubled to 24. This successful run fills
  // the slot, so the failures below start from one that was in use.
  EXPECT_DOUBLE_EQ(slot.totalArea, 24.0);
  EXPECT_EQ(triangle.deleted, 1) << "the converted copy";

  const struct {
    const char* name;
    Object* object;
    Box3 box;
    Point3 centre;
  } cases[] = {
      {"no object", nullptr, Box3(), Point3()},
      {"a mesh without faces", &faceless, Box3(Point3(0, 0, 0), Point3(4, 6, 0)), Point3(2, 3, 0)},
      {"an object that is no mesh", MakePainter(), Box3(Point3(1, 1, 1), Point3(3, 3, 3)),
       Point3(2, 2, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    slot.box = c.box;
    // Values that no case expects are planted in the centre, the total and one sample. A failure
    // path that returns without resetting one of them is caught.
    slot.boxCentre = Point3(99, 99, 99);
    slot.totalArea = 99.0;
    slot.surfaceSamples[5].point = Point3(7, 7, 7);
    EXPECT_EQ(SampleSourceSurface(c.object, slot, 0), 0);
    EXPECT_EQ(slot.totalArea, 0.0);
    // The centre is worked out from the slot's box even though sampling failed: corners (0, 0, 0)
    // and (4, 6, 0) give (2, 3, 0).
    EXPECT_EQ(slot.boxCentre, c.centre);
    EXPECT_EQ(slot.surfaceSamples[5].point, Point3());
  }
  // The faceless object was sampled once, so a count of 1 means that its copy was deleted, and
  // deleted just once.
  EXPECT_EQ(faceless.deleted, 1) << "the copy is deleted when it has no faces too";
}

}  // namespace
}  // namespace verrandor
