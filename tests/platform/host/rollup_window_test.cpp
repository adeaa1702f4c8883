// The command panel's rollup window: the rollouts of parameter maps and the pages of
// AddRollupPage as panels in their order, open and closed panels, panel heights, and the
// picture of the whole panel.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/host_testing.h"
#include "host/interface.h"
#include "host/mtl_param_dlg.h"
#include "host/rollup_window.h"
#include "param_block_fixture.h"
#include "win/win_testing.h"

namespace testblock {
namespace {

constexpr int kPageDialog = 611;
// Also used to work out the expected size of the panel picture, so the template and the picture
// test stay in step.
constexpr int kPageHeight = 40;
// A page with a black picture filling its top left, and the test block's "Scale" rollout (map
// 2, which starts rolled up). The "Distribution" rollout (80 pixels high) has its template in
// the parameter map tests' resources.
COLORREF Black(int, int) { return RGB(0, 0, 0); }
// The static control and bitmap 900 are both 60 by 30 pixels at the page's top left, so an uncut
// picture gives exactly 60 * 30 = 1800 black pixels to count.
const ModuleResources kPageResources{
    .dialogs = {{kPageDialog, "Page", 150, kPageHeight, 0, {{"Static", 5, "", 0, 0, 60, 30, SS_BITMAP}}}},
    .strings = {},
    .bitmaps = {{900, 60, 30, Black}}};
// Lives as long as the program, unlike the "Scale" template, which the fixture registers. It must
// stay below kPageResources, because objects of one source file are initialised in the order they
// are written.
const ResourceRegistration pageRegistration(kPageResources);

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM) {
  // The bitmap is loaded for each page separately, so each page can delete its own when it goes.
  if (message == WM_INITDIALOG)
    SendDlgItemMessage(page, 5, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(LoadBitmap(nullptr, MAKEINTRESOURCE(900))));
  // A static control does not delete a bitmap it was given, so the page does. This works in
  // WM_DESTROY because a parent gets that message while its child windows still exist.
  if (message == WM_DESTROY)
    DeleteObject(reinterpret_cast<HGDIOBJ>(SendDlgItemMessage(page, 5, STM_GETIMAGE, IMAGE_BITMAP, 0)));
  return FALSE;
}

// The template of the "Scale" rollout, registered only while these tests run.
const ModuleResources kScaleResources{
    .dialogs = {{137, "Scale", 150, 60, 0, {{"Button", 8, "Scale it", 4, 4, 60, 16, 0}}}}, .strings = {}};

class RollupWindow : public BlockTest {
 protected:
  // A member, so the template is registered before the test body runs and stays until the fixture
  // is destroyed, which is after TearDown has closed the remaining windows.
  ResourceRegistration scaleRegistration{kScaleResources};
  Interface* core = GetCOREInterface();
  IRollupWindow* rollup = core->GetCommandPanelRollup();

  void TearDown() override {
    // The list also holds pages that a test has already deleted or destroyed, so the call has to
    // accept handles whose window is gone. Pages go before the base class takes down what it set
    // up.
    for (HWND page : pages) core->DeleteRollupPage(page);
    BlockTest::TearDown();
  }
  HWND Page(const char* title, DWORD flags = 0, int category = ROLLUP_CAT_STANDARD) {
    // The converted title is a temporary that lasts only until this call returns. The handle is
    // stored before it is returned, so TearDown finds the page even if the test stops at a failed
    // assertion.
    pages.push_back(core->AddRollupPage(nullptr, MAKEINTRESOURCE(kPageDialog), PageProc, HostString(title).c_str(), 0, flags, category));
    return pages.back();
  }
  std::vector<HWND> pages;  // deleted after the test
  struct Shown {
    std::string title;
    bool open;
    bool operator==(const Shown&) const = default;
    // googletest finds this function by the argument's type and uses it in failure messages. The
    // signs are those of the title bars: "-" for an open panel, "+" for a closed one.
    friend void PrintTo(const Shown& shown, std::ostream* out) { *out << (shown.open ? "- " : "+ ") << shown.title; }
  };
  // Takes title and state together for each index, so one comparison checks the number of panels,
  // their order and which are open.
  std::vector<Shown> Panels() {
    std::vector<Shown> shown;
    for (int i = 0; i < rollup->GetNumPanels(); ++i) shown.push_back({Utf8String(rollup->GetPanelTitle(i)), rollup->IsPanelOpen(i) != FALSE});
    return shown;
  }
};

TEST_F(RollupWindow, RolloutsAndPagesArePanelsInTheOrderTheyOpenPlacedByCategory) {
  const HWND before = Page("Before");
  CurrentClassDesc()->BeginEditParams(core, object, 0, nullptr);
  // Opened after "Before" and the map rollouts, yet expected above them: the lower category goes
  // first, and the order of opening decides only within a category.
  const HWND early = Page("Early", 0, 3000);
  const HWND late = Page("Late", APPENDROLL_CLOSED, 5000);
  // The "Base Param" rollout has no template here, so no window and no panel.
  EXPECT_EQ(Panels(), (std::vector<Shown>{{"Early", true},
                                          {"Before", true},
                                          {"Distribution", true},
                                          {"Scale", false},
                                          {"Late", false}}));
  IParamMap2* scale = block->GetMap(2);
  EXPECT_EQ(rollup->GetPanelIndex(scale->GetHWnd()), 3);
  EXPECT_EQ(rollup->GetPanelDlg(4), late);
  EXPECT_TRUE(IsWindow(scale->GetHWnd())) << "a closed panel keeps its dialog";
  EXPECT_FALSE(IsWindowVisible(scale->GetHWnd())) << "only its title bar shows";
  EXPECT_TRUE(IsWindowVisible(block->GetMap(1)->GetHWnd()));
  EXPECT_EQ(rollup->GetPanelCategory(0), 3000);

  // Takes away the two map rollouts and leaves the pages, so "Late" moves from index 4 to 2, and
  // to 1 once "Before" is deleted.
  CurrentClassDesc()->EndEditParams(core, object, 0, nullptr);
  EXPECT_EQ(Panels(), (std::vector<Shown>{{"Early", true}, {"Before", true}, {"Late", false}}));
  core->DeleteRollupPage(before);
  // Fetched before the dialog is destroyed, because afterwards no index leads to this title bar
  // any more.
  const HWND lateTitle = rollup->GetPanelTitleBar(1);
  // Destroyed directly and not through DeleteRollupPage, so the rollup window itself has to notice
  // that the dialog is gone.
  DestroyWindow(late);
  EXPECT_EQ(Panels(), (std::vector<Shown>{{"Early", true}})) << "a destroyed dialog is no panel";
  EXPECT_FALSE(IsWindow(lateTitle)) << "and its title bar went with it";
  EXPECT_EQ(rollup->GetPanelIndex(early), 0);
  EXPECT_EQ(rollup->GetPanelIndex(late), -1);
}

TEST_F(RollupWindow, APanelsHeightStartsAsItsDialogsAndSettingItResizesTheDialog) {
  CurrentClassDesc()->BeginEditParams(core, object, 0, nullptr);
  const HWND distribution = block->GetMap(1)->GetHWnd();
  const int index = rollup->GetPanelIndex(distribution);
  ASSERT_EQ(index, 0);
  EXPECT_EQ(rollup->GetPanelHeight(index), 80);
  struct Case {
    int set, expected;
  };
  // One height above the dialog's 80 pixels, one below, and a negative one that becomes 0. The
  // window rectangle is read as well, to show that the dialog was really resized and not just a
  // number stored.
  for (const Case c : {Case{130, 130}, Case{30, 30}, Case{-5, 0}}) {
    rollup->SetPanelHeight(index, c.set);
    EXPECT_EQ(rollup->GetPanelHeight(index), c.expected) << c.set;
    RECT rect;
    GetWindowRect(distribution, &rect);
    EXPECT_EQ(rect.bottom - rect.top, c.expected) << c.set;
    EXPECT_EQ(rect.right - rect.left, 160) << "the width stays";
  }
  // Indices outside the panels.
  for (int outside : {-1, 2}) {
    // The two panels have indices 0 and 1, so 2 is the first index past the end. Queries answer
    // null, 0 or false there, and the setters do nothing.
    EXPECT_EQ(rollup->GetPanelDlg(outside), nullptr);
    EXPECT_EQ(rollup->GetPanelHeight(outside), 0);
    EXPECT_FALSE(rollup->IsPanelOpen(outside));
    rollup->SetPanelHeight(outside, 10);
    rollup->SetPanelOpen(outside, FALSE);
  }
  // The last case above left panel 0 open with height 0, so these two lines show that the height
  // of 10 and the closing did not land on it.
  EXPECT_EQ(rollup->GetPanelHeight(index), 0);
  EXPECT_TRUE(rollup->IsPanelOpen(index));
  CurrentClassDesc()->EndEditParams(core, object, 0, nullptr);
}

TEST_F(RollupWindow, AClickOnATitleBarOpensOrClosesThePanelAndTheMapFollows) {
  CurrentClassDesc()->BeginEditParams(core, object, 0, nullptr);
  IParamMap2* scale = block->GetMap(2);
  // Stays valid for the whole test, since opening and closing a panel does not change the panels'
  // order.
  const int index = rollup->GetPanelIndex(scale->GetHWnd());
  ASSERT_GE(index, 0);
  EXPECT_TRUE(scale->IsRolledUp());
  ASSERT_TRUE(win_testing::ClickWindow(rollup->GetPanelTitleBar(index), 40, 5));
  EXPECT_TRUE(rollup->IsPanelOpen(index));
  EXPECT_FALSE(scale->IsRolledUp());
  // IsWindowVisible is true only if the window and all its parents are visible, so asking the
  // button also covers the dialog around it.
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(scale->GetHWnd(), 8)));
  // Now the other way round: the map is told to roll up and the panel has to follow. The second
  // click then shows that the title bar still works after that.
  scale->SetRolledUp(TRUE);
  EXPECT_FALSE(rollup->IsPanelOpen(index));
  EXPECT_FALSE(IsWindowVisible(scale->GetHWnd()));
  ASSERT_TRUE(win_testing::ClickWindow(rollup->GetPanelTitleBar(index), 40, 5));
  EXPECT_FALSE(scale->IsRolledUp());
  CurrentClassDesc()->EndEditParams(core, object, 0, nullptr);
}

TEST_F(RollupWindow, TheMaterialEditorsRolloutsAreNoPanelsOfTheCommandPanel) {
  IAutoMParamDlg* dialog = CurrentClassDesc()->CreateParamDlgs(nullptr, nullptr, object);
  ASSERT_NE(dialog, nullptr);
  // The map does have a window here, so the count of 0 below means that its rollout is placed
  // elsewhere and not that none was made.
  ASSERT_NE(block->GetMap(1)->GetHWnd(), nullptr);
  EXPECT_EQ(rollup->GetNumPanels(), 0);
  EXPECT_TRUE(IsWindowVisible(block->GetMap(1)->GetHWnd()));
  dialog->DeleteThis();
}

// The picture: each panel's title bar, the open panels' dialogs under them at their panel's
// height, a gap between panels.
TEST_F(RollupWindow, ThePictureShowsEveryTitleBarAndOnlyTheOpenPanelsDialogs) {
  Page("Open");
  const HWND closed = Page("Shut", APPENDROLL_CLOSED);
  const int gap = 4;
  // Counts pixels whose red part is below 60. Right and bottom are exclusive, so a completely dark
  // area gives width times height.
  const auto dark = [](const win_testing::WindowImage& image, int left, int top, int right, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += GetRValue(image.Pixel(x, y)) < 60;
    return count;
  };
  // The sign's vertical stroke: only a closed panel's "+" has one.
  const auto plus = [](const win_testing::WindowImage& image, int titleTop) {
    // Two rows above the middle of the title bar, so the horizontal stroke that both signs share
    // is not hit.
    return GetRValue(image.Pixel(9, titleTop + kRollupTitleHeight / 2 - 2)) < 60;
  };

  win_testing::WindowImage image = host_testing::DrawCommandPanel();
  // The closed page adds only its title bar, and the gap stands between panels, not after the last
  // one.
  ASSERT_EQ(image.height, kRollupTitleHeight + kPageHeight + gap + kRollupTitleHeight);
  EXPECT_EQ(image.width, 150);
  const int shutTop = kRollupTitleHeight + kPageHeight + gap;
  // Text is checked with a lower limit, since the exact number of dark pixels depends on the font.
  // The area starts at column 50 to leave out the sign on the left.
  EXPECT_GT(dark(image, 50, 2, 100, kRollupTitleHeight - 2), 10) << "the title \"Open\"";
  EXPECT_GT(dark(image, 50, shutTop + 2, 100, shutTop + kRollupTitleHeight - 2), 10) << "the title \"Shut\"";
  EXPECT_EQ(dark(image, 0, kRollupTitleHeight, 60, kRollupTitleHeight + 30), 60 * 30) << "the open page's picture";
  EXPECT_FALSE(plus(image, 0));
  EXPECT_TRUE(plus(image, shutTop));

  // Opened, with a panel height of its own: the page's picture under its title, cut to it.
  rollup->SetPanelOpen(rollup->GetPanelIndex(closed), TRUE);
  // Lower than the picture's 30 rows, so only 20 of them may show: 60 * 20 = 1200 dark pixels.
  rollup->SetPanelHeight(rollup->GetPanelIndex(closed), 20);
  image = host_testing::DrawCommandPanel();
  ASSERT_EQ(image.height, shutTop + kRollupTitleHeight + 20);
  EXPECT_FALSE(plus(image, shutTop));
  EXPECT_EQ(dark(image, 0, shutTop + kRollupTitleHeight, 60, image.height), 60 * 20);

  // One page is removed by its handle and the other by Clear(), so the empty picture covers both
  // ways.
  core->DeleteRollupPage(closed);
  core->GetCommandPanelRollup()->Clear();
  EXPECT_EQ(host_testing::DrawCommandPanel().height, 0) << "no panel, no picture";
}

}  // namespace
}  // namespace testblock
