// The utility panel "VerrandorTools": its page and its life in the Utilities panel, the scene
// list (refresh, clicks, right clicks, scrolling, drawing), the buttons and the selection by
// name prefix.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/custcont.h"
#include "plugin/class_ids.h"
#include "utility_test_support.h"
#include "win/win_testing.h"

namespace verrandor {
namespace {

using painter_test::UtilityPanelTest;

// Opening and closing are checked as a pair: what the open page sets (the interface, the window,
// the custom edit) must be gone after CloseUtility().
TEST_F(UtilityPanelTest, TheDescriptorAndThePageLiveWhileTheUtilityIsOpen) {
  VerrandorUtilClassDesc* desc = GetVerrandorUtilDesc();
  EXPECT_EQ(desc->SuperClassID(), UTILITY_CLASS_ID);
  EXPECT_EQ(desc->ClassID(), VERRANDOR_UTIL_CLASS_ID);
  EXPECT_STREQ(desc->ClassName(), _M("VerrandorTools"));
  EXPECT_EQ(desc->Create(), desc->Create()) << "one utility";

  Open();
  Interface* core = GetCOREInterface();
  ASSERT_NE(core->FindRollupPage(panel), nullptr);
  EXPECT_EQ(core->FindRollupPage(panel)->title, "Verrandors");
  EXPECT_EQ(core->FindRollupPage(panel)->category, 4000);
  EXPECT_TRUE(core->IsDlgWndRegistered(panel));
  EXPECT_EQ(util->ip, core);
  char text[64];
  GetWindowText(GetDlgItem(panel, kUtilPrefixEdit), text, sizeof text);
  EXPECT_STREQ(text, "Verrandor_");
  EXPECT_EQ(host_testing::LiveCustEdits(), 1);

  core->CloseUtility();
  // The fixture's own copy of the handle still holds the old value, so the window can be asked for
  // after the utility has cleared its own.
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_EQ(util->panelWnd, nullptr);
  EXPECT_EQ(util->ip, nullptr);
  EXPECT_EQ(host_testing::LiveCustEdits(), 0) << "the prefix edit is released when the page closes";
  EXPECT_EQ(util->nameEdit, nullptr);
}

// The box is created first, so its children are listed before the scatter made after it, although
// that scatter is older than they are. The box itself is no row.
TEST_F(UtilityPanelTest, TheListHoldsScatterAndPaintObjectsDepthFirstWithTheirScrollRange) {
  INode* box = MakeBox();
  INode* first = MakeScatterNode();     // Verrandor_001
  INode* nested = MakeScatterNode();    // Verrandor_002, a child of the box
  INode* painter = MakePainterNode();   // VerrandorPainter_001
  box->AttachChild(nested);
  box->AttachChild(painter);
  (void)first;
  Open();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Verrandor_002", "VerrandorPainter_001", "Verrandor_001"}))
      << "the box's children come before the later top-level node";

  // Ten rows fit in the window, so the range ends at the number of objects less 10, and never
  // below 0: 11 objects give 1 and 14 give 4.
  const struct {
    int scatters;
    int rangeMax;
  } cases[] = {{0, 0}, {10, 0}, {11, 1}, {14, 4}};
  for (const auto& c : cases) {
    GetCOREInterface()->ResetScene();
    for (int i = 0; i < c.scatters; ++i) MakeScatterNode();
    // A node that is neither a scatter nor a paint object, which must not raise the row count.
    MakeBox();
    util->list.Refresh();
    int low = -1, high = -1;
    GetScrollRange(list, SB_VERT, &low, &high);
    EXPECT_EQ(util->list.nodeCount, c.scatters);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, c.rangeMax) << c.scatters << " objects";
  }
  // The 14 objects of the last case are still listed, with a range of 0 to 4: the wheel goes from
  // 0 to 2, a page down would pass the end and stops at 4, and a line up gives 3.
  win_testing::RollWheel(list, -WHEEL_DELTA);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 2) << "two rows a notch";
  SendMessage(list, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 4) << "clamped to the range";
  SendMessage(list, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 3);
}

// A click on a row of the list window: left or right, with the keys held.
struct Click {
  int row;
  bool right = false, shift = false, ctrl = false;
};

TEST_F(UtilityPanelTest, ClicksSelectTheRowsNodesInTheScene) {
  for (int i = 0; i < 8; ++i) MakeScatterNode();
  INode* outsider = MakeBox();
  // Each case plays its clicks in order on one open panel. With Ctrl + Shift the rows between the
  // anchor and the click are toggled and the anchor is spared: after 2 and Shift to 5, rows 2 to 5
  // are selected; Ctrl + Shift on 4 then switches off 3 and 4, which leaves 2 and 5.
  const struct {
    const char* what;
    std::vector<Click> clicks;
    std::vector<int> selected;
    int anchor;
  } cases[] = {
      {"a click selects its row alone", {{3}}, {3}, 3},
      {"a second click keeps it selected alone", {{3}, {3}}, {3}, 3},
      {"Ctrl on a selected row deselects it", {{3}, {3, false, false, true}}, {}, 3},
      {"Shift extends from the anchor", {{3}, {6, false, true}}, {3, 4, 5, 6}, 3},
      {"Shift upwards too", {{6}, {2, false, true}}, {2, 3, 4, 5, 6}, 6},
      {"Ctrl adds a row", {{1}, {4, false, false, true}}, {1, 4}, 4},
      {"Ctrl + Shift toggles the range but the anchor", {{3}, {5, false, true, true}}, {3, 4, 5}, 3},
      {"Ctrl + Shift over selected rows deselects them", {{2}, {5, false, true}, {4, false, true, true}}, {2, 5}, 2},
      {"Shift without an anchor only clears", {{5, false, true}}, {}, -1},
      {"a click past the rows does nothing", {{2}, {9}}, {2}, 2},
      {"a right click selects its row alone", {{1}, {4, false, true}, {6, true}}, {6}, 6},
      {"a right click with Shift does nothing", {{1}, {6, true, true}}, {1}, 1},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The panel stays open between the cases, so the selection and the anchor are put back by
    // hand. The box is selected anew each time, since it has to survive every click.
    GetCOREInterface()->ClearNodeSelection();
    GetCOREInterface()->SelectNode(outsider, 0);
    util->list.anchor = -1;
    for (const Click& click : c.clicks) {
      // Both keys are set for each click, pressed or not, so that a key held for one click does
      // not carry over to the next.
      win_testing::SetKeyDown(VK_LSHIFT, click.shift);
      win_testing::SetKeyDown(VK_RCONTROL, click.ctrl);
      // Rows are 15 pixels high from y = 2, and 7 more hits the middle: row 3 is clicked at 54.
      // Row 9 gives 144, below the end of the eighth and last row at 122.
      win_testing::SendMouse(list, click.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 20, 2 + 15 * click.row + 7);
    }
    win_testing::ReleaseAllKeys();
    EXPECT_EQ(SelectedRows(), c.selected);
    EXPECT_EQ(util->list.anchor, c.anchor);
    EXPECT_TRUE(outsider->Selected() != 0) << "nodes outside the list keep their selection";
  }
}

// A refresh that shrinks the list leaves the anchor past the rows: a Shift click reaches from
// its row only to the last row there is.
TEST_F(UtilityPanelTest, AShiftClickFromAnAnchorPastTheRowsStopsAtTheLastRow) {
  Open();
  // Both cases end alike: the range from row 1 to the anchor at 7 is cut to 1 to 3, and since none
  // of these rows is selected beforehand, toggling them selects them just as extending does.
  const struct {
    const char* what;
    bool ctrl;
    std::vector<int> selected;
  } cases[] = {
      {"Shift", false, {1, 2, 3}},
      {"Ctrl + Shift", true, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GetCOREInterface()->ResetScene();
    for (int i = 0; i < 8; ++i) MakeScatterNode();
    util->list.Refresh();
    GetCOREInterface()->ClearNodeSelection();
    win_testing::SendMouse(list, WM_LBUTTONDOWN, 20, 2 + 15 * 7 + 7);
    ASSERT_EQ(util->list.anchor, 7);
    // The last four go; the list keeps rows 0 to 3.
    INode* root = GetCOREInterface()->GetRootNode();
    // The number of children is read anew for each deletion, since it falls by one each time. Row
    // 7, the selected one, is among the deleted, so nothing is selected when the Shift click
    // comes.
    for (int i = 0; i < 4; ++i) GetCOREInterface()->DeleteNode(root->GetChildNode(root->NumberOfChildren() - 1));
    // Rebuilds the rows without the deleted nodes but leaves the anchor at 7, the state this test
    // is about.
    util->list.Refresh();
    ASSERT_EQ(util->list.nodeCount, 4);
    // Calls the row handler directly, with Shift and then Ctrl as arguments, so no key state has
    // to be set.
    util->list.ClickRow(1, true, c.ctrl);
    EXPECT_EQ(SelectedRows(), c.selected);
    // The scene's own count must agree with the rows, so no node beyond the list was selected
    // either.
    EXPECT_EQ(GetCOREInterface()->GetSelNodeCount(), static_cast<int>(c.selected.size()));
    EXPECT_EQ(util->list.anchor, 7) << "a Shift click keeps the anchor";
  }
}

TEST_F(UtilityPanelTest, ARightClickSwitchesItsObjectAndTheButtonsSwitchTheSelectedOnes) {
  Verrandor* scatter = nullptr;
  VerrandorPainter* painter = nullptr;
  MakeScatterNode(&scatter);
  MakePainterNode(&painter);
  MakeScatterNode();
  Open();
  // Row 1 is the painter: y = 17 is the top pixel of that row.
  win_testing::SendMouse(list, WM_RBUTTONDOWN, 20, 2 + 15 * 1);
  EXPECT_FALSE(painter->IsOn());
  win_testing::SendMouse(list, WM_RBUTTONDOWN, 20, 2 + 15 * 1);
  EXPECT_TRUE(painter->IsOn()) << "a toggle";

  // Rows 0 and 1 selected: Turn Off switches them alone; Turn On switches them back.
  win_testing::SendMouse(list, WM_LBUTTONDOWN, 20, 2);
  // The plain click before this made row 0 the anchor and the only selected row; the Shift click
  // extends the selection to row 1 and leaves row 2 out.
  win_testing::SetKeyDown(VK_LSHIFT, true);
  win_testing::SendMouse(list, WM_LBUTTONDOWN, 20, 2 + 15);
  win_testing::ReleaseAllKeys();
  Press(kUtilTurnOffButton);
  // No pointer to the third object was kept, so it is fetched through its row; as it is not
  // selected, it must stay on.
  auto* third = static_cast<VerrandorBaseObject*>(util->list.nodes[2]->GetObjectRef());
  EXPECT_FALSE(scatter->IsOn());
  EXPECT_FALSE(painter->IsOn());
  EXPECT_TRUE(third->IsOn());
  Press(kUtilTurnOnButton);
  EXPECT_TRUE(scatter->IsOn());
  EXPECT_TRUE(painter->IsOn());

  Press(kUtilDeselectAllButton);
  EXPECT_EQ(SelectedRows(), std::vector<int>{});
  Press(kUtilSelectAllButton);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
}

// The search goes down the tree but stops at a match: a node whose name fits is selected and its
// children are passed over. "Group" therefore finds "Group inner" below a node that does not fit,
// while an empty prefix fits the three top-level nodes and reaches neither nested one.
TEST_F(UtilityPanelTest, SelectObjectsUsesThePrefixLastEntered) {
  INode* scatter = MakeScatterNode();  // Verrandor_001
  INode* generated = MakeBox();
  generated->SetName(_M("VerrandorObject_Rock_0"));
  INode* parent = MakeBox();
  parent->SetName(_M("Group"));
  INode* nested = MakeBox();
  nested->SetName(_M("Verrandor_nested"));
  parent->AttachChild(nested);
  INode* inner = MakeBox();
  inner->SetName(_M("Group inner"));
  generated->AttachChild(inner);
  Open();
  HWND edit = GetDlgItem(panel, kUtilPrefixEdit);
  // Text typed without Enter does not count: the second case still selects by "Verrandor_". A null
  // leaves the edit untouched.
  const struct {
    const char* typed;
    bool enter;
    std::vector<std::string> selected;
  } cases[] = {
      {nullptr, false, {"Verrandor_001", "Verrandor_nested"}},
      {"Group", false, {"Verrandor_001", "Verrandor_nested"}},
      {"Group", true, {"Group", "Group inner"}},
      {"", true, {"Group", "Verrandor_001", "VerrandorObject_Rock_0"}},
  };
  (void)scatter;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "as the panel opened");
    GetCOREInterface()->ClearNodeSelection();
    if (c.typed != nullptr) {
      ASSERT_TRUE(host_testing::TypeInCustEdit(edit, c.typed, c.enter));
    }
    Press(kUtilSelectByPrefixButton);
    // SelectedNames() returns its names sorted, so the table's are sorted too:
    // "VerrandorObject_Rock_0" comes before "Verrandor_001" because 'O' precedes '_' in character
    // order.
    std::vector<std::string> expected = c.selected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SelectedNames(), expected);
  }
}

TEST_F(UtilityPanelTest, RowsShowSelectionAnchorAndWhetherTheObjectIsOn) {
  Verrandor* off = nullptr;
  MakeScatterNode();
  MakeScatterNode(&off);
  off->SetOn(0);
  Open();
  win_testing::SendMouse(list, WM_LBUTTONDOWN, 20, 2);
  // Settles any paint still pending, then has the whole window drawn again, so that both rows are
  // drawn in the paint that is examined.
  UpdateWindow(list);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  const auto record = win_testing::GetPaintRecord(list);
  std::vector<win_testing::GdiCall> cells, lights;
  for (const auto& call : record) {
    // A row's cell is known by its edges at x = 1 and 130, which keeps other rectangles out; the
    // ellipses are the on/off lights.
    if (call.kind == win_testing::GdiCall::kRectangle && call.rect.left == 1 && call.rect.right == 130) cells.push_back(call);
    if (call.kind == win_testing::GdiCall::kEllipse) lights.push_back(call);
  }
  // The counts must hold before the entries are read by index.
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(cells[0].fill, RGB(130, 150, 220)) << "selected";
  EXPECT_EQ(cells[0].pen, RGB(0, 50, 200)) << "the anchor";
  EXPECT_EQ(cells[1].fill, RGB(220, 220, 220));
  EXPECT_EQ(lights[0].fill, RGB(100, 255, 100)) << "on";
  EXPECT_EQ(lights[1].fill, RGB(100, 100, 100)) << "off";
  // One row height below the first light: 1 + 15 + 4 puts its top at 20.
  EXPECT_EQ(lights[1].rect.top, 1 + 15 + 4);
  EXPECT_EQ(lights[1].rect.left, 120);
}

// Only the anchor row has an outline of its own: a selected row elsewhere keeps the grey one of
// the list, so neighbouring selected rows stay apart.
TEST_F(UtilityPanelTest, EveryRowButTheAnchorIsOutlinedInTheBackgroundGrey) {
  for (int i = 0; i < 3; ++i) MakeScatterNode();
  Open();
  win_testing::SendMouse(list, WM_LBUTTONDOWN, 20, 2);     // row 0, the anchor
  // Selected through the scene and not by a click, which would have moved the anchor or changed
  // the first row's selection.
  GetCOREInterface()->SelectNode(util->list.nodes[1], 0);     // row 1 selected in the scene
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  std::vector<win_testing::GdiCall> cells;
  for (const auto& call : win_testing::GetPaintRecord(list))
    if (call.kind == win_testing::GdiCall::kRectangle && call.rect.left == 1 && call.rect.right == 130) cells.push_back(call);
  ASSERT_EQ(cells.size(), 3u);
  // One entry for each row from the top. The last row's outline has the same grey as its fill, so
  // only a selected row shows an edge.
  const struct {
    COLORREF fill, pen;
  } expected[] = {
      {RGB(130, 150, 220), RGB(0, 50, 200)},    // selected, the anchor
      {RGB(130, 150, 220), RGB(220, 220, 220)},  // selected
      {RGB(220, 220, 220), RGB(220, 220, 220)},  // not selected
  };
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(cells[r].fill, expected[r].fill) << "row " << r;
    EXPECT_EQ(cells[r].pen, expected[r].pen) << "row " << r;
  }
}

}  // namespace
}  // namespace verrandor
