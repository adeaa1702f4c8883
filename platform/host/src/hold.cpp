/*
 * Keeps undo and redo history as steps of restore records. Begin marks a position in the open
 * list, so holds can nest, and only the outermost Accept files a step, which also clears the redo
 * list. Undo replays a step backwards and Redo forwards, each moving it to the other list, and
 * both refuse to run inside an open Begin.
 */
#include "host/hold.h"

Hold theHold;

Hold::~Hold() { ResetAll(); }

void Hold::Begin() {
  if (replaying) return;
  beginMarks.push_back(open.size());
}

// Takes ownership either way: a record that arrives when nothing is being held is deleted at once.
void Hold::Put(RestoreObj* record) {
  if (!record) return;
  if (!Holding()) {
    delete record;
    return;
  }
  open.emplace_back(record);
}

BOOL Hold::Holding() const { return !beginMarks.empty() && suspended == 0 && !replaying; }

void Hold::Accept(const MCHAR* name) {
  if (replaying || beginMarks.empty()) return;
  beginMarks.pop_back();
  if (!beginMarks.empty()) return;  // folds into the outer step
  Step step{name ? MSTR(name) : MSTR(), std::move(open)};
  open.clear();
  for (auto& record : step.records) record->EndHold();
  undoSteps.push_back(std::move(step));
  ++stepsFiled;
  redoSteps.clear();
}

void Hold::Cancel() {
  if (replaying || beginMarks.empty()) return;
  const size_t mark = beginMarks.back();
  beginMarks.pop_back();
  // Undoes only what came after the matching Begin: with marks 0 and 3 and five records, entries 4
  // and 3 are restored and the first three stay for the outer hold.
  RestoreLastFirst(open, mark, FALSE);
  open.resize(mark);
}

void Hold::RestoreLastFirst(std::vector<std::unique_ptr<RestoreObj>>& records, size_t from,
                            int isUndo) {
  replaying = true;
  for (size_t i = records.size(); i > from; --i) records[i - 1]->Restore(isUndo);
  replaying = false;
}

BOOL Hold::Undo() {
  if (replaying || !beginMarks.empty() || undoSteps.empty()) return FALSE;
  Step step = std::move(undoSteps.back());
  undoSteps.pop_back();
  RestoreLastFirst(step.records, 0, TRUE);
  redoSteps.push_back(std::move(step));
  return TRUE;
}

BOOL Hold::Redo() {
  if (replaying || !beginMarks.empty() || redoSteps.empty()) return FALSE;
  Step step = std::move(redoSteps.back());
  redoSteps.pop_back();
  replaying = true;
  for (auto& record : step.records) record->Redo();
  replaying = false;
  undoSteps.push_back(std::move(step));
  return TRUE;
}

void Hold::DropSteps() {
  // Records may release objects that put records of their own: take the lists out first.
  auto undone = std::move(undoSteps);
  auto redone = std::move(redoSteps);
  undoSteps.clear();
  redoSteps.clear();
}

void Hold::ResetAll() {
  // Records may release objects that put records of their own: take the lists out first.
  auto openRecords = std::move(open);
  auto undone = std::move(undoSteps);
  auto redone = std::move(redoSteps);
  open.clear();
  undoSteps.clear();
  redoSteps.clear();
  // Cleared before the local lists die at the closing brace, so a record put by a destructor finds
  // no open Begin and is deleted.
  beginMarks.clear();
  suspended = 0;
  replaying = false;
}
