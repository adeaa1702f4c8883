// Showing and hiding the help pictures of the scatter object's open rollouts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "plugin/lists/source_list_support.h"
#include "plugin/plugin_entry.h"
#include "scatter/help_pictures.h"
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
const ResourceRegistration registration(kResources);

class HelpPictures : public SourceListTest {
 protected:
  std::map<HWND, RECT> Places(HWND panel) {
    std::map<HWND, RECT> places;
    for (int id = 1; id <= 6; ++id) {
      RECT rect;
      GetWindowRect(GetDlgItem(panel, id), &rect);
      places[GetDlgItem(panel, id)] = rect;
    }
    return places;
  }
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
  const HWND panel = CreateDialogParam(nullptr, MAKEINTRESOURCE(kPanel), nullptr, nullptr, 0);
  const HWND otherPanel = CreateDialogParam(nullptr, MAKEINTRESOURCE(kPanel), nullptr, nullptr, 0);
  ASSERT_NE(panel, nullptr);
  scatter->rolloutWindows[0] = panel;
  const std::map<HWND, RECT> before = Places(panel);
  const int heightBefore = Height(panel);

  // The templates show their pictures; the wanted state at load is hidden.
  MarkHelpPicturesShownByTemplates();
  SetHelpPicturesShown(false);
  ToggleHelpPictures(*scatter);
  EXPECT_FALSE(GetWindowLongPtr(GetDlgItem(panel, 2), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(panel, 5), GWL_STYLE) & WS_VISIBLE) << "140 x 100 always shows";
  EXPECT_EQ(Top(panel, 1), 4);
  EXPECT_EQ(Top(panel, 3), 24) << "one picture above it";
  EXPECT_EQ(Top(panel, 5), 50) << "two pictures above it";
  EXPECT_EQ(Top(panel, 6), 254) << "edits stay";
  EXPECT_EQ(Height(panel), heightBefore - 100);
  EXPECT_EQ(Places(otherPanel)[GetDlgItem(otherPanel, 3)].top, 74) << "another object's panel is left alone";

  ToggleHelpPictures(*scatter);
  EXPECT_EQ(Top(panel, 3), 24) << "already as wanted: nothing moves";

  SetHelpPicturesShown(true);
  ToggleHelpPictures(*scatter);
  const std::map<HWND, RECT> after = Places(panel);
  for (const auto& [window, rect] : before) {
    EXPECT_EQ(after.at(window).top, rect.top) << GetDlgCtrlID(window);
    EXPECT_EQ(after.at(window).left, rect.left) << GetDlgCtrlID(window);
  }
  EXPECT_EQ(Height(panel), heightBefore);
  EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(panel, 4), GWL_STYLE) & WS_VISIBLE);

  scatter->rolloutWindows[0] = nullptr;
  SetHelpPicturesShown(false);
  MarkHelpPicturesShownByTemplates();
  DestroyWindow(panel);
  DestroyWindow(otherPanel);
}

// A window's rectangle in its parent's client area.
RECT PlaceInParent(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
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
    const HWND panel = CreateDialogParam(ModuleHandle(), MAKEINTRESOURCE(id), nullptr, nullptr, 0);
    ASSERT_NE(panel, nullptr);
    std::vector<HWND> children;
    EnumChildWindows(panel, AppendChild, reinterpret_cast<LPARAM>(&children));
    ASSERT_EQ(children.size(), dialog->controls.size());
    const auto isHelpPicture = [&](size_t i) { return dialog->controls[i].width == 140 && dialog->controls[i].height == 50; };
    int pictures = 0;
    for (size_t i = 0; i < children.size(); ++i) pictures += isHelpPicture(i) ? 1 : 0;
    scatter->rolloutWindows[0] = panel;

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
      for (size_t k = i + 1; k < children.size(); ++k) {
        if (isHelpPicture(k)) continue;
        const RECT b = PlaceInParent(children[k]);
        const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
        EXPECT_TRUE(apart) << "control " << i << " \"" << dialog->controls[i].text << "\" on " << k << " \""
                           << dialog->controls[k].text << "\"";
      }
    }

    SetHelpPicturesShown(true);
    ToggleHelpPictures(*scatter);
    EXPECT_EQ(Height(panel), dialog->height);
    for (size_t i = 0; i < children.size(); ++i) {
      const DialogControl& control = dialog->controls[i];
      const RECT place = PlaceInParent(children[i]);
      EXPECT_EQ(place.left, control.x) << "control " << i;
      EXPECT_EQ(place.top, control.y) << "control " << i;
      EXPECT_EQ(place.right - place.left, control.width) << "control " << i;
      EXPECT_EQ(place.bottom - place.top, control.height) << "control " << i;
      EXPECT_TRUE(GetWindowLongPtr(children[i], GWL_STYLE) & WS_VISIBLE) << "control " << i;
    }

    scatter->rolloutWindows[0] = nullptr;
    SetHelpPicturesShown(false);
    MarkHelpPicturesShownByTemplates();
    DestroyWindow(panel);
  }
}

}  // namespace
}  // namespace verrandor
