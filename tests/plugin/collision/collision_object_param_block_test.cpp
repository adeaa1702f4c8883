/*
 * These tests pin the parameter block declaration of the collision object: its IDs, flags,
 * rollout, and the default, range and controls of its two parameters. The fixture builds a fresh
 * descriptor and then a block from it, so the tests can compare what was declared with what a new
 * block returns.
 */
#include <gtest/gtest.h>

#include <memory>

#include "collision/collision_object_class_desc.h"
#include "host/interface.h"
#include "support/owner_class_desc.h"

namespace verrandor {
namespace {

class CollisionObjectBlock : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Log()->SetEcho(false);
    // The log is emptied before the descriptor is built, so an entry found later was written
    // during or after the declaration.
    GetCOREInterface()->Log()->Clear();
    desc.reset(MakeVerrandorCollisionParamBlockDesc(&owner));
    block = CreateParameterBlock2(desc.get());
  }
  // The block goes first, while its descriptor is still alive; desc and owner are destroyed
  // afterwards with the fixture, in that order.
  void TearDown() override { block->DeleteThis(); }

  OwnerClassDesc owner;
  std::unique_ptr<ParamBlockDesc2> desc;
  IParamBlock2* block = nullptr;
};

TEST_F(CollisionObjectBlock, OneAutomaticRolloutOfTwoParameters) {
  EXPECT_EQ(desc->ID(), 0);
  EXPECT_STREQ(desc->InternalName(), _M("parameters"));
  EXPECT_EQ(desc->Flags(), P_AUTO_CONSTRUCT | P_AUTO_UI);
  EXPECT_EQ(desc->RefNo(), 0);
  ASSERT_EQ(desc->RolloutCount(), 1);
  EXPECT_EQ(desc->GetRollout(0).dialogId, 131);
  EXPECT_STREQ(desc->GetRollout(0).title, _M("Base Param"));
  EXPECT_EQ(desc->Count(), 2);
  EXPECT_EQ(desc->NameToID(_M("Radius")), kCollisionObjectRadius);
  EXPECT_EQ(desc->NameToID(_M("Penetration")), kCollisionObjectPenetration);
  EXPECT_TRUE(GetCOREInterface()->Log()->Entries().empty()) << "the declaration is well formed";
}

TEST_F(CollisionObjectBlock, DefaultsRangesAndControls) {
  const struct {
    ParamID id;
    float value, low, high;
    int editId, spinnerId;
  } cases[] = {
      {kCollisionObjectRadius, 25.0f, 0.0001f, 100000.0f, 1115, 1116},
      {kCollisionObjectPenetration, 0.0f, 0.0f, 1.0f, 1117, 1118},
  };
  for (const auto& c : cases) {
    const ParamDef* def = desc->GetParamDef(c.id);
    ASSERT_NE(def, nullptr) << c.id;
    EXPECT_EQ(def->type, TYPE_FLOAT) << def->internalName;
    // Masking with P_ANIMATABLE lets a parameter carry further flags without failing.
    EXPECT_EQ(def->flags & P_ANIMATABLE, P_ANIMATABLE) << def->internalName;
    EXPECT_EQ(def->localName, nullptr) << def->internalName;
    // Nothing has set a value yet, so the block returns the declared default, such as 25 for the
    // radius.
    EXPECT_FLOAT_EQ(block->GetFloat(c.id), c.value) << def->internalName;
    ASSERT_TRUE(def->range.isSet) << def->internalName;
    EXPECT_FLOAT_EQ(def->range.low.x, c.low) << def->internalName;
    EXPECT_FLOAT_EQ(def->range.high.x, c.high) << def->internalName;
    EXPECT_EQ(def->control.type, ParamControlType::Spinner) << def->internalName;
    EXPECT_EQ(def->control.ids, (std::vector<int>{c.editId, c.spinnerId})) << def->internalName;
  }
}

}  // namespace
}  // namespace verrandor
