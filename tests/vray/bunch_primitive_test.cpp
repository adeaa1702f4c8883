// The bunch primitive as a ray server drives it: its split into a lower and an upper box, and
// the expansion into and collapse of its entries on the thread the server names.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "connector_test_support.h"

namespace {

using namespace connector_test;
using namespace lumivane;
using namespace VUtils;

// A ray server that only records what is inserted and removed.
class RecordingRayServer : public RayServer {
 public:
  int getCurrentIndex() override { return 7; }
  void insertPrimitive(int threadIndex, GenericPrimitive* prim, GenericPrimitive* owner, int ownerIndex) override {
    inserted.emplace_back(threadIndex, prim, owner, ownerIndex);
  }
  void removePrimitive(int threadIndex, GenericPrimitive* prim) override { removed.emplace_back(threadIndex, prim); }
  bool findIntersection(RSRay&, IntersectionData&) override { return false; }
  void findIntersections(RSRayPacket&) override {}
  bool isOccluded(const RSRay&) override { return false; }

  std::vector<std::tuple<int, GenericPrimitive*, GenericPrimitive*, int>> inserted;
  std::vector<std::pair<int, GenericPrimitive*>> removed;
};

class BunchPrimitive : public ConnectorTest {
 protected:
  BunchPrimitive() : recordingCore(&recorder, &frameData) {}
  RecordingRayServer recorder;
  VRayCore recordingCore;
};

TEST_F(BunchPrimitive, SplitCutsTheBoundsIntoALowerAndAnUpperBox) {
  INode* source = AddSource(vray_test::BoxMesh(2));
  LumivaneInstance* instance = InstanceFor(source);
  const float bounds[6] = {-1, -2, -3, 4, 5, 6};
  std::copy(std::begin(bounds), std::end(bounds), instance->bounds);
  const struct {
    int axis;
    float value;
    Point3 lowerMax, upperMin;
  } cases[] = {{0, 1.5f, Point3(1.5f, 5, 6), Point3(1.5f, -2, -3)},
               {1, 0.5f, Point3(4, 0.5f, 6), Point3(-1, 0.5f, -3)},
               {2, -2.0f, Point3(4, 5, -2), Point3(-1, -2, -2)}};
  for (const auto& c : cases) {
    StaticBox lower, upper;
    instance->split(c.axis, c.value, lower, upper);
    EXPECT_EQ(lower.pmin, Point3(-1, -2, -3)) << c.axis;
    EXPECT_EQ(lower.pmax, c.lowerMax) << c.axis;
    EXPECT_EQ(upper.pmin, c.upperMin) << c.axis;
    EXPECT_EQ(upper.pmax, Point3(4, 5, 6)) << c.axis;
  }
}

TEST_F(BunchPrimitive, EntriesGoInAndOutOnTheThreadTheServerNames) {
  INode* source = AddSource(vray_test::BoxMesh(2));
  Fake().records = {Record(source, Matrix3()), Record(source, TransMatrix(Point3(5, 0, 0)))};
  LumivaneInstance* instance = InstanceFor(source);
  instance->frameBegin(0, &recordingCore);
  ASSERT_EQ(instance->primitiveCount, 2);
  instance->compileGeometry(&recordingCore);
  ASSERT_EQ(recorder.inserted.size(), 1u);
  EXPECT_EQ(std::get<1>(recorder.inserted[0]), static_cast<GenericPrimitive*>(instance));
  EXPECT_EQ(std::get<2>(recorder.inserted[0]), nullptr) << "the bunch goes in without owner";
  EXPECT_EQ(std::get<3>(recorder.inserted[0]), 7) << "under the server's current index";

  recorder.inserted.clear();
  instance->expand(&recorder, 3);
  GenericPrimitive* bunch = instance;
  EXPECT_EQ(recorder.inserted, (std::vector<std::tuple<int, GenericPrimitive*, GenericPrimitive*, int>>{
                                   {3, &instance->primitives[0].primitive, bunch, 0},
                                   {3, &instance->primitives[1].primitive, bunch, 1}}));
  instance->collapse(&recorder, 5);
  EXPECT_EQ(recorder.removed, (std::vector<std::pair<int, GenericPrimitive*>>{
                                  {5, &instance->primitives[0].primitive}, {5, &instance->primitives[1].primitive}}));
  instance->frameEnd(&recordingCore);
}

}  // namespace
