#include "paint/object_weight_table.h"

#include <algorithm>
#include <cmath>

#include "lists/list_box.h"
#include "paint/painted_instance.h"
#include "paint/painter_source_slot.h"

namespace verrandor {
namespace {

// A row's probability per unit of its source's area, in double; 0 when that is not a usable
// weight. A slot without a node keeps the area of its last source, which no longer counts.
double RowWeight(const ListRow& row, const PainterSourceSlot* slots) {
  if (!IsSourceIndex(row.sourceIndex) || slots[row.sourceIndex].node == nullptr) return 0.0;
  const double area = slots[row.sourceIndex].totalArea;
  if (!(area > 0.0)) return 0.0;
  const double weight = static_cast<double>(row.percent) / area;
  return std::isfinite(weight) && weight > 0.0 ? weight : 0.0;
}

}  // namespace

void BuildObjectWeightTable(PainterListBox& list, const PainterSourceSlot* slots) {
  ObjectWeightTable& table = list.weightTable;
  const int rowCount = std::clamp(list.rowCount, 0, kListBoxRows);
  std::fill(std::begin(table.allowed), std::end(table.allowed), 0);
  table.anySelected = 0;
  for (int j = 0; j < rowCount; ++j) {
    const ListRow& row = list.rows[j];
    if (!row.selected) continue;
    table.anySelected = 1;
    if (IsSourceIndex(row.sourceIndex)) table.allowed[row.sourceIndex] = 1;
  }

  table.cumulative[0] = 0.0f;
  for (int j = 0; j < rowCount; ++j) {
    const ListRow& row = list.rows[j];
    const bool counts = row.selected || !table.anySelected;
    table.cumulative[j + 1] = counts ? static_cast<float>(RowWeight(row, slots) + static_cast<double>(table.cumulative[j]))
                                     : table.cumulative[j];
  }
}

int PickWeightedRow(const ObjectWeightTable& table, int rowCount, float r) {
  rowCount = std::min(rowCount, kListBoxRows);
  if (rowCount <= 0) return -1;
  const float* cumulative = table.cumulative;
  const float target = r * cumulative[rowCount];
  int lo = 0, hi = rowCount;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (cumulative[mid] < target)
      lo = mid;
    else
      hi = mid;
  }
  // The search lands on row 0 for the smallest draws even when the leading rows weigh nothing
  // (not selected, no area); the pick moves on to the first row that has weight.
  while (lo < rowCount && !(cumulative[lo + 1] > cumulative[lo])) ++lo;
  return lo < rowCount ? lo : -1;
}

}  // namespace verrandor
