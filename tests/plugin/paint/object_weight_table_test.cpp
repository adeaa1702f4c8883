// The weights of the paint object's source rows for one stroke, and the pick of a row by a
// draw.
#include <gtest/gtest.h>

#include <vector>

#include "paint/object_weight_table.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

struct Row {
  int entry;
  float percent;
  bool selected;
};

class ObjectWeightTableTest : public painter_test::PainterTest {
 protected:
  ObjectWeightTableTest() : slots(200) {}

  // A source of the given area in a slot.
  void SetArea(int slot, double area) {
    if (source == nullptr) source = MakeBox();
    slots[slot].node = source;
    slots[slot].totalArea = area;
  }

  // Fills the list with the rows and builds its table.
  const ObjectWeightTable& Build(std::initializer_list<Row> rows) {
    list.rowCount = 0;
    for (const Row& row : rows) {
      ListRow& written = list.rows[list.rowCount++];
      written.sourceIndex = row.entry;
      written.percent = row.percent;
      written.selected = row.selected;
    }
    BuildObjectWeightTable(list, slots.data());
    return list.weightTable;
  }
  // The row each of n evenly spread draws picks, counted per row (and -1 at the end).
  std::vector<int> Picks(int n) {
    std::vector<int> counts(static_cast<std::size_t>(list.rowCount) + 1, 0);
    for (int i = 0; i < n; ++i) {
      const int row = PickWeightedRow(list.weightTable, list.rowCount, (i + 0.5f) / n);
      ++counts[row < 0 ? list.rowCount : row];
    }
    return counts;
  }

  std::vector<PainterSourceSlot> slots;
  PainterListBox list;
  INode* source = nullptr;
};

TEST_F(ObjectWeightTableTest, EveryRowWeighsItsProbabilityOverItsArea) {
  SetArea(4, 2.0);
  SetArea(9, 8.0);
  const ObjectWeightTable& table = Build({{4, 100, false}, {9, 100, false}});
  EXPECT_EQ(table.anySelected, 0);
  for (int32_t flag : table.allowed) EXPECT_EQ(flag, 0);
  EXPECT_FLOAT_EQ(table.cumulative[0], 0.0f);
  EXPECT_FLOAT_EQ(table.cumulative[1], 50.0f);
  EXPECT_FLOAT_EQ(table.cumulative[2], 62.5f);
  // Equal probabilities, a quarter of the area: picked four times as often.
  EXPECT_EQ(Picks(1000), (std::vector<int>{800, 200, 0}));
}

TEST_F(ObjectWeightTableTest, SelectedRowsAloneAreAllowedAndPicked) {
  for (int i = 0; i < 200; ++i) SetArea(i, 1.0);
  const ObjectWeightTable& table = Build({{0, 50, false}, {1, 50, true}, {2, 50, false}, {3, 100, true}, {5, 50, false}});
  EXPECT_EQ(table.anySelected, 1);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(table.allowed[i], i == 1 || i == 3 ? 1 : 0) << i;
  const float expected[] = {0, 0, 50, 50, 150, 150};
  for (int j = 0; j < 6; ++j) EXPECT_FLOAT_EQ(table.cumulative[j], expected[j]) << j;
  EXPECT_EQ(Picks(300), (std::vector<int>{0, 100, 0, 200, 0, 0}));

  Build({{7, 100, true}});
  EXPECT_EQ(Picks(10), (std::vector<int>{10, 0})) << "one row selected: only its source";
  for (int i = 0; i < 200; ++i) EXPECT_EQ(list.weightTable.allowed[i], i == 7 ? 1 : 0) << i;
}

TEST_F(ObjectWeightTableTest, TheSmallestDrawsNeverPickARowWithoutWeight) {
  for (int i = 0; i < 200; ++i) SetArea(i, 4.0);
  Build({{0, 100, false}, {1, 100, false}, {2, 100, true}});
  for (float r : {1e-30f, 1e-7f, 0.5f, 0.9999f}) EXPECT_EQ(PickWeightedRow(list.weightTable, 3, r), 2) << r;

  // A leading source without area (no faces) is passed over too.
  SetArea(0, 0.0);
  Build({{0, 100, false}, {1, 100, false}});
  EXPECT_FLOAT_EQ(list.weightTable.cumulative[2], 25.0f);
  EXPECT_EQ(PickWeightedRow(list.weightTable, 2, 1e-30f), 1);
}

TEST_F(ObjectWeightTableTest, WithoutAnyWeightNothingIsPicked) {
  EXPECT_EQ(PickWeightedRow(Build({}), 0, 0.5f), -1) << "an empty list";
  EXPECT_FLOAT_EQ(list.weightTable.cumulative[0], 0.0f);

  // Rows of no weight: probability 0, no area, a slot that lost its node (keeping the area of
  // its last source), a table entry outside the slots.
  SetArea(0, 1.0);
  SetArea(2, -3.0);
  SetArea(3, 5.0);
  slots[3].node = nullptr;
  const ObjectWeightTable& table =
      Build({{0, 0, false}, {1, 100, false}, {2, 100, false}, {3, 100, false}, {250, 100, false}});
  EXPECT_FLOAT_EQ(table.cumulative[5], 0.0f);
  EXPECT_EQ(Picks(20), (std::vector<int>{0, 0, 0, 0, 0, 20}));
}

}  // namespace
}  // namespace verrandor
