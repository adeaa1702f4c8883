/*
 * Exercises theHold, the host's undo system: records put between Begin and Accept become one named
 * step, which Undo and Redo replay and Cancel rolls back. The records and objects write to a
 * string journal as they are restored or deleted, so a test can compare the exact order of calls
 * and not just the final state. The later tests tie records to scene objects through raw pointers
 * and then delete nodes, which must destroy the steps before the objects they point to.
 */
#include "host/hold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/inode.h"
#include "host/interface.h"
#include "scene_test_doubles.h"
#include "support/fresh_host.h"

namespace {

// Records what the undo system asks of it in a shared journal.
class JournalRecord : public RestoreObj {
 public:
  // The hold deletes the records it is given, so tests count deletions through destroyed. The
  // journal is kept by reference and must outlive any restore.
  JournalRecord(std::string name, std::vector<std::string>& journal, int* destroyed = nullptr)
      : name(std::move(name)), journal(journal), destroyed(destroyed) {}
  ~JournalRecord() override {
    if (destroyed) ++*destroyed;
  }
  // Undo passes a nonzero isUndo and Cancel passes zero, which is how the journal tells the two
  // apart.
  void Restore(int isUndo) override { journal.push_back((isUndo ? "undo " : "cancel ") + name); }
  void Redo() override { journal.push_back("redo " + name); }

 private:
  std::string name;
  std::vector<std::string>& journal;
  int* destroyed;
};

class HoldTest : public FreshHost {
 protected:
  // Files one complete step. An empty list still opens and accepts a hold, which the empty-step
  // test relies on.
  void Step(const char* stepName, std::initializer_list<const char*> records) {
    theHold.Begin();
    for (const char* record : records) theHold.Put(new JournalRecord(record, journal));
    theHold.Accept(HostString(stepName).c_str());
  }
  std::vector<std::string> journal;
};

TEST_F(HoldTest, UndoRestoresLastFirstAndRedoRepeatsInOrder) {
  Step("Add Objects", {"a", "b", "c"});
  Step("Edit Objects", {"d"});
  ASSERT_EQ(theHold.UndoCount(), 2);
  // Index 0 is the step that the next Undo takes, so names run from newest to oldest.
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Edit Objects");
  EXPECT_EQ(Utf8String(theHold.UndoName(1)), "Add Objects");

  EXPECT_TRUE(theHold.Undo());
  EXPECT_TRUE(theHold.Undo());
  EXPECT_FALSE(theHold.Undo()) << "nothing left";
  EXPECT_EQ(Utf8String(theHold.RedoName(0)), "Add Objects");
  EXPECT_TRUE(theHold.Redo());
  // Undo walks the steps and the records inside each step backwards: d, then c, b, a. Redo takes
  // the step undone last and runs its records forwards, leaving only "Edit Objects" to redo.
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
  theHold.Accept(_M("inner"));
  theHold.Begin();
  theHold.Put(new JournalRecord("inner dropped", journal));
  theHold.Cancel();
  EXPECT_TRUE(theHold.Holding()) << "the outer hold is still open";
  theHold.Accept(_M("Add Objects"));

  // Only the cancelled inner hold restores its record. The accepted one passes its record to the
  // outer hold, and its name "inner" never shows up as a step.
  EXPECT_EQ(journal, (std::vector<std::string>{"cancel inner dropped"}));
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Add Objects");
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
  theHold.Accept(_M("unmatched"));
  theHold.Cancel();
  EXPECT_EQ(theHold.UndoCount(), 1);

  // Suspending hides the open hold without closing it: a record put meanwhile is deleted and never
  // restored, and Resume makes the same hold accept records again.
  theHold.Begin();
  theHold.Suspend();
  EXPECT_FALSE(theHold.Holding());
  theHold.Put(new JournalRecord("suspended", journal, &destroyed));
  theHold.Resume();
  EXPECT_TRUE(theHold.Holding());
  theHold.Accept(_M("Painting"));
  EXPECT_EQ(destroyed, 2);
  EXPECT_TRUE(journal.empty());
}

TEST_F(HoldTest, RecordsThatHoldWhileRestoringAddNoStep) {
  // A record whose restore makes undoable changes of its own, as parameter edits do.
  struct Reentrant : RestoreObj {
    // While a step is being restored, Begin does not start holding, so the record put here joins
    // no step. Without that, each undo would file a new step and drop what could be redone.
    void Restore(int) override {
      theHold.Begin();
      EXPECT_FALSE(theHold.Holding());
      theHold.Put(new Reentrant);
      theHold.Accept(_M("nested"));
    }
    void Redo() override { Restore(TRUE); }
  };
  theHold.Begin();
  theHold.Put(new Reentrant);
  theHold.Accept(_M("Reset Settings"));
  theHold.Undo();
  theHold.Redo();
  EXPECT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(theHold.RedoCount(), 0);
  EXPECT_FALSE(theHold.Holding());
}

}  // namespace

namespace {

// An object that says when it goes, and a record that edits it on undo and redo, as the
// plug-ins' records edit their objects through a pointer they keep.
class WatchedObject : public scene_test::TestObject {
 public:
  explicit WatchedObject(std::vector<std::string>& journal) : journal(journal) {}
  ~WatchedObject() override { journal.push_back("object deleted"); }
  std::vector<std::string>& journal;
};

// Both the edits and the destructor go through the object pointer, so the object has to outlive
// this record. The journal entry written on deletion shows in which order the two went.
class EditRecord : public RestoreObj {
 public:
  explicit EditRecord(WatchedObject* object) : object(object) {}
  ~EditRecord() override { object->journal.push_back("record deleted"); }
  void Restore(int) override { --object->ownData; }
  void Redo() override { ++object->ownData; }
  WatchedObject* object;  // not owned
};

class NodeDeletion : public HoldTest {
 protected:
  void Edit(WatchedObject* object) {
    theHold.Begin();
    // The change is made before the record is put, and Redo repeats the same increment, so ownData
    // equals the number of edits in effect.
    ++object->ownData;
    theHold.Put(new EditRecord(object));
    theHold.Accept(_M("Edit"));
  }
  Interface* core = GetCOREInterface();
};

}  // namespace

// Whatever was undone or redone before, an undo after the deletion never reaches the deleted
// object: the steps go first, while the object still lives.
TEST_F(NodeDeletion, UndoAfterDeletingTheNodeOfAnEditedObjectNeverReachesIt) {
  const struct {
    const char* what;
    // With two edits filed, the cases leave 2 steps to undo and 0 to redo, then 1 and 1, then 2
    // and 0. Deletion therefore has to clear both lists.
    int undos, redos;
  } cases[] = {{"edited", 0, 0}, {"edit undone", 1, 0}, {"undone and redone", 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    journal.clear();
    auto* object = new WatchedObject(journal);
    INode* node = core->CreateObjectNode(object);
    Edit(object);
    Edit(object);
    for (int i = 0; i < c.undos; ++i) theHold.Undo();
    for (int i = 0; i < c.redos; ++i) theHold.Redo();
    core->DeleteNode(node);
    EXPECT_EQ(journal, (std::vector<std::string>{"record deleted", "record deleted", "object deleted"}));
    EXPECT_EQ(theHold.UndoCount(), 0);
    EXPECT_EQ(theHold.RedoCount(), 0);
    EXPECT_FALSE(theHold.Undo());
    EXPECT_FALSE(theHold.Redo());
  }
}

TEST_F(NodeDeletion, ANodeMadeAndDeletedWithNoStepBetweenLeavesTheSteps) {
  auto* edited = new WatchedObject(journal);
  core->CreateObjectNode(edited);
  Edit(edited);
  Edit(edited);
  theHold.Undo();  // one step to undo, one to redo
  INode* renderNode = core->CreateObjectNode(new WatchedObject(journal));
  core->DeleteNode(renderNode, FALSE);
  // The second node came after the last filed step and no step followed, so nothing filed can
  // point at its object. Its deletion keeps both lists, and the redo brings ownData from 1 back to
  // 2.
  EXPECT_EQ(journal, (std::vector<std::string>{"object deleted"}));
  EXPECT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(theHold.RedoCount(), 1);
  EXPECT_TRUE(theHold.Redo());
  EXPECT_EQ(edited->ownData, 2);
}

TEST_F(NodeDeletion, AnOpenHoldGoesOnAfterADeletion) {
  auto* object = new WatchedObject(journal);
  INode* node = core->CreateObjectNode(object);
  Edit(object);
  theHold.Begin();
  theHold.Put(new JournalRecord("open", journal));
  core->DeleteNode(node);
  EXPECT_TRUE(theHold.Holding());
  theHold.Accept(_M("After"));
  // The deletion dropped the filed "Edit" step but left the open hold and its record alone, so
  // "After" is the only step.
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(theHold.UndoName(0), MSTR(_M("After")));
  theHold.Undo();
  EXPECT_EQ(journal.back(), "undo open");
}

TEST_F(NodeDeletion, EmptyingTheSceneDropsTheStepsBeforeItsObjects) {
  auto* object = new WatchedObject(journal);
  core->CreateObjectNode(object);
  Edit(object);
  core->ResetScene();
  // Resetting the scene must keep the same order as deleting one node: records first, then the
  // object they point to.
  EXPECT_EQ(journal, (std::vector<std::string>{"record deleted", "object deleted"}));
  EXPECT_FALSE(theHold.Undo());
}
