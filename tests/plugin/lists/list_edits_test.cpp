// Edits of the entries that the selected rows show, on a list whose owner refills it on every
// change of its table, as the open rollouts of both objects do.
#include <memory>

#include "lists/list_edits.h"
#include "source_list_support.h"
#include "support/owner_class_desc.h"

namespace verrandor {
namespace {

constexpr ParamID kNodes = 1;
constexpr ParamID kPercents = 2;

OwnerClassDesc refillingOwner;
ParamBlockDesc2 refillingBlockDesc({0, _M("Refilling"), &refillingOwner, 0, 0, 0}, {},
                                   {{kNodes, _M("Nodes"), TYPE_INODE_TAB, kMaxSourceObjects},
                                    {kPercents, _M("Percents"), TYPE_FLOAT_TAB, kMaxSourceObjects}});

// A table owner that refills its list whenever the table changes.
class RefillingOwner : public ReferenceMaker {
 public:
  RefillingOwner() { ReplaceReference(0, CreateParameterBlock2(&refillingBlockDesc)); }
  ~RefillingOwner() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return block; }
  void SetReference(int, RefTargetHandle target) override { block = static_cast<IParamBlock2*>(target); }
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage message) override {
    if (message == REFMSG_CHANGE && block != nullptr) {
      ++refills;
      list.FillFromParamBlock(block, kNodes);
    }
    return REF_SUCCEED;
  }

  IParamBlock2* block = nullptr;
  ObjectListBox list;
  int refills = 0;
};

class SelectedRowEdits : public SourceListTest {
 protected:
  void SetUp() override {
    SourceListTest::SetUp();
    owner = std::make_unique<RefillingOwner>();
    for (int entry : {0, 1, 2, 3}) {
      owner->block->SetValue(kNodes, 0, Box("Source" + std::to_string(entry)), entry);
      owner->block->SetValue(kPercents, 0, 100.0f, entry);
    }
    owner->list.ClearSelection();
  }
  void TearDown() override {
    owner.reset();
    SourceListTest::TearDown();
  }
  std::vector<int> Filled() {
    std::vector<int> entries;
    for (int i = 0; i < kMaxSourceObjects; ++i)
      if (owner->block->GetINode(kNodes, 0, i) != nullptr) entries.push_back(i);
    return entries;
  }
  std::unique_ptr<RefillingOwner> owner;
};

TEST_F(SelectedRowEdits, TheEditWritesTheEntriesSelectedWhenItStartsWhateverTheRefillsDo) {
  // Rows 0 and 1 (entries 0 and 1) selected. Clearing entry 0 refills the list at once: the
  // rows move up, and a walk over the live rows would find entry 2's unselected row where
  // entry 1's was.
  owner->list.rows[0].selected = 1;
  owner->list.rows[1].selected = 1;
  theHold.ResetAll();
  const int refillsBefore = owner->refills;
  WriteSelectedRows(owner->block, &owner->list, kNodes, static_cast<INode*>(nullptr), _M("Delete Objects"));
  EXPECT_GT(owner->refills, refillsBefore) << "the writes refilled the list";
  EXPECT_EQ(Filled(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(Selected(owner->list).empty()) << "the remaining rows keep their own marks";
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Delete Objects");
  theHold.Undo();
  EXPECT_EQ(Filled(), (std::vector<int>{0, 1, 2, 3})) << "one step takes both writes back";
}

}  // namespace
}  // namespace verrandor
