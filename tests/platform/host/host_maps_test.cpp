/*
 * Checks the host's built-in texture maps: how they are registered, which colour they give at
 * chosen points, how bad settings are clamped, and how a checker uses and owns its sub maps. A
 * test creates a map, sets its parameters by name, calls Prepare and then evaluates it at a point
 * in UVW or world space. Prepare matters because changed settings and sub maps reached through the
 * parameter block are picked up there, and some tests check the state before it on purpose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/host/map_test_support.h"

namespace {

// Maps are released through their own DeleteThis, so a MapPtr must hold only a map that nothing
// else owns.
struct MapDeleter {
  void operator()(Texmap* map) const { map->DeleteThis(); }
};
using MapPtr = std::unique_ptr<Texmap, MapDeleter>;

TEST_F(HostMapTest, ClassesAreRegisteredOnceByTheHost) {
  ClassDirectory& directory = GetCOREInterface()->GetDllDir().ClassDir();
  const int count = directory.Count();
  // The host has already registered these classes, so a second registration must leave the count
  // unchanged instead of adding duplicates.
  RegisterHostMapClasses(directory);
  EXPECT_EQ(directory.Count(), count);

  const struct {
    Class_ID id;
    const char* name;
  } classes[] = {{CONSTANT_MAP_CLASS_ID, "Constant"},
                 {CHECKER_MAP_CLASS_ID, "Checker"},
                 {GRADIENT_MAP_CLASS_ID, "Gradient"},
                 {BITMAP_MAP_CLASS_ID, "Bitmap"}};
  for (const auto& expected : classes) {
    ClassDesc* desc = directory.FindClass(TEXMAP_CLASS_ID, expected.id);
    ASSERT_NE(desc, nullptr) << expected.name;
    EXPECT_EQ(Utf8String(desc->ClassName()), expected.name);
    MapPtr map(static_cast<Texmap*>(desc->Create(FALSE)));
    EXPECT_EQ(map->ClassID(), expected.id);
    EXPECT_EQ(map->SuperClassID(), TEXMAP_CLASS_ID);
    ASSERT_NE(map->GetParamBlock(0), nullptr) << expected.name;
    EXPECT_STREQ(map->GetParamBlock(0)->GetDesc()->InternalName(), _M("parameters"));
  }
}

// One evaluation to check: a null setUp keeps the default parameters, and expected is compared
// with the colour and, through its intensity, with the mono value.
struct MapCase {
  const char* name;
  Class_ID classId;
  std::function<void(Texmap*)> setUp;
  PointContext at;
  AColor expected;
};

class MapValues : public HostMapTest {
 protected:
  // Settings are applied before Prepare, since evaluation uses what Prepare picked up. The context
  // is copied because the case is const.
  void Check(const MapCase& c) {
    MapPtr map(NewMap(c.classId));
    ASSERT_NE(map, nullptr);
    if (c.setUp) c.setUp(map.get());
    Prepare(map.get());
    PointContext at = c.at;
    EXPECT_TRUE(ColorNear(map->EvalColor(at), c.expected)) << c.name;
    EXPECT_NEAR(map->EvalMono(at), Intens(c.expected), 1e-5f) << c.name;
  }
};

// The colour must not depend on the coordinates or on whether they come from UVW or world space.
TEST_F(MapValues, ConstantAnswersItsColourEverywhere) {
  const auto blue = [](Texmap* m) { Set(m, "color", Color(0.2f, 0.4f, 0.6f)); };
  const MapCase cases[] = {
      {"default", CONSTANT_MAP_CLASS_ID, nullptr, AtUVW(0.3f, 0.3f), AColor(1, 1, 1, 1)},
      {"uvw", CONSTANT_MAP_CLASS_ID, blue, AtUVW(0.3f, 0.8f), AColor(0.2f, 0.4f, 0.6f, 1)},
      {"world", CONSTANT_MAP_CLASS_ID, blue, AtWorld(Point3(-50, 7, 3)), AColor(0.2f, 0.4f, 0.6f, 1)},
  };
  for (const MapCase& c : cases) Check(c);
}

// A tile is one unit wide and holds two cells per axis, so the first colour shows where floor(2u)
// + floor(2v) is even. At (0.75, 0.25) that is 1 + 0, the second colour; at u = -0.25 it is -1 +
// 0, also the second, so the pattern carries on across zero without mirroring.
TEST_F(MapValues, CheckerAlternatesCellsInUvwAndWorldSpace) {
  const AColor first(0.1f, 0.2f, 0.3f, 1), second(0.9f, 0.8f, 0.7f, 1);
  const auto colours = [](Texmap* m) {
    Set(m, "color1", Color(0.1f, 0.2f, 0.3f));
    Set(m, "color2", Color(0.9f, 0.8f, 0.7f));
  };
  // Runs the colour setup first and then the extra settings. Both are captured by value, because
  // the returned lambda is stored and called after this one has returned.
  const auto then = [colours](std::function<void(Texmap*)> more) {
    return [colours, more](Texmap* m) {
      colours(m);
      more(m);
    };
  };
  const auto world = then([](Texmap* m) { Set(m, "coordinates", 1); });
  const auto channel3 = then([](Texmap* m) { Set(m, "mapChannel", 3); });
  // Tiling multiplies the coordinate before the cell is chosen: u 0.3 becomes 0.6, in the second
  // cell, while v 0.9 becomes 0.45 and stays in the first.
  const auto tiled = then([](Texmap* m) {
    Set(m, "uTiling", 2.0f);
    Set(m, "vTiling", 0.5f);
  });
  const MapCase cases[] = {
      {"defaults: black at the origin cell", CHECKER_MAP_CLASS_ID, nullptr, AtUVW(0.25f, 0.25f),
       AColor(0, 0, 0, 1)},
      {"defaults: white beside it", CHECKER_MAP_CLASS_ID, nullptr, AtUVW(0.75f, 0.25f), AColor(1, 1, 1, 1)},
      {"cell (0, 0)", CHECKER_MAP_CLASS_ID, colours, AtUVW(0.25f, 0.25f), first},
      {"cell (1, 0)", CHECKER_MAP_CLASS_ID, colours, AtUVW(0.75f, 0.25f), second},
      {"cell (0, 1)", CHECKER_MAP_CLASS_ID, colours, AtUVW(0.25f, 0.75f), second},
      {"cell (1, 1)", CHECKER_MAP_CLASS_ID, colours, AtUVW(0.75f, 0.75f), first},
      {"next tile", CHECKER_MAP_CLASS_ID, colours, AtUVW(1.25f, 0.25f), first},
      {"negative u", CHECKER_MAP_CLASS_ID, colours, AtUVW(-0.25f, 0.25f), second},
      {"tiling 2 in u", CHECKER_MAP_CLASS_ID, tiled, AtUVW(0.3f, 0.25f), second},
      {"tiling 0.5 in v", CHECKER_MAP_CLASS_ID, tiled, AtUVW(0.1f, 0.9f), first},
      {"channel 3 read", CHECKER_MAP_CLASS_ID, channel3, AtUVW(0.75f, 0.25f, 3), second},
      {"channel 1 ignored", CHECKER_MAP_CLASS_ID, channel3, AtUVW(0.75f, 0.25f, 1), first},
      {"world (x, y)", CHECKER_MAP_CLASS_ID, world, AtWorld(Point3(0.25f, 0.75f, 5)), second},
      {"world beyond the unit square", CHECKER_MAP_CLASS_ID, world, AtWorld(Point3(1.25f, 0.25f, -3)), first},
      {"world ignores the channels", CHECKER_MAP_CLASS_ID, world, AtUVW(0.75f, 0.25f), first},
  };
  for (const MapCase& c : cases) Check(c);
}

// The position is the fractional part of the tiled coordinate, so 1.5 reads as 0.5, and world x
// -2.5 with tiling 0.1 gives -0.25, which wraps to 0.75.
TEST_F(MapValues, GradientIsLinearInUOrV) {
  const auto inV = [](Texmap* m) { Set(m, "direction", 1); };
  // With the middle at 0.25, each side is scaled to its own length. At u 0.125 the colour is
  // halfway from black to red; at 0.625 it is (0.625 - 0.25) / 0.75 = 0.5, halfway from red to
  // blue.
  const auto threeColours = [](Texmap* m) {
    Set(m, "useMiddleColor", 1);
    Set(m, "middleColor", Color(1, 0, 0));
    Set(m, "endColor", Color(0, 0, 1));
    Set(m, "middlePosition", 0.25f);
  };
  const auto worldTiled = [](Texmap* m) {
    Set(m, "coordinates", 1);
    Set(m, "uTiling", 0.1f);
  };
  const MapCase cases[] = {
      {"start", GRADIENT_MAP_CLASS_ID, nullptr, AtUVW(0.0f, 0.9f), AColor(0, 0, 0, 1)},
      {"a quarter along u", GRADIENT_MAP_CLASS_ID, nullptr, AtUVW(0.25f, 0.9f),
       AColor(0.25f, 0.25f, 0.25f, 1)},
      {"along v", GRADIENT_MAP_CLASS_ID, inV, AtUVW(0.9f, 0.75f), AColor(0.75f, 0.75f, 0.75f, 1)},
      {"repeats", GRADIENT_MAP_CLASS_ID, nullptr, AtUVW(1.5f, 0.0f), AColor(0.5f, 0.5f, 0.5f, 1)},
      {"at the middle colour", GRADIENT_MAP_CLASS_ID, threeColours, AtUVW(0.25f, 0), AColor(1, 0, 0, 1)},
      {"before the middle", GRADIENT_MAP_CLASS_ID, threeColours, AtUVW(0.125f, 0), AColor(0.5f, 0, 0, 1)},
      {"after the middle", GRADIENT_MAP_CLASS_ID, threeColours, AtUVW(0.625f, 0), AColor(0.5f, 0, 0.5f, 1)},
      {"world x, tiled", GRADIENT_MAP_CLASS_ID, worldTiled, AtWorld(Point3(2.5f, 9, 9)),
       AColor(0.25f, 0.25f, 0.25f, 1)},
      {"world, negative x", GRADIENT_MAP_CLASS_ID, worldTiled, AtWorld(Point3(-2.5f, 0, 0)),
       AColor(0.75f, 0.75f, 0.75f, 1)},
  };
  for (const MapCase& c : cases) Check(c);
}

TEST_F(MapValues, CoordinatesThatAreNotFiniteReadAsZero) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // A grey start colour makes position zero recognisable, since the default start is black and
  // could be mistaken for a map that gave no result.
  const auto ramp = [](Texmap* m) { Set(m, "startColor", Color(0.5f, 0.5f, 0.5f)); };
  const MapCase cases[] = {
      {"checker, NaN", CHECKER_MAP_CLASS_ID, nullptr, AtUVW(nan, nan), AColor(0, 0, 0, 1)},
      {"checker, infinite", CHECKER_MAP_CLASS_ID, nullptr, AtUVW(inf, -inf), AColor(0, 0, 0, 1)},
      {"gradient, NaN", GRADIENT_MAP_CLASS_ID, ramp, AtUVW(nan, 0), AColor(0.5f, 0.5f, 0.5f, 1)},
  };
  for (const MapCase& c : cases) Check(c);
}

TEST_F(HostMapTest, OutOfRangeSettingsAreClampedWithAnError) {
  MapPtr map(NewMap(CHECKER_MAP_CLASS_ID));
  Set(map.get(), "mapChannel", 150);
  Set(map.get(), "coordinates", 1);
  Prepare(map.get());
  // The channel is clamped to its upper limit, 99, and the error quotes the value that was set,
  // once.
  EXPECT_EQ(map->GetMapChannel(), 99);
  EXPECT_EQ(map->GetUVWSource(), UVWSRC_WORLDXYZ);
  EXPECT_EQ(ErrorsMentioning("\"mapChannel\" is 150"), 1);

  MapPtr gradient(NewMap(GRADIENT_MAP_CLASS_ID));
  Set(gradient.get(), "useMiddleColor", 1);
  Set(gradient.get(), "middlePosition", 1.5f);
  Prepare(gradient.get());
  EXPECT_EQ(ErrorsMentioning("\"middlePosition\" is 1.5"), 1);
  PointContext at = AtUVW(0.5f, 0);
  // The middle position is clamped to 1, so u 0.5 lies halfway between the black start and the
  // mid-grey middle colour: 0.5 * 0.5 = 0.25. Using 1.5 as it stands would give about 0.17.
  EXPECT_TRUE(ColorNear(gradient->EvalColor(at), AColor(0.25f, 0.25f, 0.25f, 1)));
}

class CheckerSubMaps : public HostMapTest {
 protected:
  // The base setup runs first because the maps are made from the host it provides. Slot 1 feeds
  // the second colour, so red appears at (0.75, 0.25).
  void SetUp() override {
    HostMapTest::SetUp();
    checker.reset(NewMap(CHECKER_MAP_CLASS_ID));
    red = NewMap(CONSTANT_MAP_CLASS_ID);
    Set(red, "color", Color(1, 0, 0));
    checker->SetSubTexmap(1, red);  // the checker's block owns it from here
  }
  // Evaluates without calling Prepare, so a test can also see what the checker gives before an
  // update.
  AColor At(float u, float v) {
    PointContext sc = AtUVW(u, v);
    return checker->EvalColor(sc);
  }
  MapPtr checker;
  // Not owned: it dangles once slot 1 is cleared or the checker is deleted.
  Texmap* red = nullptr;
};

TEST_F(CheckerSubMaps, ASubMapTakesThePlaceOfItsColour) {
  Prepare(checker.get());
  EXPECT_EQ(checker->NumSubTexmaps(), 2);
  EXPECT_EQ(checker->GetSubTexmap(1), red);
  EXPECT_EQ(checker->GetSubTexmap(0), nullptr);
  EXPECT_TRUE(ColorNear(At(0.75f, 0.25f), AColor(1, 0, 0, 1)));
  EXPECT_TRUE(ColorNear(At(0.25f, 0.25f), AColor(0, 0, 0, 1)));
  PointContext sc = AtUVW(0.75f, 0.25f);
  // The mono value is the intensity of the sub map's colour, and pure red averages to a third over
  // three channels.
  EXPECT_NEAR(checker->EvalMono(sc), 1.0f / 3.0f, 1e-6f);
}

TEST_F(CheckerSubMaps, UpdateOfTheCheckerUpdatesItsSubMaps) {
  Prepare(checker.get());
  Set(red, "color", Color(0, 1, 0));
  EXPECT_TRUE(ColorNear(At(0.75f, 0.25f), AColor(1, 0, 0, 1)));  // not yet updated
  // Only the checker is prepared, never red itself, so the new colour can arrive only if the
  // update is passed on to the sub maps.
  Prepare(checker.get());
  EXPECT_TRUE(ColorNear(At(0.75f, 0.25f), AColor(0, 1, 0, 1)));
}

TEST_F(CheckerSubMaps, ClearingOrReplacingASubMapNeverLeavesItInUse) {
  Prepare(checker.get());
  checker->SetSubTexmap(1, nullptr);  // deletes the constant map: nothing referenced it but the block
  EXPECT_EQ(checker->GetSubTexmap(1), nullptr);
  // There is no Prepare between clearing the slot and this evaluation, so the checker must drop
  // the deleted map at once and fall back to its white second colour.
  EXPECT_TRUE(ColorNear(At(0.75f, 0.25f), AColor(1, 1, 1, 1)));

  Texmap* gradient = NewMap(GRADIENT_MAP_CLASS_ID);
  checker->SetSubTexmap(0, gradient);
  Prepare(checker.get());
  // The sub map is evaluated at the same point as the checker, so the gradient gives its own value
  // for u = 0.25.
  EXPECT_TRUE(ColorNear(At(0.25f, 0.25f), AColor(0.25f, 0.25f, 0.25f, 1)));
}

TEST_F(CheckerSubMaps, SubMapsPutInPlaceByASceneLoadAreUsedAfterUpdate) {
  // A loader fills the block's references (map1 is reference 0) without telling the map.
  Texmap* green = NewMap(CONSTANT_MAP_CLASS_ID);
  Set(green, "color", Color(0, 1, 0));
  ASSERT_EQ(checker->GetParamBlock(0)->ReplaceReference(0, green), REF_SUCCEED);
  // The slot is read from the block, so the new map is visible at once, but evaluation is only
  // expected to use it after Prepare.
  EXPECT_EQ(checker->GetSubTexmap(0), green);
  Prepare(checker.get());
  EXPECT_TRUE(ColorNear(At(0.25f, 0.25f), AColor(0, 1, 0, 1)));
}

TEST_F(CheckerSubMaps, RefusesSlotsItDoesNotHaveAndLoops) {
  MapPtr spare(NewMap(CONSTANT_MAP_CLASS_ID));
  // The checker has slots 0 and 1 only. A refused map is not taken over, so spare still owns it
  // and deletes it.
  checker->SetSubTexmap(2, spare.get());
  EXPECT_EQ(checker->GetSubTexmap(2), nullptr);
  // A checker inside itself would evaluate itself without end, so the slot has to stay empty.
  checker->SetSubTexmap(0, checker.get());
  EXPECT_EQ(checker->GetSubTexmap(0), nullptr);
  EXPECT_EQ(Utf8String(checker->GetSubTexmapSlotName(0)), "Color 1");
}

// The clone gets its own block and its own copy of the constant map, so neither checker shares a
// sub map with the other. The blue first colour and the red sub map must both come across, and the
// clone is prepared by itself before it is evaluated.
TEST_F(CheckerSubMaps, ACloneHasItsOwnSubMaps) {
  Set(checker.get(), "color1", Color(0, 0, 1));
  RemapDir remap;
  MapPtr clone(static_cast<Texmap*>(checker->Clone(remap)));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ClassID(), CHECKER_MAP_CLASS_ID);
  ASSERT_NE(clone->GetSubTexmap(1), nullptr);
  EXPECT_NE(clone->GetSubTexmap(1), red);
  EXPECT_NE(clone->GetParamBlock(0), checker->GetParamBlock(0));

  Prepare(clone.get());
  PointContext inFirst = AtUVW(0.25f, 0.25f), inSecond = AtUVW(0.75f, 0.25f);
  EXPECT_TRUE(ColorNear(clone->EvalColor(inFirst), AColor(0, 0, 1, 1)));
  EXPECT_TRUE(ColorNear(clone->EvalColor(inSecond), AColor(1, 0, 0, 1)));
}

}  // namespace
