#include "engine/map_preparation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context_test_support.h"
#include "host/texmap.h"

namespace verrandor {
namespace {

// A map that records its updates and map-file loads, with sub-maps it does not own.
class RecordingMap : public Texmap {
 public:
  RecordingMap(std::string name, std::vector<std::string>& events)
      : name(std::move(name)), events(events) {}

  void Update(TimeValue t, Interval& valid) override {
    events.push_back(name + " update " + std::to_string(t));
    valid &= Interval(-50, 50);
  }
  int LoadMapFiles(TimeValue t) override {
    events.push_back(name + " load " + std::to_string(t));
    return 1;
  }
  int NumSubTexmaps() override { return static_cast<int>(subs.size()); }
  Texmap* GetSubTexmap(int i) override { return subs[i]; }

  std::vector<Texmap*> subs;

 private:
  std::string name;
  std::vector<std::string>& events;
};

class MapPreparationTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    Set(kNodeMesh, MakePlane(10, 10));
  }
  // A map for the block, which owns it from then on.
  RecordingMap* BlockMap(const char* name) { return new RecordingMap(name, events); }
  // A sub-map, owned by the test.
  RecordingMap* SubMap(const char* name) {
    return subMaps.emplace_back(std::make_unique<RecordingMap>(name, events)).get();
  }

  std::vector<std::string> events;
  std::vector<std::unique_ptr<RecordingMap>> subMaps;
};

// Each map that is kept is updated and then has its files loaded, its sub-maps depth first;
// the maps go in the order scale, density, rotation, colour, animation shift, masks by entry.
TEST_F(MapPreparationTest, UpdatedAndLoadedInOrder) {
  RecordingMap* scale = BlockMap("scale");
  RecordingMap* x = SubMap("x");
  x->subs = {SubMap("z")};
  scale->subs = {x, nullptr, SubMap("y")};
  Set(kScaleMap, static_cast<Texmap*>(scale));
  Set(kDensityMap, static_cast<Texmap*>(BlockMap("density")));
  Set(kRotationMap, static_cast<Texmap*>(BlockMap("rotation")));
  Set(kColorTexture1, static_cast<Texmap*>(BlockMap("colour")));
  Set(kAniShiftMap, static_cast<Texmap*>(BlockMap("shift")));
  Set(kScatterObjectMask, static_cast<Texmap*>(BlockMap("mask 5")), 5);
  Set(kScatterObjectMask, static_cast<Texmap*>(BlockMap("mask 0")), 0);
  Set(kScatterObjectMask, static_cast<Texmap*>(BlockMap("mask 7")), 7);
  Set(kScatterObjectMaskOn, 0, 7);

  ScopedContext scoped;
  ASSERT_EQ(Build(scoped, 0, 30), 1);
  // clang-format off
  const std::vector<std::string> expected = {
      "scale update 30", "scale load 30", "x load 30", "z load 30", "y load 30",
      "density update 30", "density load 30",
      "rotation update 30", "rotation load 30",
      "colour update 30", "colour load 30",
      "shift update 30", "shift load 30",
      "mask 0 update 30", "mask 0 load 30",
      "mask 5 update 30", "mask 5 load 30",
  };
  // clang-format on
  EXPECT_EQ(events, expected);
  EXPECT_EQ(scoped.valid, Interval(-50, 50)) << "the maps' updates narrow the interval";

  const DistributionContext& context = scoped.context;
  EXPECT_EQ(context.scaleMap, scale);
  EXPECT_NE(context.mask[0], nullptr);
  EXPECT_NE(context.mask[5], nullptr);
  EXPECT_EQ(context.mask[7], nullptr) << "its switch is off";
}

// Without their switches the scale, density, colour and animation-shift maps are not kept and
// not prepared; the rotation map is kept whatever its axis switches say.
TEST_F(MapPreparationTest, SwitchedOffMapsAreLeftAlone) {
  Set(kScaleMap, static_cast<Texmap*>(BlockMap("scale")));
  Set(kDensityMap, static_cast<Texmap*>(BlockMap("density")));
  Set(kRotationMap, static_cast<Texmap*>(BlockMap("rotation")));
  Set(kColorTexture1, static_cast<Texmap*>(BlockMap("colour")));
  Set(kAniShiftMap, static_cast<Texmap*>(BlockMap("shift")));
  for (ParamID id : {kUseScaleMap, kUseDensityMap, kUseColorTexture1, kUseAniShiftMap}) Set(id, 0);

  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"rotation update 0", "rotation load 0"}));
  const DistributionContext& context = scoped.context;
  EXPECT_EQ(context.scaleMap, nullptr);
  EXPECT_EQ(context.densityMap, nullptr);
  EXPECT_EQ(context.useDensityMap, 0);
  EXPECT_EQ(context.colorMap, nullptr);
  EXPECT_EQ(context.aniShiftMap, nullptr);
  EXPECT_NE(context.rotationMap, nullptr);
  EXPECT_EQ(scoped.valid, Interval(-50, 50));
}

}  // namespace
}  // namespace verrandor
