#include "host/hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fresh_host.h"

namespace {

// Records what the undo system asks of it in a shared journal.
class JournalRecord : public RestoreObj {
 public:
  JournalRecord(std::string name, std::vector<std::string>& journal, int* destroyed = nullptr)
      : name(std::move(name)), journal(journal), destroyed(destroyed) {}
  ~JournalRecord() override {
    if (destroyed) ++*destroyed;
  }
  void Restore(int isUndo) override { journal.push_back((isUndo ? "undo " : "cancel ") + name); }
  void Redo() override { journal.push_back("redo " + name); }

 private:
  std::string name;
  std::vector<std::string>& journal;
  int* destroyed;
};

class HoldTest : public FreshHost {
 protected:
  void Step(const char* stepName, std::initializer_list<const char*> records) {
    theHold.Begin();
    for (const char* record : records) theHold.Put(new JournalRecord(record, journal));
    theHold.Accept(stepName);
  }
  std::vector<std::string> journal;
};

TEST_F(HoldTest, UndoRestoresLastFirstAndRedoRepeatsInOrder) {
  Step("Add Objects", {"a", "b", "c"});
  Step("Edit Objects", {"d"});
  ASSERT_EQ(theHold.UndoCount(), 2);
  EXPECT_EQ(theHold.UndoName(0), "Edit Objects");
  EXPECT_EQ(theHold.UndoName(1), "Add Objects");

  EXPECT_TRUE(theHold.Undo());
  EXPECT_TRUE(theHold.Undo());
  EXPECT_FALSE(theHold.Undo()) << "nothing left";
  EXPECT_EQ(theHold.RedoName(0), "Add Objects");
  EXPECT_TRUE(theHold.Redo());
  EXPECT_EQ(journal, (std::vector<std::string>{"undo d", "undo c", "undo b", "undo a", "redo a", "redo b", "redo c"}));
  EXPECT_EQ(theHold.RedoCount(), 1);

  Step("Delete Objects", {"e"});
  EXPECT_EQ(theHold.RedoCount(), 0) << "a new step drops what could be redone";
  EXPECT_FALSE(theHold.Redo());
}

TEST_F(HoldTest, CancelRestoresTheOpenRecordsAndFilesNoStep) {
  int destroyed = 0;
  theHold.Begin();
  EXPECT_TRUE(theHold.Holding());
  theHold.Put(new JournalRecord("a", journal, &destroyed));
  theHold.Put(new JournalRecord("b", journal, &destroyed));
  theHold.Cancel();
  EXPECT_FALSE(theHold.Holding());
  EXPECT_EQ(journal, (std::vector<std::string>{"cancel b", "cancel a"}));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(theHold.UndoCount(), 0);
}

TEST_F(HoldTest, NestedHoldsFoldIntoTheOuterStep) {
  theHold.Begin();
  theHold.Put(new JournalRecord("outer", journal));
  theHold.Begin();
  theHold.Put(new JournalRecord("inner kept", journal));
  theHold.Accept("inner");
  theHold.Begin();
  theHold.Put(new JournalRecord("inner dropped", journal));
  theHold.Cancel();
  EXPECT_TRUE(theHold.Holding()) << "the outer hold is still open";
  theHold.Accept("Add Objects");

  EXPECT_EQ(journal, (std::vector<std::string>{"cancel inner dropped"}));
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(theHold.UndoName(0), "Add Objects");
  journal.clear();
  theHold.Undo();
  EXPECT_EQ(journal, (std::vector<std::string>{"undo inner kept", "undo outer"}));
}

TEST_F(HoldTest, AcceptFilesAnEmptyStepAndRecordsNeedAnOpenHold) {
  int destroyed = 0;
  theHold.Put(new JournalRecord("stray", journal, &destroyed));
  EXPECT_EQ(destroyed, 1) << "deleted at once: nothing is holding";
  Step("Edit Objects", {});
  EXPECT_EQ(theHold.UndoCount(), 1);
  theHold.Accept("unmatched");
  theHold.Cancel();
  EXPECT_EQ(theHold.UndoCount(), 1);

  theHold.Begin();
  theHold.Suspend();
  EXPECT_FALSE(theHold.Holding());
  theHold.Put(new JournalRecord("suspended", journal, &destroyed));
  theHold.Resume();
  EXPECT_TRUE(theHold.Holding());
  theHold.Accept("Painting");
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(journal.empty());
}

TEST_F(HoldTest, RecordsThatHoldWhileRestoringAddNoStep) {
  // A record whose restore makes undoable changes of its own, as parameter edits do.
  struct Reentrant : RestoreObj {
    void Restore(int) override {
      theHold.Begin();
      EXPECT_FALSE(theHold.Holding());
      theHold.Put(new Reentrant);
      theHold.Accept("nested");
    }
    void Redo() override { Restore(TRUE); }
  };
  theHold.Begin();
  theHold.Put(new Reentrant);
  theHold.Accept("Reset Settings");
  theHold.Undo();
  theHold.Redo();
  EXPECT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(theHold.RedoCount(), 0);
  EXPECT_FALSE(theHold.Holding());
}

}  // namespace
