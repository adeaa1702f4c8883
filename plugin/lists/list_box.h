#pragma once
// The owner-drawn lists of the rollouts: a list box holds one row per filled entry of a
// 200-entry node table, the selection and the anchor of shift ranges; its window (the list
// control of a dialog) shows the rows.
#include <cstdint>

#include "paint/object_weight_table.h"
#include "win/windows.h"

class INode;
class IParamBlock2;
using ParamID = short;

namespace verrandor {

constexpr int kListBoxRows = 200;
constexpr int kListControlId = 1179;

// A row of the surface list; the common start of every row.
struct SurfaceRow {
  INode* node = nullptr;
  int32_t selected = 0;
  int32_t sourceIndex = 0;  // the entry of the node table
};

// A row of the object lists: the entry's probability and one column of the list's own.
struct ListRow : SurfaceRow {
  float percent = 0.0f;
  union {
    int32_t maskState = 0;  // scatter objects: 0 no mask, 1 a mask that is off, 2 one that is on
    float collisionRate;    // paint objects
  };
};

class BaseListBox {
 public:
  virtual ~BaseListBox() = default;
  // Fills the columns of a row that only this kind of list has.
  virtual void FillRowColumns(IParamBlock2* block, int row, int sourceIndex);
  virtual SurfaceRow* GetRow(int i) = 0;

  // Rows from the filled entries of the node table, in entry order. A row keeps the
  // selection of the old row of the same entry; an entry that had no row comes up selected
  // (so the first fill selects every row).
  void FillFromParamBlock(IParamBlock2* block, ParamID nodeTable);
  void ClearSelection();
  // A click on a row, with the shift and ctrl keys as held; tells the dialog.
  void ClickRow(int row, bool shift, bool ctrl);

  HWND hwnd = nullptr;
  int32_t rowCount = 0;
  int32_t anchor = -1;
};

template <class Row>
class ListBoxRows : public BaseListBox {
 public:
  Row* GetRow(int i) override { return &rows[i]; }
  Row rows[kListBoxRows];
};

// The scatter object's sources ("ObjectListBoxView").
class ObjectListBox : public ListBoxRows<ListRow> {
 public:
  void FillRowColumns(IParamBlock2* block, int row, int sourceIndex) override;
};

// The paint object's sources ("PainterListBoxView"), with the weights of its rows for a stroke.
class PainterListBox : public ListBoxRows<ListRow> {
 public:
  void FillRowColumns(IParamBlock2* block, int row, int sourceIndex) override;
  ObjectWeightTable weightTable;
};

// The paint object's surfaces ("SurfaceListBoxView").
class SurfaceListBox : public ListBoxRows<SurfaceRow> {};

}  // namespace verrandor
