// The source lists: selection by clicks, rows from the mouse and the scroll position, the
// wheel, refills, and what each row looks like.
#include <algorithm>
#include <cstring>

#include "host/host_maps.h"
#include "host/texmap.h"

#include "lists/list_box.h"
#include "source_list_support.h"

namespace verrandor {
namespace {

// These tests drive the list control through its window, with clicks, wheel turns, scroll messages
// and paints, and also call the list object directly. The fixture creates a parent that records
// the commands it receives and a child window tied to an ObjectListBox by its user data. A typical
// test fills the source table, creates the window, fills the list from the parameter block and
// then checks the marks, the anchor, the scroll position or the recorded drawing. The window comes
// before the fill because the fill also sets its scroll range.
struct CommandLog {
  // Static because a window procedure receives no test object; SetUp empties it for each test.
  static inline std::vector<WPARAM> commands;
  static LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The whole wParam is kept, so comparing it with the control's id also checks the notification
    // code in the high word.
    if (message == WM_COMMAND) commands.push_back(wParam);
    return DefWindowProc(window, message, wParam, lParam);
  }
};

// A dialog-like parent with a list control of the class, showing `list`.
class ListWindowTest : public SourceListTest {
 protected:
  void SetUp() override {
    SourceListTest::SetUp();
    WNDCLASS parentClass{};
    parentClass.lpfnWndProc = CommandLog::Proc;
    parentClass.lpszClassName = "ListParent";
    RegisterClass(&parentClass);
    CommandLog::commands.clear();
    parent = CreateWindowEx(0, "ListParent", "", WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the parent destroys the list window too. This comes before UnregisterClass, which
    // fails while a window of the class exists.
    DestroyWindow(parent);
    UnregisterClass("ListParent", nullptr);
    SourceListTest::TearDown();
  }
  HWND MakeList(const char* className, BaseListBox& list) {
    // The height of 152 holds ten rows of 15 pixels and a border pixel above and below. For a
    // child window the menu argument carries the control id.
    list.hwnd = CreateWindowEx(0, className, "", WS_CHILD | WS_VISIBLE, 6, 6, 150, 152, parent,
                               reinterpret_cast<HMENU>(kListControlId), nullptr, nullptr);
    // The pointer is stored only after creation, so messages sent during CreateWindowEx arrive
    // without it. The list must outlive the window, as the fixture's member does.
    SetWindowLongPtr(list.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&list));
    ShowScrollBar(list.hwnd, SB_VERT, TRUE);
    return list.hwnd;
  }
  void Paint(HWND window) {
    // Invalidating first gives UpdateWindow something to paint, so the paint has run when this
    // returns and its record can be read.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  HWND parent = nullptr;
  ObjectListBox list;
};

// Lets a row list stand inside an EXPECT macro, where a bare braced list is not a valid operand.
std::vector<int> Rows(std::initializer_list<int> rows) { return rows; }

TEST_F(ListWindowTest, ClicksSelectByTheKeysAndTheAnchorAndTellTheDialogOnce) {
  MakeList("ObjectListBoxView", list);
  // Plain and ctrl clicks move the anchor to the clicked row; shift clicks leave it. With rows 1
  // and 3 marked and the anchor at 1, ctrl+shift on row 4 flips rows 2 to 4 and keeps row 1, which
  // gives 1, 2 and 4. Shift without an anchor clears the marks and still notifies. A row outside
  // the list changes nothing and sends nothing.
  struct Case {
    const char* what;
    std::vector<int> selectedBefore;
    int anchorBefore, row;
    bool shift, ctrl;
    std::vector<int> selectedAfter;
    int anchorAfter;
    bool notifies;
  } cases[] = {
      {"plain", {0, 1, 4}, 0, 2, false, false, {2}, 2, true},
      {"ctrl adds", {2}, 2, 3, false, true, {2, 3}, 3, true},
      {"ctrl removes", {2, 3}, 3, 2, false, true, {3}, 2, true},
      {"shift range down", {1}, 1, 4, true, false, {1, 2, 3, 4}, 1, true},
      {"shift range up", {4}, 2, 0, true, false, {0, 1, 2}, 2, true},
      {"ctrl+shift toggles all but the anchor", {1, 3}, 1, 4, true, true, {1, 2, 4}, 1, true},
      {"shift without anchor", {0, 3}, -1, 3, true, false, {}, -1, true},
      {"below the last row", {0}, 0, 5, false, false, {0}, 0, false},
      {"above the first row", {0}, 0, -1, false, false, {0}, 0, false},
      {"an anchor a refill left beyond the rows", {}, 7, 2, true, false, {2, 3, 4}, 7, true},
  };
  for (const Case& c : cases) {
    // The row count and marks are set by hand, so the cases need no parameter block.
    list.rowCount = 5;
    list.ClearSelection();
    for (int r : c.selectedBefore) list.rows[r].selected = 1;
    list.anchor = c.anchorBefore;
    CommandLog::commands.clear();
    list.ClickRow(c.row, c.shift, c.ctrl);
    EXPECT_EQ(Selected(list), c.selectedAfter) << c.what;
    // Anchor 7 with a click on row 2 spans rows 2 to 7, but only five rows exist; marks past row 4
    // would be stale once the list grows.
    for (int r = list.rowCount; r < 10; ++r) EXPECT_EQ(list.rows[r].selected, 0) << c.what << ": row " << r;
    EXPECT_EQ(list.anchor, c.anchorAfter) << c.what;
    EXPECT_EQ(CommandLog::commands, c.notifies ? std::vector<WPARAM>{kListControlId} : std::vector<WPARAM>{})
        << c.what;
  }
}

TEST_F(ListWindowTest, AClickPicksTheRowFromItsHeightAndTheScrollPositionWithTheKeysHeld) {
  Sources({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  HWND window = MakeList("ObjectListBoxView", list);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  // The expected rows fit (y - 2) / 15 plus the scroll position: y 16 gives row 0, y 17 gives row
  // 1, and y 150 at scroll 5 gives 9 + 5 = 14. At y 200 the result is 18, past the 15 rows, so
  // nothing is selected.
  struct Case {
    int scroll, y, expectedRow;
  } cases[] = {
      {0, 2, 0}, {0, 1, 0}, {0, 16, 0}, {0, 17, 1}, {2, 2, 2}, {5, 150, 14}, {5, 200, -1},
  };
  for (const Case& c : cases) {
    SetScrollPos(window, SB_VERT, c.scroll, TRUE);
    CommandLog::commands.clear();
    EXPECT_TRUE(win_testing::ClickWindow(window, 20, c.y));
    EXPECT_EQ(Selected(list), c.expectedRow < 0 ? Rows({}) : std::vector<int>{c.expectedRow})
        << "scroll " << c.scroll << ", y " << c.y;
    EXPECT_EQ(CommandLog::commands.size(), c.expectedRow < 0 ? 0u : 1u);
    // A click past the last row leaves the marks alone, so the last case expects an empty
    // selection only because of this.
    list.ClearSelection();
  }
  // Puts the anchor on row 1 for the range click below.
  list.ClickRow(1, false, false);
  win_testing::SetKeyDown(VK_RSHIFT, true);
  win_testing::SetKeyDown(VK_LCONTROL, true);
  SetScrollPos(window, SB_VERT, 0, TRUE);
  // The height is 47, which is row 3 at scroll 0; the range from the anchor then covers rows 1 to
  // 3.
  win_testing::ClickWindow(window, 20, 2 + 15 * 3);
  EXPECT_EQ(Selected(list), Rows({1, 2, 3})) << "either side's keys count";
  EXPECT_EQ(list.anchor, 1);
}

TEST_F(ListWindowTest, TheWheelAndTheScrollBarMoveTheRowsWithinTheRange) {
  Sources({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  HWND window = MakeList("ObjectListBoxView", list);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  int minimum = -1, maximum = -1;
  GetScrollRange(window, SB_VERT, &minimum, &maximum);
  EXPECT_EQ(maximum, 1) << "11 rows, 10 showing";
  // A negative delta scrolls down: 0 + 2 is clamped to the maximum of 1.
  win_testing::RollWheel(window, -WHEEL_DELTA);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 1) << "two rows a notch, clamped";
  Paint(window);
  const auto record = win_testing::GetPaintRecord(window);
  auto firstName = std::find_if(record.begin(), record.end(), [](const auto& call) {
    return call.kind == win_testing::GdiCall::kText;
  });
  ASSERT_NE(firstName, record.end());
  EXPECT_EQ(firstName->text, "Source1") << "rows 1 to 10 show";
  win_testing::RollWheel(window, WHEEL_DELTA);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

  // Nine more sources make 20 rows, so the scroll range now ends at 10.
  Sources({11, 12, 13, 14, 15, 16, 17, 18, 19});
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  // Each case starts from the position the one before left: a line moves by 1 and a page by 4, so
  // 0 goes to 1, 5, 4 and 0. A thumb message carries its position in the high word, and 30 is
  // clamped to 10.
  struct Case {
    WPARAM wParam;
    int expected;
  } cases[] = {{SB_LINEDOWN, 1}, {SB_PAGEDOWN, 5}, {SB_LINEUP, 4}, {SB_PAGEUP, 0},
               {MAKEWPARAM(SB_THUMBTRACK, 7), 7}, {SB_ENDSCROLL, 7}, {MAKEWPARAM(SB_THUMBTRACK, 30), 10}};
  for (const Case& c : cases) {
    SendMessage(window, WM_VSCROLL, c.wParam, 0);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), c.expected) << c.wParam;
  }
}

TEST_F(ListWindowTest, ARefillKeepsEachEntrysSelectionAndSelectsOnlyTheNewEntries) {
  // Entries are slots of the table and may have gaps; rows are the packed list. Here row 1 shows
  // entry 2.
  std::vector<INode*> nodes = Sources({0, 2, 3});
  MakeList("ObjectListBoxView", list);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  EXPECT_EQ(Selected(list), Rows({0, 1, 2})) << "the first fill selects every row";
  list.ClickRow(1, false, false);  // entry 2 alone

  Sources({1, 7}, "Late");
  // Removing entry 0 while adding entry 1 keeps entry 2 at row 1, so the new rows are the first
  // and the last.
  scatter->pblock->SetValue(kScatterObjectsNodeList, 0, static_cast<INode*>(nullptr), 0);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  ASSERT_EQ(list.rowCount, 4);
  const int entries[] = {1, 2, 3, 7};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(list.rows[r].sourceIndex, entries[r]);
  EXPECT_EQ(Selected(list), Rows({0, 1, 3}))
      << "entries 2 and 3 keep their rows' marks; entries 1 and 7 are new, wherever they lie";
  EXPECT_EQ(list.anchor, 1) << "the anchor stays";
}

TEST_F(ListWindowTest, EachRowShowsSwatchNameProbabilityAndMaskInTheColoursOfItsState) {
  std::vector<INode*> nodes = Sources({0, 1, 2, 3});
  // Sets up one state per row: no mask, mask on, mask off, and mask off with a huge probability.
  nodes[0]->SetWireColor(RGB(200, 30, 40));
  auto* mask = static_cast<Texmap*>(core->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
  ASSERT_NE(mask, nullptr);
  for (int entry : {1, 2, 3}) scatter->pblock->SetValue(kScatterObjectMask, 0, mask, entry);
  scatter->pblock->SetValue(kScatterObjectMaskOn, 0, 0, 2);
  scatter->pblock->SetValue(kScatterObjectMaskOn, 0, 0, 3);
  scatter->pblock->SetValue(kScatterObjectPercent, 0, 3.0e38f, 3);
  HWND window = MakeList("ObjectListBoxView", list);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  list.ClickRow(0, false, false);
  list.ClickRow(2, false, true);  // rows 0 and 2 selected, anchor 2
  Paint(window);

  const auto record = win_testing::GetPaintRecord(window);
  const win_testing::WindowImage image = win_testing::GetWindowImage(window);
  // Finds a text by the exact corner of its cell: names start at x 11, probabilities at 93 and
  // mask letters at 121. Null means nothing was drawn there.
  auto textAt = [&](int x, int y) -> const win_testing::GdiCall* {
    for (const auto& call : record)
      if (call.kind == win_testing::GdiCall::kText && call.rect.left == x && call.rect.top == y) return &call;
    return nullptr;
  };
  // The mask letter is black when the mask is on, grey when it is off, and pale blue when it is
  // off in a selected row. Row 3 has no expected percent because its long text is checked at the
  // end.
  struct Row {
    bool selected, anchor;
    const char* percent;
    const char* mask;
    COLORREF maskColour;
  } rows[] = {
      {true, false, "100.0", nullptr, 0},
      {false, false, "100.0", "m", RGB(0, 0, 0)},
      {true, true, "100.0", "m", RGB(170, 180, 230)},
      {false, false, nullptr, "m", RGB(170, 170, 170)},
  };
  for (int r = 0; r < 4; ++r) {
    const int y = 1 + 15 * r;
    const win_testing::GdiCall* name = textAt(11, y + 1);
    ASSERT_NE(name, nullptr) << "row " << r;
    EXPECT_EQ(name->text, "Source" + std::to_string(r));
    const COLORREF fill = rows[r].selected ? RGB(130, 150, 220) : RGB(220, 220, 220);
    EXPECT_EQ(name->fill, fill);
    EXPECT_EQ(name->textColor, rows[r].selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    // A person can read the name: its glyphs stand out from the row in its cell.
    int glyphPixels = 0;
    for (int py = name->rect.top; py < name->rect.bottom; ++py)
      for (int px = name->rect.left; px < name->rect.right; ++px) glyphPixels += image.Pixel(px, py) != fill;
    EXPECT_GT(glyphPixels, 20) << "row " << r;
    // The row's top left pixel has the outline colour only on the anchor row and the plain fill
    // elsewhere.
    EXPECT_EQ(image.Pixel(1, y), rows[r].anchor ? RGB(0, 50, 200) : fill) << "the anchor's outline";
    if (rows[r].percent) {
      ASSERT_NE(textAt(93, y + 1), nullptr);
      EXPECT_EQ(textAt(93, y + 1)->text, rows[r].percent);
    }
    const win_testing::GdiCall* m = textAt(121, y + 1);
    EXPECT_EQ(m != nullptr, rows[r].mask != nullptr) << "row " << r;
    if (m && rows[r].mask) {
      EXPECT_EQ(m->textColor, rows[r].maskColour) << "row " << r;
    }
  }
  EXPECT_EQ(image.Pixel(5, 1 + 2 + 5), RGB(200, 30, 40)) << "the swatch in the wire colour";
  // Row 3 begins at 46 and its text one pixel lower. The value has 39 digits before the point, and
  // with the point and one decimal that makes 41 characters.
  const win_testing::GdiCall* huge = textAt(93, 1 + 45 + 1);
  ASSERT_NE(huge, nullptr);
  EXPECT_EQ(huge->text.size(), 41u) << "the largest floats print whole";
}

TEST_F(ListWindowTest, AtMostTenRowsShowFromTheScrollPosition) {
  Sources({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  HWND window = MakeList("ObjectListBoxView", list);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  // With 12 sources and ten visible rows, 2 is the last scroll position, so the final source must
  // be the last name drawn.
  SetScrollPos(window, SB_VERT, 2, TRUE);
  Paint(window);
  std::vector<std::string> names;
  for (const auto& call : win_testing::GetPaintRecord(window))
    if (call.kind == win_testing::GdiCall::kText && call.rect.left == 11) names.push_back(call.text);
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names.front(), "Source2");
  EXPECT_EQ(names.back(), "Source11");
}

// A name beyond ASCII is drawn as it is, in every build's host characters.
TEST_F(ListWindowTest, ARowDrawsANameBeyondAsciiIntact) {
  const std::string name = "Fichte ÄÖÜ 松";
  std::vector<INode*> nodes = Sources({0, 1});
  // The name goes in through the host's character type and is compared below with the original
  // string, so a loss in either conversion would show.
  nodes[1]->SetName(HostString(name).c_str());
  HWND window = MakeList("ObjectListBoxView", list);
  list.FillFromParamBlock(scatter->pblock, kScatterObjectsNodeList);
  Paint(window);
  std::vector<std::string> drawn;
  for (const auto& call : win_testing::GetPaintRecord(window))
    if (call.kind == win_testing::GdiCall::kText && call.rect.left == 11) drawn.push_back(call.text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"Source0", name}));
}

}  // namespace
}  // namespace verrandor
