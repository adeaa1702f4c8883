/*
 * Checks the scatter object's parameter declaration on its own, with a stand-alone descriptor and
 * a block made from it and no scatter object involved. Each test starts from a fresh pair: names,
 * flags, ranges and rollouts are read from the descriptor, while default values and table sizes
 * are read through the block. The expected ids, dialog numbers and limits are written out as
 * literals, so a change to the declaration has to be repeated here on purpose. The host's log is
 * emptied before the declaration is built, which lets a test treat an entry in it as a fault of
 * the declaration.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/verrandor_params.h"
#include "host/interface.h"
#include "support/owner_class_desc.h"

namespace verrandor {
namespace {

class VerrandorBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Log()->SetEcho(false);
    // The log belongs to the host interface and outlives a test, so it has to be emptied before
    // the descriptor is made; clearing it afterwards would lose the messages the first test looks
    // for.
    GetCOREInterface()->Log()->Clear();
    desc.reset(MakeVerrandorParamBlockDesc(&owner));
    block = CreateParameterBlock2(desc.get());
  }
  // Runs before the fixture's members are destroyed, so the block goes while its descriptor still
  // exists.
  void TearDown() override { block->DeleteThis(); }

  // Declared before the descriptor that is given its address, and therefore destroyed after it.
  OwnerClassDesc owner;
  std::unique_ptr<ParamBlockDesc2> desc;
  IParamBlock2* block = nullptr;
};

TEST_F(VerrandorBlock, DeclaresEveryParameterOnce) {
  EXPECT_EQ(desc->Count(), 89);
  // The ids have a gap at 74, so an id is not an index into the declared parameters.
  EXPECT_EQ(desc->GetParamDef(74), nullptr);
  EXPECT_EQ(desc->Flags(), 0x226);
  EXPECT_EQ(desc->Version(), 2);
  EXPECT_STREQ(desc->InternalName(), _M("parameters"));
  EXPECT_EQ(desc->NameToID(_M("Pattern Channel")), kPatternChannel);
  EXPECT_EQ(block->Count(kScatterObjectsNodeList), 200);
  EXPECT_EQ(block->Count(kBorderFunc), 3);
  EXPECT_EQ(block->Count(kCameraDensityFunc), 2);
  EXPECT_EQ(GetCOREInterface()->Log()->Entries().size(), 0u) << "the declaration is well formed";
}

// Rollouts are found by position here, and position is not the map id: the third rollout has map
// 12 and the fourth map 11.
TEST_F(VerrandorBlock, RolloutsInDeclarationOrder) {
  const struct {
    MapID map;
    int dialog;
    const char* title;
    bool closed;
  } expected[] = {
      {0, 114, "Base Param", false},       {1, 138, "Distribution", false},
      {12, 143, "Regular Pattern Settings", false}, {11, 144, "Random Position Settings", false},
      {2, 140, "Border Spline", false},    {3, 141, "Border Behaviour", false},
      {4, 142, "Camera Adaptation", false}, {5, 137, "Scale", true},
      {6, 136, "Rotate", true},            {7, 135, "Move", true},
      {8, 134, "Collision", true},         {9, 133, "Animation", true},
      {10, 132, "Preview", false},
  };
  // Must hold before the loop, which reads thirteen rollouts by index.
  ASSERT_EQ(desc->RolloutCount(), 13);
  for (int i = 0; i < 13; ++i) {
    const ParamRollout& r = desc->GetRollout(i);
    EXPECT_EQ(r.map, expected[i].map);
    EXPECT_EQ(r.dialogId, expected[i].dialog);
    EXPECT_EQ(Utf8String(r.title), expected[i].title);
    EXPECT_EQ((r.flags & APPENDROLL_CLOSED) != 0, expected[i].closed) << r.title;
  }
}

// Defaults as a new object has them, with the ranges declared for the rollout controls.
TEST_F(VerrandorBlock, DefaultsAndRanges) {
  // The tab column names the table entry to read. Entries such as 199 show that a default reaches
  // far into a table and not only its first place.
  const struct {
    ParamID id;
    int tab;
    double value;
    double low, high;  // low > high: no range declared
  } cases[] = {
      {kScatterIsOn, 0, 1, 1, 0},
      {kScatterObjectPercent, 199, 1, 0.01, 10},
      {kScatterObjectMaskOn, 5, 1, 1, 0},
      {kCount, 0, 10000, 0, 100000000},
      {kSeed, 0, 12345, 0, 65535},
      {kSurfSplineMapU, 0, 100, 0.001, 100000000},
      {kDensityMapColorRange, 0, 0.05, 0.001, 1},
      {kBaseScale, 1, 100, 0, 10000000},
      {kRandomScale2, 2, 100, 0, 100000000},
      {kMinScaleValue, 0, 1, 0.01, 10000000},
      {kConstRotate, 2, 0, -360, 360},
      {kSurfDensityUnit, 0, 100, 0.0000001, 100000000},
      {kPatternScale, 0, 20, 0.001, 1000},
      {kPatternChannel, 0, 1, 1, 99},
      {kPatternScaleXY, 0, 0.01, 0.0000001, 100000},
      {kAnimationType, 0, 1, 0, 2},
      {kAnimationOffsetFrom, 0, 0, 1, 10000000},
      {kAnimationOffsetTo, 0, 16000, 1, 10000000},
      {kCollisionRadius, 0, 100, 1, 100000000},
      {kBorderSplineProjection, 0, 2, 0, 2},
      {kBorderDistance, 0, 10, 0.0000001, 100000},
      {kCameraFarRange, 0, 1000, 0, 100000000},
      {kDummySize, 0, 10, 0.0001, 100000},
      {kPreviewCount, 0, 1000, 0, 1000000},
      {kPreviewType, 0, 0, 0, 3},
      {kPreviewPointCount, 0, 10, 0.01, 100},
      {kUIVersion, 0, 0, 1, 0},
      {kFOVClippingOffset, 0, 10, 0, 100000000},
      {kPreviewMode, 0, 1, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(desc->GetParamDef(c.id)->internalName);
    // Reads whole numbers and switches as floats too, so one loop serves all the types in the
    // table.
    EXPECT_NEAR(block->GetFloat(c.id, 0, c.tab), c.value, 1e-6);
    const ParamRange& range = desc->GetParamDef(c.id)->range;
    // A row with low 1 and high 0 expects no range at all. The range does not bound the default:
    // kAnimationOffsetFrom starts at 0 although its range begins at 1.
    EXPECT_EQ(range.isSet, c.low <= c.high);
    if (range.isSet) {
      // Compared at double precision; a limit such as 0.0000001 kept as a float would fail.
      EXPECT_DOUBLE_EQ(range.low.x, c.low);
      EXPECT_DOUBLE_EQ(range.high.x, c.high);
    }
  }
  EXPECT_EQ(block->GetColor(kDensityMapColor), Color(1, 1, 0));
  EXPECT_EQ(block->GetINode(kNodeMesh), nullptr);
  EXPECT_EQ(block->GetTexmap(kScatterObjectMask, 0, 7), nullptr);
}

TEST_F(VerrandorBlock, AnimatableFlagsAndNames) {
  EXPECT_TRUE(desc->GetParamDef(kCount)->flags & P_ANIMATABLE);
  EXPECT_FALSE(desc->GetParamDef(kUsePattern)->flags & P_ANIMATABLE);
  // These two are compared as whole values, so an added flag fails the test, unlike the single-bit
  // checks above.
  EXPECT_EQ(desc->GetParamDef(kUIVersion)->flags, 0x8020);
  EXPECT_EQ(desc->GetParamDef(kBorderFunc)->flags, 0x40);
  // Labels are compared letter by letter, odd capitals and the lone space included.
  EXPECT_STREQ(desc->GetParamDef(kUseFOVClipping)->localName, _M("Use FOV CLipping"));
  EXPECT_STREQ(desc->GetParamDef(kUIVersion)->localName, _M(" "));
}

}  // namespace
}  // namespace verrandor
