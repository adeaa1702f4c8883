// The paint object's parameter block: its header, six rollouts, 23 parameters in declaration
// order with their defaults and ranges, and the two parameters that share an internal name.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/hold.h"
#include "host/interface.h"
#include "paint/painter_params.h"
#include "support/owner_class_desc.h"

namespace verrandor {
namespace {

// Each test gets its own descriptor and block, so a value set in one test can't reach the next.
// Members are destroyed in reverse order of declaration, so the descriptor goes before the owner
// it points to.
class PainterBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log belongs to the interface and outlives a test. It is emptied before the descriptor is
    // made, so that whatever it holds afterwards came from the declaration itself.
    GetCOREInterface()->Log()->SetEcho(false);
    GetCOREInterface()->Log()->Clear();
    desc.reset(MakeVerrandorPainterParamBlockDesc(&owner));
    block = CreateParameterBlock2(desc.get());
  }
  // TearDown runs before the members are destroyed, so the block is gone while its descriptor is
  // still alive.
  void TearDown() override { block->DeleteThis(); }

  OwnerClassDesc owner;
  std::unique_ptr<ParamBlockDesc2> desc;
  IParamBlock2* block = nullptr;
};

TEST_F(PainterBlock, BlockFiveWithSixOpenRollouts) {
  EXPECT_EQ(desc->ID(), 5);
  EXPECT_STREQ(desc->InternalName(), _M("parameters"));
  EXPECT_EQ(desc->Flags(), 0x26);
  EXPECT_EQ(desc->RefNo(), 0);
  EXPECT_EQ(desc->ClassDescriptor(), &owner);
  // Listed in map order, 0 to 5. The dialog ids don't follow that order throughout: the last map
  // has 146, below the 147 of the first.
  const struct {
    int dialog;
    const char* title;
  } rollouts[] = {{147, "Paint Objects"}, {148, "Surfaces"}, {149, "Rotate"},
                  {150, "Scale"},         {151, "Animation"}, {146, "Preview"}};
  ASSERT_EQ(desc->RolloutCount(), 6);
  // The loop index serves as both the rollout's position and its expected map id, so a rollout
  // declared out of map order fails here.
  for (int map = 0; map < 6; ++map) {
    EXPECT_EQ(desc->GetRollout(map).map, map);
    EXPECT_EQ(desc->GetRollout(map).dialogId, rollouts[map].dialog);
    EXPECT_EQ(Utf8String(desc->GetRollout(map).title), rollouts[map].title);
    EXPECT_EQ(desc->GetRollout(map).flags, 0) << "all open";
    EXPECT_EQ(desc->GetRollout(map).dlgProc, nullptr);
  }
  EXPECT_TRUE(GetCOREInterface()->Log()->Entries().empty()) << "the declaration is well formed";
}

TEST_F(PainterBlock, ParametersInDeclarationOrderWithTheirDefaultsRangesAndMaps) {
  // The rows follow declaration order, which is not id order: 7 comes before 6, and 4 comes after
  // both. A tabSize of 0 marks a single value, and for a table the one default stands for every
  // entry.
  const struct {
    ParamID id;
    const char* name;
    ParamType2 type;
    int tabSize, flags;
    double value, low, high;
    MapID map;
  } params[] = {
      {0, "PainterIsOn", TYPE_BOOL, 0, 0, 1, 0, 0, 0},
      {1, "Scatter_Object", TYPE_INODE_TAB, 200, 8, 0, 0, 0, 0},
      {2, "Scatter_Object_Percent", TYPE_FLOAT_TAB, 200, 8, 1.0, 0.01, 100.0, 0},
      {3, "Scatter_Object_Percent", TYPE_FLOAT_TAB, 200, 8, 1.0, 0.01, 100.0, 0},
      {5, "Brush_Radius", TYPE_FLOAT, 0, 1, 50.0, 0.0001, 100000.0, 0},
      {7, "Brush_Softness", TYPE_FLOAT, 0, 1, 1.0, 0.01, 4.0, 0},
      {6, "Brush_Intensity", TYPE_FLOAT, 0, 1, 1.0, 0.0001, 100000.0, 0},
      {4, "Scatter_Surface", TYPE_INODE_TAB, 200, 8, 0, 0, 0, 1},
      {8, "Random_Rotate", TYPE_FLOAT_TAB, 3, 1, 0.0, 0.0, 360.0, 2},
      {9, "Use_Normal", TYPE_FLOAT, 0, 1, 0.0, 0.0, 10.0, 2},
      {10, "Z_Recovery", TYPE_FLOAT, 0, 1, 0.0, 0.0, 10.0, 2},
      {11, "Base_Scale", TYPE_FLOAT_TAB, 2, 1, 100.0, 0.0, 10000000.0, 3},
      {12, "Random_Scale1", TYPE_FLOAT_TAB, 3, 1, 100.0, 0.0, 100000000.0, 3},
      {13, "Random_Scale2", TYPE_FLOAT_TAB, 3, 1, 100.0, 0.0, 100000000.0, 3},
      {14, "Animation_Samples", TYPE_INT, 0, 0, 1, 1, 100, 4},
      {15, "Animation_Speed", TYPE_FLOAT, 0, 0, 1.0, 0.000001, 1000000.0, 4},
      {16, "Animation_Type", TYPE_INT, 0, 0, 1, 0, 2, 4},
      {17, "Enable_Fractional_Frame", TYPE_BOOL, 0, 0, 0, 0, 0, 4},
      {18, "Animation_Offset_From", TYPE_INT, 0, 0, 0, 1, 10000000, 4},
      {19, "Animation_Offset_To", TYPE_INT, 0, 0, 16000, 1, 10000000, 4},
      {20, "Dummy_Size", TYPE_FLOAT, 0, 1, 10.0, 0.0001, 100000.0, 5},
      {21, "Preview_Type", TYPE_INT, 0, 0, 2, 0, 3, 5},
      {22, "Preview_Point_Count", TYPE_FLOAT, 0, 1, 10.0, 0.001, 1000.0, 5},
  };
  ASSERT_EQ(desc->Count(), 23);
  for (int index = 0; index < 23; ++index) {
    const auto& p = params[index];
    // Fetched by position, so that the id is something to check and not the key of the lookup.
    // Position 5, for example, has to give id 7.
    const ParamDef& def = desc->GetParamDefByIndex(index);
    SCOPED_TRACE(p.name);
    EXPECT_EQ(def.id, p.id);
    EXPECT_EQ(Utf8String(def.internalName), p.name);
    EXPECT_EQ(def.type, p.type);
    EXPECT_EQ(def.tabSize, p.tabSize);
    EXPECT_EQ(def.flags, p.flags);
    EXPECT_EQ(def.map, p.map);
    if (p.id == 0)
      EXPECT_STREQ(def.localName, _M("VerrandorPainter Is On"));
    else
      EXPECT_EQ(def.localName, nullptr);
    // Equal bounds mean that the row states no range, as for the on switch with 0 and 0; nothing
    // is then asserted about the range. Otherwise the range must be set before its bounds are
    // worth comparing.
    if (p.low != p.high) {
      ASSERT_TRUE(def.range.isSet);
      EXPECT_DOUBLE_EQ(def.range.low.x, p.low);
      EXPECT_DOUBLE_EQ(def.range.high.x, p.high);
    }
    // BaseType takes a table type to the type of its entries, so the node tables come here. They
    // have no number to compare, and the first and last of their 200 entries are checked for null.
    if (BaseType(p.type) == TYPE_INODE) {
      for (int e : {0, 199}) EXPECT_EQ(block->GetINode(p.id, 0, e), nullptr);
    } else {
      // A single value has tabSize 0, which max raises to 1 so that entry 0 is still read;
      // Base_Scale, with 2, is read at 0 and 1. Integers and switches are read as floats too, and
      // even 16000 is exact in one.
      for (int e = 0; e < std::max(p.tabSize, 1); ++e) EXPECT_FLOAT_EQ(block->GetFloat(p.id, 0, e), p.value) << e;
    }
  }
}

TEST_F(PainterBlock, ProbabilityAndCollisionRateShareANameAndAreToldApartById) {
  EXPECT_EQ(desc->NameToID(_M("Scatter_Object_Percent")), kPainterObjectPercent) << "the name finds the first";
  // Both writes go to entry 7 with different numbers. If the two ids led to one table, the 60
  // would replace the 40 and the first read below would fail.
  block->SetValue(kPainterObjectPercent, 0, 40.0f, 7);
  block->SetValue(kPainterCollisionRate, 0, 60.0f, 7);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterObjectPercent, 0, 7), 40.0f);
  EXPECT_FLOAT_EQ(block->GetFloat(kPainterCollisionRate, 0, 7), 60.0f);
  // The notification carries the id and not the name, so a listener can tell which of the two
  // tables changed last.
  EXPECT_EQ(block->LastNotifyParamID(), kPainterCollisionRate);
}

TEST_F(PainterBlock, ControlsOfTheRollouts) {
  // A spinner takes two control ids for each value: a single value such as the brush radius lists
  // two, and the three entries of the random rotation list six. Ids are unique only within a
  // rollout: 1118 serves both a scale spinner and an animation radio button.
  const struct {
    ParamID id;
    ParamControlType type;
    std::vector<int> ids;
  } controls[] = {
      {kPainterIsOn, ParamControlType::CheckBox, {1096}},
      {kPainterBrushRadius, ParamControlType::Spinner, {1186, 1187}},
      {kPainterBrushSoftness, ParamControlType::Spinner, {1189, 1190}},
      {kPainterBrushIntensity, ParamControlType::Spinner, {1192, 1193}},
      {kPainterObjects, ParamControlType::None, {}},
      {kPainterSurfaces, ParamControlType::None, {}},
      {kPainterRandomRotate, ParamControlType::Spinner, {1071, 1072, 1075, 1076, 1077, 1078}},
      {kPainterZRecovery, ParamControlType::Spinner, {1081, 1082}},
      {kPainterRandomScale1, ParamControlType::Spinner, {1109, 1118, 1121, 1122, 1125, 1126}},
      {kPainterAnimationType, ParamControlType::RadioButtons, {1116, 1117, 1118}},
      {kPainterPreviewType, ParamControlType::RadioButtons, {1087, 1088, 1089, 1090}},
      {kPainterPreviewPointCount, ParamControlType::Spinner, {1075, 1076}},
      {kPainterDummySize, ParamControlType::Spinner, {1063, 1064}},
  };
  for (const auto& c : controls) {
    // Looked up by id because the rows here aren't in declaration order. A missing definition ends
    // the test before it is dereferenced.
    const ParamDef* def = desc->GetParamDef(c.id);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->control.type, c.type) << def->internalName;
    EXPECT_EQ(def->control.ids, c.ids) << def->internalName;
  }
}

}  // namespace
}  // namespace verrandor
