#pragma once
// What the paint object's list edits read of a list box of its rollouts: how many rows the
// list shows and the table entries of its selected rows, in row order.
#include <vector>

namespace verrandor {

struct ListSelection {
  int rowCount = 0;
  std::vector<int> selectedEntries;  // the sourceIndex of every selected row
};

}  // namespace verrandor
