#pragma once
// What one paint or erase stroke needs from the paint object's source list: the cumulative
// weights of its rows, to draw a source in proportion to its probability and in inverse
// proportion to its surface area, and which sources the selected rows allow.
#include <cstdint>

namespace verrandor {

class PainterListBox;
struct PainterSourceSlot;

struct ObjectWeightTable {
  int32_t anySelected = 0;  // 1 when at least one row is selected
  int32_t allowed[200] = {};  // by source entry: 1 for the entry of every selected row
  // By row: cumulative[0] = 0, cumulative[j + 1] = cumulative[j] + the weight of row j; only
  // the first rowCount + 1 values mean anything.
  float cumulative[201] = {};
};

// Rebuilds the list's table from its rows and the painter's 200 source slots. A row's weight
// is its probability divided by its slot's totalArea; it is 0 for a row not selected while
// others are, for a row whose slot has no node or no area (a source without faces), and when
// the quotient is not a finite, non-negative number.
void BuildObjectWeightTable(PainterListBox& list, const PainterSourceSlot* slots);

// The row a draw r in (0, 1) picks: the row whose share of the cumulative weights holds
// r times their total, never a row of weight 0; -1 when no row has weight.
int PickWeightedRow(const ObjectWeightTable& table, int rowCount, float r);

}  // namespace verrandor
