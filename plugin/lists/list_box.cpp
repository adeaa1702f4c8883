#include "lists/list_box.h"

#include <algorithm>
#include <iterator>

#include "host/iparamb2.h"
#include "lists/list_view_parts.h"

namespace verrandor {

namespace {
// Parameters the object lists read beside the node table: the same ids in the scatter
// object's and the paint object's blocks.
constexpr ParamID kPercentTable = 2;
constexpr ParamID kMaskTable = 3;          // scatter object
constexpr ParamID kMaskOnTable = 4;        // scatter object
constexpr ParamID kCollisionRateTable = 3; // paint object
}  // namespace

void BaseListBox::FillRowColumns(IParamBlock2*, int, int) {}

void BaseListBox::FillFromParamBlock(IParamBlock2* block, ParamID nodeTable) {
  // An entry that had a row keeps that row's mark; an entry new to the list comes up selected,
  // wherever it lies (a gap filled below the old rows as much as an entry beyond them).
  int32_t marks[kListBoxRows];
  std::fill(std::begin(marks), std::end(marks), 1);
  for (int r = 0; r < rowCount; ++r) {
    const SurfaceRow* row = GetRow(r);
    if (row->sourceIndex >= 0 && row->sourceIndex < kListBoxRows) marks[row->sourceIndex] = row->selected;
  }

  int written = 0;
  for (int j = 0; block != nullptr && j < kListBoxRows; ++j) {
    INode* node = block->GetINode(nodeTable, 0, j);
    if (node == nullptr) continue;
    SurfaceRow* row = GetRow(written);
    row->node = node;
    row->selected = marks[j];
    row->sourceIndex = j;
    FillRowColumns(block, written, j);
    ++written;
  }
  rowCount = written;
  SetScrollRange(hwnd, SB_VERT, 0, std::max(0, rowCount - kListVisibleRows), FALSE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void BaseListBox::ClearSelection() {
  for (int r = 0; r < rowCount; ++r) GetRow(r)->selected = 0;
}

void BaseListBox::ClickRow(int row, bool shift, bool ctrl) {
  if (row < 0 || row >= rowCount) return;
  if (!ctrl) ClearSelection();
  if (!shift) {
    anchor = row;
    GetRow(row)->selected ^= 1;
  } else if (anchor >= 0) {
    // An anchor left beyond the rows by a refill reaches only up to the last row.
    const int last = std::min(std::max(row, anchor), rowCount - 1);
    for (int r = std::min(row, anchor); r <= last; ++r)
      if (!(ctrl && r == anchor)) GetRow(r)->selected ^= 1;
  }
  SendNotifyMessageA(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), 0);
}

void ObjectListBox::FillRowColumns(IParamBlock2* block, int r, int sourceIndex) {
  ListRow& row = rows[r];
  row.percent = block->GetFloat(kPercentTable, 0, sourceIndex);
  if (block->GetTexmap(kMaskTable, 0, sourceIndex) == nullptr)
    row.maskState = 0;
  else
    row.maskState = block->GetInt(kMaskOnTable, 0, sourceIndex) != 0 ? 2 : 1;
}

void PainterListBox::FillRowColumns(IParamBlock2* block, int r, int sourceIndex) {
  ListRow& row = rows[r];
  row.percent = block->GetFloat(kPercentTable, 0, sourceIndex);
  row.collisionRate = block->GetFloat(kCollisionRateTable, 0, sourceIndex);
}

}  // namespace verrandor
