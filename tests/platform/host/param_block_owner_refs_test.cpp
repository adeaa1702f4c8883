// Parameters whose value lives in the owner's references, and tables of variable size.
#include <gtest/gtest.h>

#include "host/hold.h"
#include "host/iparamb2.h"
#include "ref_test_doubles.h"
#include "support/fresh_host.h"

namespace {

// These ids name parameters in calls on the block. They are separate from reference numbers:
// `kMap` is id 0, yet its value sits in the owner's reference 2.
enum : ParamID { kMap = 0, kSizes = 1, kFixed = 2, kNodes = 3 };

class OwnerClassDesc : public ClassDesc2 {
 public:
  void* Create(BOOL) override { return nullptr; }
  const MCHAR* ClassName() override { return _M("Owner"); }
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(0x4711, 1); }
};

// Both descriptors are function-local statics, built on the first call and shared by every
// `Owner`. `classDesc` has to come first because `blockDesc` stores its address as the owner.
OwnerClassDesc* OwnerDesc() {
  static OwnerClassDesc classDesc;
  // The four parameters cover the cases under test. `Map` keeps its value in the owner's reference
  // 2, `Sizes` has no `tabSize` and so starts empty, `Fixed` has two entries for good, and `Nodes`
  // is flagged variable but holds references.
  static ParamBlockDesc2 blockDesc(
      {.id = 0, .internalName = _M("parameters"), .owner = &classDesc, .flags = P_AUTO_CONSTRUCT}, {},
      {{.id = kMap, .internalName = _M("Map"), .type = TYPE_TEXMAP, .flags = P_OWNERS_REF, .ownerRefNo = 2},
       {.id = kSizes, .internalName = _M("Sizes"), .type = TYPE_FLOAT_TAB, .flags = P_VARIABLE_SIZE, .defaultValue = 2.5f},
       {.id = kFixed, .internalName = _M("Fixed"), .type = TYPE_FLOAT_TAB, .tabSize = 2},
       {.id = kNodes, .internalName = _M("Nodes"), .type = TYPE_INODE_TAB, .tabSize = 1, .flags = P_VARIABLE_SIZE}});
  return &classDesc;
}

// Holds its block in reference 0 and its map in reference 2 (1 is unused).
class Owner : public ReferenceTarget {
 public:
  // The member initialiser sets `refs` to null before this body runs. The block must be in
  // reference 0 when the constructor returns, because the fixture calls `Block()` straight
  // afterwards.
  Owner() { OwnerDesc()->MakeAutoParamBlocks(this); }
  // The references are dropped here, while the object is still an `Owner`. Virtual calls made from
  // the base destructor would no longer reach the overrides below.
  ~Owner() override { DeleteAllRefs(); }
  int NumRefs() override { return 3; }
  RefTargetHandle GetReference(int i) override { return refs[i]; }
  void SetReference(int i, RefTargetHandle target) override { refs[i] = target; }
  // Only changes sent by the block in reference 0 are recorded, so a message from the map in
  // reference 2 adds nothing. The parameter id is read while the notification is running, when it
  // still belongs to this change.
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) override {
    if (message == REFMSG_CHANGE && target == refs[0]) changed.push_back(Block()->LastNotifyParamID());
    return REF_SUCCEED;
  }
  IParamBlock2* Block() { return static_cast<IParamBlock2*>(refs[0]); }
  RefTargetHandle refs[3] = {};
  std::vector<ParamID> changed;
};

// Members are initialised in declaration order, so `owner` must stay above `block`. `block` is a
// borrowed pointer that the owner's reference keeps alive. The owner is deleted before
// `FreshHost::TearDown` runs, so its references are released before the host's own teardown.
class OwnerRefs : public FreshHost {
 protected:
  void TearDown() override {
    owner->DeleteThis();
    FreshHost::TearDown();
  }
  Owner* owner = new Owner;
  IParamBlock2* block = owner->Block();
};

TEST_F(OwnerRefs, TheValueIsTheOwnersReference) {
  auto* map = new CountedTexmap;
  EXPECT_EQ(block->GetOwner(), owner);
  EXPECT_EQ(block->NumRefs(), 1) << "only the node table's entry is the block's own";
  ASSERT_TRUE(block->SetValue(kMap, 0, static_cast<Texmap*>(map)));
  EXPECT_EQ(owner->refs[2], map);
  EXPECT_EQ(block->GetTexmap(kMap), map);
  // The value lands in the owner's reference, yet the notification still comes from the block and
  // names `kMap`.
  EXPECT_EQ(owner->changed.back(), kMap);
  // The owner's own change shows through the block.
  owner->DeleteReference(2);
  EXPECT_EQ(block->GetTexmap(kMap), nullptr);
}

TEST_F(OwnerRefs, UndoAndRedoPutTheOwnersReferenceBack) {
  auto* first = new CountedTexmap;
  auto* second = new CountedTexmap;
  // This set happens before `Begin`, so it is not part of the undo step, and `Undo` must return to
  // `first` rather than to null.
  block->SetValue(kMap, 0, static_cast<Texmap*>(first));
  theHold.Begin();
  // From here the owner no longer refers to `first`. The step has to keep it alive for `Undo` to
  // put the same pointer back.
  block->SetValue(kMap, 0, static_cast<Texmap*>(second));
  theHold.Accept(_M("Map"));
  ASSERT_TRUE(theHold.Undo());
  EXPECT_EQ(owner->refs[2], first);
  ASSERT_TRUE(theHold.Redo());
  EXPECT_EQ(owner->refs[2], second);
}

TEST_F(OwnerRefs, ABlockWithoutOwnerHasNoValueToSet) {
  // The block is made straight from the descriptor and put in no owner's reference, so `kMap` has
  // nowhere to store a value. For the same reason the test has to delete the block itself at the
  // end.
  IParamBlock2* loose = CreateParameterBlock2(OwnerDesc()->GetParamBlockDesc(0));
  auto* map = new CountedTexmap;
  owner->ReplaceReference(1, map);  // keeps the map alive
  EXPECT_EQ(loose->GetOwner(), nullptr);
  EXPECT_FALSE(loose->SetValue(kMap, 0, static_cast<Texmap*>(map)));
  EXPECT_EQ(loose->GetTexmap(kMap), nullptr);
  loose->DeleteThis();
}

TEST_F(OwnerRefs, ClonesAndSavedBlocksLeaveTheValueToTheOwner) {
  auto* map = new CountedTexmap;
  block->SetValue(kMap, 0, static_cast<Texmap*>(map));
  block->SetValue(kFixed, 0, 4.0f, 1);
  RemapDir remap;
  auto* clone = static_cast<IParamBlock2*>(block->Clone(remap));
  auto* other = new Owner;
  // This replaces the block that the `Owner` constructor made. From now on the clone looks up
  // `kMap` in `other`, whose reference 2 is null.
  other->ReplaceReference(0, clone);
  EXPECT_EQ(clone->GetTexmap(kMap), nullptr) << "the other owner holds no map";
  EXPECT_EQ(clone->GetFloat(kFixed, 0, 1), 4.0f);
  EXPECT_EQ(remap.FindMapping(map), nullptr) << "the map was not cloned with the block";
  other->DeleteThis();

  ISave isave;
  EXPECT_EQ(block->Save(&isave), IO_OK);
  auto* loaded = new Owner;
  // `Save` wrote without an enclosing chunk, so `Load` is called without opening one. The two
  // sides have to match.
  ILoad iload(isave.Data());
  EXPECT_EQ(loaded->Block()->Load(&iload), IO_OK);
  EXPECT_EQ(loaded->Block()->GetFloat(kFixed, 0, 1), 4.0f);
  // The block's data does not carry the map, and nothing here fills reference 2 of the new owner.
  EXPECT_EQ(loaded->Block()->GetTexmap(kMap), nullptr);
  loaded->DeleteThis();
}

TEST_F(OwnerRefs, VariableTablesResizeAndOthersKeepTheirSize) {
  EXPECT_EQ(block->Count(kSizes), 0);
  ASSERT_TRUE(block->SetCount(kSizes, 3));
  EXPECT_EQ(block->Count(kSizes), 3);
  EXPECT_EQ(block->GetFloat(kSizes, 0, 2), 2.5f) << "new entries take the default";
  EXPECT_TRUE(block->SetValue(kSizes, 0, 7.0f, 2));
  // With three entries the last valid index is 2. A set past the end is refused and does not grow
  // the table.
  EXPECT_FALSE(block->SetValue(kSizes, 0, 7.0f, 3));
  EXPECT_EQ(owner->changed.front(), kSizes);
  ASSERT_TRUE(block->SetCount(kSizes, 1));
  EXPECT_EQ(block->Count(kSizes), 1);
  EXPECT_FALSE(block->SetCount(kSizes, -1));
  EXPECT_FALSE(block->SetCount(kFixed, 5)) << "a table declared with its size";
  EXPECT_FALSE(block->SetCount(kNodes, 3)) << "a table of references";
  EXPECT_FALSE(block->SetCount(kMap, 3));
  EXPECT_EQ(block->Count(kFixed), 2);
  // The log is read last, so it also shows that the refused resizes above wrote no entry to it.
  EXPECT_TRUE(GetCOREInterface()->Log()->Entries().empty()) << "a variable table may be declared empty";
}

TEST_F(OwnerRefs, AVariableTableLoadsWithTheSizeItWasSavedWith) {
  block->SetCount(kSizes, 3);
  for (int i = 0; i < 3; ++i) block->SetValue(kSizes, 0, 10.0f + i, i);
  ISave isave;
  block->Save(&isave);
  // The target table starts once smaller and once larger than the saved one, so loading has to
  // grow it from 0 to 3 and shrink it from 5 to 3. Entry 2 was saved as 10 + 2 = 12.
  for (const int before : {0, 5}) {
    auto* loaded = new Owner;
    loaded->Block()->SetCount(kSizes, before);
    ILoad iload(isave.Data());
    EXPECT_EQ(loaded->Block()->Load(&iload), IO_OK);
    ASSERT_EQ(loaded->Block()->Count(kSizes), 3) << before;
    EXPECT_EQ(loaded->Block()->GetFloat(kSizes, 0, 2), 12.0f) << before;
    loaded->DeleteThis();
  }
}

}  // namespace
