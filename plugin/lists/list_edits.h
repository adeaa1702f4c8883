#pragma once
// Edits of the table entries that the selected rows of a source or surface list show.
#include <vector>

#include "host/hold.h"
#include "host/iparamb2.h"
#include "lists/list_box.h"

namespace verrandor {

// Writes the value into the entry of parameter `id` of every selected row, as one undo step of
// the given name (an empty step when no row is selected); a list without rows records nothing.
// The entries are those of the rows selected when the edit starts: a write may refill the list
// (its owner refreshes the open list on every change), which moves rows and their marks.
template <class Value>
void WriteSelectedRows(IParamBlock2* block, BaseListBox* list, ParamID id, Value value, const MCHAR* stepName) {
  if (block == nullptr || list == nullptr || list->rowCount <= 0) return;
  std::vector<int> entries;
  for (int r = 0; r < list->rowCount; ++r) {
    const SurfaceRow* row = list->GetRow(r);
    if (row->selected) entries.push_back(row->sourceIndex);
  }
  theHold.Begin();
  for (int entry : entries) block->SetValue(id, 0, value, entry);
  theHold.Accept(stepName);
}

}  // namespace verrandor
