// Showing and hiding the help pictures of the scatter object's open rollouts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plugin/lists/source_list_support.h"
#include "host/rollup_window.h"
#include "plugin/plugin_entry.h"
#include "scatter/help_pictures.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "win/resources.h"

namespace verrandor {
namespace {

constexpr int kPanel = 690;
// A picture (140 x 50) between two controls, a second picture further down, a 140 x 100
// picture that always shows, and an edit that stays where it is.
const ModuleResources kResources{
    .dialogs = {{kPanel,
                 "Panel",
                 160,
                 300,
                 0,
                 {{"Static", 1, "above", 4, 4, 100, 14, SS_LEFT},
                  {"Static", 2, "", 4, 20, 140, 50, SS_LEFT},
                  {"Button", 3, "below", 4, 74, 100, 16, 0},
                  {"Static", 4, "", 4, 94, 140, 50, SS_LEFT},
                  {"Static", 5, "", 4, 150, 140, 100, SS_LEFT},
                  {"Edit", 6, "", 4, 254, 60, 16, 0}}}},
    .strings = {},
};
// Constructed before main runs, so the template can be found by its id when a test adds the page.
// It must stay below kResources, since objects in one source file are constructed in the order of
// their definitions.
const ResourceRegistration registration(kResources);

class HelpPictures : public SourceListTest {
 protected:
  // Fits only pages made from the kPanel template, whose controls have the ids 1 to 6. Keying by
  // window lets two snapshots be matched control by control.
  std::map<HWND, RECT> Places(HWND panel) {
    std::map<HWND, RECT> places;
    for (int id = 1; id <= 6; ++id) {
      RECT rect;
      GetWindowRect(GetDlgItem(panel, id), &rect);
      places[GetDlgItem(panel, id)] = rect;
    }
    return places;
  }
  // This is a screen coordinate, and the tests compare it directly with the template's numbers.
  // That holds only while the panel's client area starts at screen height 0.
  int Top(HWND panel, int id) {
    RECT rect;
    GetWindowRect(GetDlgItem(panel, id), &rect);
    return rect.top;
  }
  int Height(HWND panel) {
    RECT rect;
    GetWindowRect(panel, &rect);
    return rect.bottom - rect.top;
  }
};

TEST_F(HelpPictures, HidingMovesTheControlsBelowUpAndShowingAgainPutsEverythingBack) {
  // The object's About page, and another plug-in's page with the same layout.
  const HWND panel = core->AddRollupPage(nullptr, MAKEINTRESOURCE(kPanel), nullptr, _M("About"));
  const HWND otherPanel = core->AddRollupPage(nullptr, MAKEINTRESOURCE(kPanel), nullptr, _M("Other"));
  ASSERT_NE(panel, nullptr);
  // This pointer is what makes the page one of the object's own. The second page has the same
  // pictures but is not reachable from the object, so it has to stay as it is.
  scatter->aboutRollup = panel;
  IRollupWindow* rollup = core->GetCommandPanelRollup();
  const std::map<HWND, RECT> before = Places(panel);
  const int heightBefore = Height(panel);
  // The rollup keeps a height for each panel besides the dialog window's own size. Both have to
  // change together, so both are checked after each step.
  ASSERT_EQ(rollup->GetPanelHeight(rollup->GetPanelIndex(panel)), heightBefore);

  // The templates show their pictures; the wanted state at load is hidden.
  MarkHelpPicturesShownByTemplates();
  // Setting the wanted state moves nothing yet; the toggle compares it with the state last applied
  // and lays the panels out only if the two differ.
  SetHelpPicturesShown(false);
  ToggleHelpPictures(*scatter);
  EXPECT_FALSE(GetWindowLongPtr(GetDlgItem(panel, 2), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(panel, 5), GWL_STYLE) & WS_VISIBLE) << "140 x 100 always shows";
  EXPECT_EQ(Top(panel, 1), 4);
  // Each hidden picture closes a gap of 50: control 3 goes from 74 to 24, and control 5, below
  // both pictures, from 150 to 50.
  EXPECT_EQ(Top(panel, 3), 24) << "one picture above it";
  EXPECT_EQ(Top(panel, 5), 50) << "two pictures above it";
  EXPECT_EQ(Top(panel, 6), 254) << "edits stay";
  EXPECT_EQ(Height(panel), heightBefore - 100);
  EXPECT_EQ(rollup->GetPanelHeight(rollup->GetPanelIndex(panel)), heightBefore - 100);
  EXPECT_EQ(Places(otherPanel)[GetDlgItem(otherPanel, 3)].top, 74) << "another object's panel is left alone";
  EXPECT_EQ(rollup->GetPanelHeight(rollup->GetPanelIndex(otherPanel)), heightBefore);

  // A toggle that did not remember what it had applied would take off another 50 here and put
  // control 3 at -26.
  ToggleHelpPictures(*scatter);
  EXPECT_EQ(Top(panel, 3), 24) << "already as wanted: nothing moves";

  SetHelpPicturesShown(true);
  ToggleHelpPictures(*scatter);
  const std::map<HWND, RECT> after = Places(panel);
  // Compared with the snapshot from before the first toggle, so an offset lost on the way down or
  // up shows.
  for (const auto& [window, rect] : before) {
    EXPECT_EQ(after.at(window).top, rect.top) << GetDlgCtrlID(window);
    EXPECT_EQ(after.at(window).left, rect.left) << GetDlgCtrlID(window);
  }
  EXPECT_EQ(Height(panel), heightBefore);
  EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(panel, 4), GWL_STYLE) & WS_VISIBLE);

  // The pointer is cleared before its page is deleted, so the object keeps no handle to a dead
  // window. The picture state belongs to no object, so it is also set back for the tests that
  // follow.
  scatter->aboutRollup = nullptr;
  SetHelpPicturesShown(false);
  MarkHelpPicturesShownByTemplates();
  core->DeleteRollupPage(panel);
  core->DeleteRollupPage(otherPanel);
}


// The whole object in the command panel, with another plug-in's page with pictures beside it.
constexpr int kOtherPage = 691;
// Its picture has the size by which help pictures are recognised here, so only the page's not
// belonging to the object keeps it in place.
const ModuleResources kOtherResources{
    .dialogs = {{kOtherPage,
                 "Other",
                 160,
                 130,
                 0,
                 {{"Static", 1, "", 4, 4, 140, 50, SS_LEFT}, {"Button", 2, "below", 4, 60, 100, 16, 0}}}},
    .strings = {},
};
const ResourceRegistration otherRegistration(kOtherResources);

class HelpPicturesInThePanel : public HelpPictures {
 protected:
  IRollupWindow* rollup = core->GetCommandPanelRollup();

  // Starts with the pictures wanted hidden while the templates show them, so the rollouts have
  // them hidden once the object's panel is open.
  void SetUp() override {
    HelpPictures::SetUp();
    SetHelpPicturesShown(false);
    MarkHelpPicturesShownByTemplates();
  }
  // Runs even if a test stopped early, so it closes only what was really opened. The object's
  // rollouts and the other page go before the base class takes down the host.
  void TearDown() override {
    if (opened) scatter->EndEditParams(core, 0, nullptr);
    if (other != nullptr) core->DeleteRollupPage(other);
    SetHelpPicturesShown(false);
    MarkHelpPicturesShownByTemplates();
    HelpPictures::TearDown();
  }
  void Open() {
    other = core->AddRollupPage(nullptr, MAKEINTRESOURCE(kOtherPage), nullptr, _M("Other"));
    scatter->BeginEditParams(core, 0, nullptr);
    opened = true;
  }
  // A failed assertion in here leaves only this helper, not the test that called it.
  void Press() {
    const HWND button = GetDlgItem(scatter->pblock->GetMap(kMapBaseParam)->GetHWnd(), kHelpPicturesButton);
    ASSERT_TRUE(win_testing::ClickWindow(button, 2, 2));
  }

  // Every window of every panel: where it is and whether it shows; and the panels' heights.
  struct Window {
    RECT rect;
    bool shown;
    bool operator==(const Window& o) const {
      return shown == o.shown && rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
             rect.bottom == o.rect.bottom;
    }
  };
  struct Layout {
    std::map<HWND, Window> windows;
    std::map<HWND, int> heights;  // by dialog
  };
  // Reads the window's own style bit, because IsWindowVisible also answers no when a parent is
  // hidden, as may be the case in a closed rollout. Returning TRUE keeps the enumeration going.
  static BOOL CALLBACK Note(HWND window, LPARAM param) {
    RECT rect;
    GetWindowRect(window, &rect);
    reinterpret_cast<Layout*>(param)->windows[window] = {rect, (GetWindowLongPtr(window, GWL_STYLE) & WS_VISIBLE) != 0};
    return TRUE;
  }
  // The rectangles are in screen coordinates, so a dialog that moved as a whole would show up as a
  // change in all its children.
  Layout Snapshot() {
    Layout layout;
    for (int i = 0; i < rollup->GetNumPanels(); ++i) {
      layout.heights[rollup->GetPanelDlg(i)] = rollup->GetPanelHeight(i);
      EnumChildWindows(rollup->GetPanelDlg(i), Note, reinterpret_cast<LPARAM>(&layout));
    }
    return layout;
  }
  static BOOL CALLBACK Add(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
  }
  static std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> children;
    EnumChildWindows(dialog, Add, reinterpret_cast<LPARAM>(&children));
    return children;
  }
  // Goes by size alone, and the enumeration includes hidden windows, so the count is the same
  // whether the pictures show or not.
  static int Pictures(HWND dialog) {
    int count = 0;
    for (HWND child : Children(dialog)) {
      RECT rect;
      GetWindowRect(child, &rect);
      count += rect.right - rect.left == 140 && rect.bottom - rect.top == 50;
    }
    return count;
  }

  HWND other = nullptr;
  bool opened = false;
};

TEST_F(HelpPicturesInThePanel, PressingTheButtonTwiceLeavesEveryControlAndEveryPanelAsItWas) {
  Open();
  const Layout opened = Snapshot();
  // Makes sure the object's rollouts are really there, since comparing a nearly empty panel would
  // prove little.
  ASSERT_GT(opened.heights.size(), 6u);
  // The first press shows the pictures, the second hides them again, so any control not moved back
  // by the same amount is left out of place.
  Press();
  Press();
  const Layout again = Snapshot();
  EXPECT_EQ(again.heights, opened.heights);
  ASSERT_EQ(again.windows.size(), opened.windows.size());
  for (const auto& [window, place] : opened.windows)
    EXPECT_TRUE(again.windows.at(window) == place) << "control " << GetDlgCtrlID(window);
}

TEST_F(HelpPicturesInThePanel, ShowingRelaysOutEveryRolloutOfTheObjectOpenOrClosedAndNoOtherPage) {
  Open();
  const Layout hidden = Snapshot();
  Press();
  const Layout shown = Snapshot();
  const int otherIndex = rollup->GetPanelIndex(other);
  EXPECT_EQ(rollup->GetPanelHeight(otherIndex), hidden.heights.at(other)) << "another plug-in's page";
  EXPECT_EQ(Pictures(other), 1);
  for (const auto& [window, place] : hidden.windows) {
    // Only the other page's controls have to stay put; those of the object's rollouts are checked
    // below.
    if (GetParent(window) != other) continue;
    EXPECT_TRUE(shown.windows.at(window) == place) << "control " << GetDlgCtrlID(window);
  }

  // The rollouts of the maps without a procedure, the closed ones among them too.
  for (const MapID map : {kMapBorderSpline, kMapScale, kMapRotate, kMapMove, kMapCollision}) {
    SCOPED_TRACE(testing::Message() << "map " << map);
    const HWND dialog = scatter->pblock->GetMap(map)->GetHWnd();
    ASSERT_NE(dialog, nullptr);
    const int index = rollup->GetPanelIndex(dialog);
    ASSERT_GE(index, 0);
    const int pictures = Pictures(dialog);
    ASSERT_GT(pictures, 0);
    // Every picture adds its height of 50, so a rollout with two pictures grows by 100.
    EXPECT_EQ(rollup->GetPanelHeight(index), hidden.heights.at(dialog) + 50 * pictures);
    const auto isPicture = [](const Window& w) { return w.rect.right - w.rect.left == 140 && w.rect.bottom - w.rect.top == 50; };
    int moved = 0, below = 0;
    for (HWND child : Children(dialog)) {
      const Window before = hidden.windows.at(child), after = shown.windows.at(child);
      if (isPicture(before)) {
        EXPECT_FALSE(before.shown);
        EXPECT_TRUE(after.shown);
      }
      // Counts a control once however far it moved, which is valid as long as the dialog itself
      // keeps its place on the screen.
      moved += after.rect.top > before.rect.top;
      for (HWND picture : Children(dialog))
        if (isPicture(hidden.windows.at(picture)) && before.rect.top > hidden.windows.at(picture).rect.top) {
          // Leaving the inner loop at the first picture counts a control under several pictures
          // once, to match the count of moved ones. The order is taken from the hidden layout,
          // where a control pulled up by 50 still starts lower than its picture: in the small
          // panel above, 24 against 20.
          ++below;
          break;
        }
    }
    EXPECT_EQ(moved, below) << "the controls under a picture move down, no others";
  }
  // Confirms that the scale rollout was closed all along, so the checks above did cover a closed
  // one.
  EXPECT_FALSE(rollup->IsPanelOpen(rollup->GetPanelIndex(scatter->pblock->GetMap(kMapScale)->GetHWnd())));
}

// A window's rectangle in its parent's client area.
RECT PlaceInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  // A null source window stands for screen coordinates. The rectangle is passed as two points, its
  // top left and bottom right corners.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

BOOL CALLBACK AppendChild(HWND window, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(window);
  return TRUE;
}

// Each of the object's rollouts, made from its template: hiding the pictures closes their gaps
// with no control on another and the rollout shorter by as much; showing them again puts every
// control back where the template has it.
TEST_F(HelpPictures, EveryRolloutsTemplateHidesItsPicturesCleanlyAndShowsThemAgain) {
  for (int id : {114, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144}) {
    const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(id));
    ASSERT_NE(dialog, nullptr) << id;
    SCOPED_TRACE(dialog->title);
    // In the command panel as the object's page, so that the relayout takes it for one of its own.
    const HWND panel = core->AddRollupPage(ModuleHandle(), MAKEINTRESOURCE(id), nullptr, HostString(dialog->title).c_str());
    ASSERT_NE(panel, nullptr);
    std::vector<HWND> children;
    EnumChildWindows(panel, AppendChild, reinterpret_cast<LPARAM>(&children));
    // From here on, child i is taken to be control i of the template, which needs equal counts and
    // children created in template order.
    ASSERT_EQ(children.size(), dialog->controls.size());
    // Decided from the template and not the window, so the answer cannot change with the layout.
    const auto isHelpPicture = [&](size_t i) { return dialog->controls[i].width == 140 && dialog->controls[i].height == 50; };
    int pictures = 0;
    for (size_t i = 0; i < children.size(); ++i) pictures += isHelpPicture(i) ? 1 : 0;
    // Each page in turn takes the place of the object's About page, whatever its template is.
    scatter->aboutRollup = panel;

    // The page was just made from its template with the pictures showing, so the applied state has
    // to say the same, or the toggle would find nothing to do.
    MarkHelpPicturesShownByTemplates();
    SetHelpPicturesShown(false);
    ToggleHelpPictures(*scatter);
    EXPECT_EQ(Height(panel), dialog->height - 50 * pictures);
    for (size_t i = 0; i < children.size(); ++i) {
      const RECT a = PlaceInParent(children[i]);
      const bool shown = (GetWindowLongPtr(children[i], GWL_STYLE) & WS_VISIBLE) != 0;
      EXPECT_EQ(shown, !isHelpPicture(i)) << "control " << i;
      if (!shown) continue;
      EXPECT_LE(a.bottom, Height(panel)) << "control " << i << " " << dialog->controls[i].text;
      // Starting at i + 1 looks at each pair once. Hidden pictures are passed over, because
      // controls may move into their place.
      for (size_t k = i + 1; k < children.size(); ++k) {
        if (isHelpPicture(k)) continue;
        const RECT b = PlaceInParent(children[k]);
        // The right and bottom sides lie just outside a window, so controls that only share a
        // border, one ending at 24 and the next starting at 24, count as apart.
        const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        EXPECT_TRUE(apart) << "control " << i << " \"" << dialog->controls[i].text << "\" on " << k << " \""
                           << dialog->controls[k].text << "\"";
      }
    }

    SetHelpPicturesShown(true);
    ToggleHelpPictures(*scatter);
    EXPECT_EQ(Height(panel), dialog->height);
    for (size_t i = 0; i < children.size(); ++i) {
      // Measured against the template itself, so even an error that hiding and showing make alike
      // would be noticed.
      const DialogControl& control = dialog->controls[i];
      const RECT place = PlaceInParent(children[i]);
      EXPECT_EQ(place.left, control.x) << "control " << i;
      EXPECT_EQ(place.top, control.y) << "control " << i;
      EXPECT_EQ(place.right - place.left, control.width) << "control " << i;
      EXPECT_EQ(place.bottom - place.top, control.height) << "control " << i;
      EXPECT_TRUE(GetWindowLongPtr(children[i], GWL_STYLE) & WS_VISIBLE) << "control " << i;
    }

    // Everything is put back in each round, so the next template starts from the same state and
    // the object does not point to a deleted page.
    scatter->aboutRollup = nullptr;
    SetHelpPicturesShown(false);
    MarkHelpPicturesShownByTemplates();
    core->DeleteRollupPage(panel);
  }
}

}  // namespace
}  // namespace verrandor
