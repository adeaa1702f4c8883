#pragma once
// The undo system. Code that changes the scene records how to take the change back in
// RestoreObj records put into theHold between Begin and Accept; Accept files them as one
// named step on the undo stack. The host's Undo restores the records of the newest step,
// last one first, and moves the step to the redo stack; Redo repeats them in their order.
//
// Decisions of this host:
// - Begin/Accept pairs nest: an inner Accept folds its records into the outer step; an
//   inner Cancel takes back only the records put since its own Begin.
// - Accept files a step even when it holds no record.
// - A new step empties the redo stack; discarded records are deleted.
// - A record put while nothing is holding is deleted at once.
// - Begin, Accept and Cancel made by records while they restore or redo are ignored, and
//   nothing holds meanwhile.
// - Deleting a node (Interface::DeleteNode) drops the undo and redo steps when any step was
//   filed since the node got its object: a record of such a step may point at the object,
//   which goes with the node, and an undo must never reach it. The steps' records are
//   deleted before the node, while the object still lives. A node that gets its object and
//   loses it with no step filed in between (the render nodes of one render) leaves the
//   steps alone. The records of a hold still open are kept. Emptying the scene
//   (Interface::ResetScene) drops the steps in the same way; loading a scene file resets
//   the undo system.
#include <memory>
#include <vector>

#include "host/mstr.h"
#include "win/windows.h"

class RestoreObj {
 public:
  virtual ~RestoreObj() = default;
  // Takes the change back: isUndo is TRUE for the host's Undo, FALSE for a Cancel.
  virtual void Restore(int isUndo) = 0;
  // Makes the change again after Restore.
  virtual void Redo() = 0;
  virtual int Size() { return 1; }
  // Called when the step holding the record is accepted.
  virtual void EndHold() {}
  virtual MSTR Description() { return MSTR(); }
};

class Hold {
 public:
  Hold() = default;
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold();

  void Begin();
  // Takes ownership of the record.
  void Put(RestoreObj* record);
  void Accept(const MCHAR* name);
  // Restores the records put since the matching Begin (last first) and discards them.
  void Cancel();
  // True between Begin and Accept or Cancel, unless suspended.
  BOOL Holding() const;
  void Suspend() { ++suspended; }
  void Resume() {
    if (suspended > 0) --suspended;
  }

  // Host side.
  BOOL Undo();
  BOOL Redo();
  int UndoCount() const { return static_cast<int>(undoSteps.size()); }
  int RedoCount() const { return static_cast<int>(redoSteps.size()); }
  // Names of the steps, newest first.
  MSTR UndoName(int i) const { return undoSteps[undoSteps.size() - 1 - i].name; }
  MSTR RedoName(int i) const { return redoSteps[redoSteps.size() - 1 - i].name; }
  // Discards both stacks and any open hold.
  void ResetAll();
  // Discards both stacks; an open hold goes on.
  void DropSteps();
  // How many steps were filed since the host started (it only counts up).
  unsigned long StepsFiled() const { return stepsFiled; }

 private:
  struct Step {
    MSTR name;
    std::vector<std::unique_ptr<RestoreObj>> records;
  };
  void RestoreLastFirst(std::vector<std::unique_ptr<RestoreObj>>& records, size_t from,
                        int isUndo);

  std::vector<std::unique_ptr<RestoreObj>> open;  // records of the hold in progress
  std::vector<size_t> beginMarks;                 // where each nested Begin started
  int suspended = 0;
  bool replaying = false;
  unsigned long stepsFiled = 0;
  std::vector<Step> undoSteps, redoSteps;
};

extern Hold theHold;
