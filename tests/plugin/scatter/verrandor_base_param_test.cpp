// The Base Param rollout's controls of the selected rows (probability spinner, mask button
// and mask check box), its reset button, its list-button images and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/custcont.h"
#include "host/host_maps.h"
#include "host/host_testing.h"
#include "host/save_load.h"
#include "host/scene_file.h"
#include "host/texmap.h"
#include "plugin/lists/source_list_support.h"
#include "plugin/plugin_entry.h"
#include "lists/list_view_parts.h"
#include "scatter/verrandor_base_dlg_proc.h"

namespace verrandor {
namespace {

// Opens the scatter object's rollouts on a table of three sources and works the Base Param dialog
// as a user would, through window messages, typed text, dropped maps and clicks. The results are
// read back from the parameter block, the controls, the undo steps or a drawn picture of the
// dialog. Entries 0 to 2 are filled without a gap, so row numbers and entry numbers are the same
// throughout. Later tests in the same fixture cover the help pictures, the About rollout and the
// layout against the dialog templates.
class BaseParamRollout : public SourceListTest {
 protected:
  // The order matters. The base class provides the core and the scatter object, the map classes
  // must be registered before Map() can create one, and the sources must be in the table before
  // the rollouts open on it. The undo steps are cleared last, so that a test counts only its own.
  void SetUp() override {
    SourceListTest::SetUp();
    RegisterHostMapClasses(core->GetDllDir().ClassDir());
    host_testing::ResetUserInterface();
    Sources({0, 1, 2});
    scatter->BeginEditParams(core, 0, nullptr);
    proc = GetVerrandorBaseDlgProc();
    ASSERT_NE(proc->dialog, nullptr);
    theHold.ResetAll();
  }
  void TearDown() override {
    // Some tests close the rollouts themselves; then no editing interface is left and a second
    // EndEditParams is skipped.
    if (EditingInterface() != nullptr) scatter->EndEditParams(core, 0, nullptr);
    host_testing::ResetUserInterface();
    SourceListTest::TearDown();
  }
  Texmap* Map(const char* name) {
    auto* map = static_cast<Texmap*>(core->CreateInstance(TEXMAP_CLASS_ID, CHECKER_MAP_CLASS_ID));
    map->SetName(HostString(name));
    return map;
  }
  // Selects exactly these rows, as clicks in the list do.
  void Select(const std::vector<int>& rows) {
    // Marking rows directly tells nobody, so the message at the end stands in for the list's own
    // notice and makes the dialog update its controls. Without it the controls would still show
    // the previous selection.
    proc->listBox.ClearSelection();
    for (int row : rows) proc->listBox.GetRow(row)->selected = 1;
    SendMessage(proc->dialog, WM_COMMAND, MAKEWPARAM(kObjectList, 0), 0);
  }
  void Command(int id) {
    SendMessage(proc->dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  HWND Item(int id) const { return GetDlgItem(proc->dialog, id); }
  std::string Text(int id) const {
    // Starts as all zeros, so a window without text gives an empty string. Longer captions are cut
    // to 63 characters.
    char text[64] = {};
    GetWindowText(Item(id), text, sizeof text);
    return text;
  }
  // Set once the rollouts are open; its dialog is usable only until EndEditParams.
  VerrandorBaseDlgProc* proc = nullptr;
};

TEST_F(BaseParamRollout, TheControlsShowWhatTheSelectedRowsShare) {
  Texmap* a = Map("Leaves");
  Texmap* b = Map("Bark");
  IParamBlock2* block = scatter->pblock;
  // Entry 1 gets a different percent, mask and mask switch from entries 0 and 2. Rows 0 and 2
  // therefore agree on everything and rows 0 and 1 on nothing.
  block->SetValue(kScatterObjectPercent, 0, 50.0f, 1);
  block->SetValue(kScatterObjectMask, 0, a, 0);
  block->SetValue(kScatterObjectMask, 0, a, 2);
  block->SetValue(kScatterObjectMask, 0, b, 1);
  block->SetValue(kScatterObjectMaskOn, 0, 1, 0);
  block->SetValue(kScatterObjectMaskOn, 0, 1, 2);
  block->SetValue(kScatterObjectMaskOn, 0, 0, 1);
  constexpr UINT kAsBefore = 99;  // without a selection the box is only disabled
  struct Case {
    std::vector<int> rows;
    bool enabled;
    bool indeterminate;
    float percent;
    const char* maskText;
    UINT maskOn;
  };
  // With rows that differ, the controls stay enabled but show no value: an indeterminate spinner,
  // an empty mask caption and a cleared check box. With no row at all they are disabled and the
  // caption reads "None".
  const Case cases[] = {
      {{}, false, true, 0.0f, "None", kAsBefore},
      {{0}, true, false, 100.0f, "Leaves", BST_CHECKED},
      {{1}, true, false, 50.0f, "Bark", BST_UNCHECKED},
      {{0, 1}, true, true, 0.0f, "", BST_UNCHECKED},
      {{0, 2}, true, false, 100.0f, "Leaves", BST_CHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rows selected: " << c.rows.size() << " from " << (c.rows.empty() ? -1 : c.rows[0]));
    Select(c.rows);
    EXPECT_EQ(IsWindowEnabled(Item(kProbabilitySpinner)) != FALSE, c.enabled);
    EXPECT_EQ(IsWindowEnabled(Item(kProbabilityEdit)) != FALSE, c.enabled);
    EXPECT_EQ(IsWindowEnabled(Item(kMaskButton)) != FALSE, c.enabled);
    for (int id : {kMaskOnCheckBox, kProbabilityLabel, kMaskLabel})
      EXPECT_EQ(IsWindowEnabled(Item(id)) != FALSE, c.enabled) << id;
    EXPECT_EQ(proc->probability->IsIndeterminate() != FALSE, c.indeterminate);
    // An indeterminate spinner has no value worth comparing, so the 0 in those cases is only a
    // filler.
    if (!c.indeterminate) {
      EXPECT_FLOAT_EQ(proc->probability->GetFVal(), c.percent);
    }
    EXPECT_EQ(Text(kMaskButton), c.maskText);
    if (c.maskOn != kAsBefore) {
      EXPECT_EQ(IsDlgButtonChecked(proc->dialog, kMaskOnCheckBox), c.maskOn);
    }
  }
}

TEST_F(BaseParamRollout, EnterInTheProbabilityEditWritesOneStepOnTheSelectedRowsOnly) {
  Select({0, 2});
  ASSERT_TRUE(host_testing::TypeInCustEdit(Item(kProbabilityEdit), "25", true));
  EXPECT_FLOAT_EQ(scatter->pblock->GetFloat(kScatterObjectPercent, 0, 0), 25.0f);
  EXPECT_FLOAT_EQ(scatter->pblock->GetFloat(kScatterObjectPercent, 0, 1), 100.0f);
  EXPECT_FLOAT_EQ(scatter->pblock->GetFloat(kScatterObjectPercent, 0, 2), 25.0f);
  // Two entries were written, but one undo takes both back.
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Edit Objects");

  // Rows that differ: the spinner is indeterminate and a release writes nothing.
  Select({0, 1});
  // Row 0 is now at 25 and row 1 at 100. If the release wrote the spinner's value here, it would
  // overwrite both rows with a number that neither of them holds.
  SendMessage(proc->dialog, CC_SPINNER_BUTTONUP, MAKEWPARAM(kProbabilitySpinner, 1), reinterpret_cast<LPARAM>(Item(kProbabilitySpinner)));
  EXPECT_EQ(theHold.UndoCount(), 1);
  // Reverts the typed value, the only step there is, so entry 0 goes from 25 back to 100.
  theHold.Undo();
  EXPECT_FLOAT_EQ(scatter->pblock->GetFloat(kScatterObjectPercent, 0, 0), 100.0f);
}

TEST_F(BaseParamRollout, TheMaskButtonTakesTheBrowsersChoiceOrADroppedMap) {
  Texmap* map = Map("Stones");
  Select({1});
  // Cancelling and choosing "None" are different outcomes: the first leaves the mask and the undo
  // steps alone, the second clears the mask.
  host_testing::CancelMaterialBrowse();
  Command(kMaskButton);
  EXPECT_EQ(host_testing::LastMaterialBrowseFlags(), DWORD(6));
  EXPECT_EQ(theHold.UndoCount(), 0) << "a cancelled browser changes nothing";

  host_testing::SetMaterialBrowseChoice(map);
  Command(kMaskButton);
  EXPECT_EQ(scatter->pblock->GetTexmap(kScatterObjectMask, 0, 1), map);
  EXPECT_EQ(scatter->pblock->GetInt(kScatterObjectMaskOn, 0, 1), 1);
  EXPECT_EQ(Text(kMaskButton), "Stones");

  host_testing::SetMaterialBrowseChoice(nullptr);  // "None"
  Command(kMaskButton);
  EXPECT_EQ(scatter->pblock->GetTexmap(kScatterObjectMask, 0, 1), nullptr);
  EXPECT_EQ(scatter->pblock->GetInt(kScatterObjectMaskOn, 0, 1), 1) << "still switched on";

  Select({0, 2});
  // A drop writes the map to every selected row, here entries 0 and 2; entry 1 keeps the empty
  // mask it got from "None".
  ASSERT_TRUE(host_testing::DropOnCustButton(Item(kMaskButton), map, TEXMAP_CLASS_ID));
  for (int entry : {0, 2}) EXPECT_EQ(scatter->pblock->GetTexmap(kScatterObjectMask, 0, entry), map) << entry;
  EXPECT_EQ(scatter->pblock->GetTexmap(kScatterObjectMask, 0, 1), nullptr);
  EXPECT_EQ(proc->GetInstance(nullptr, POINT{}, TEXMAP_CLASS_ID), map) << "a drag from the button carries the mask";

  Select({});
  const int steps = theHold.UndoCount();
  Texmap* other = Map("Other");
  host_testing::DropOnCustButton(Item(kMaskButton), other, TEXMAP_CLASS_ID);
  EXPECT_EQ(scatter->pblock->GetTexmap(kScatterObjectMask, 0, 0), map) << "no row selected: nothing changes";
  // Allows one more step, since an edit without selected rows may still record an empty one. What
  // counts is that no entry changed.
  EXPECT_LE(theHold.UndoCount(), steps + 1);
  other->DeleteThis();  // nothing took it

  Select({0});
  // Puts the box in a known state first, so that the click below can only clear it.
  CheckDlgButton(proc->dialog, kMaskOnCheckBox, BST_CHECKED);
  win_testing::ClickWindow(Item(kMaskOnCheckBox), 2, 2);
  EXPECT_EQ(scatter->pblock->GetInt(kScatterObjectMaskOn, 0, 0), 0) << "the box's click turns the mask off";
}

TEST_F(BaseParamRollout, ResetIsOneStepAndAResetSceneKeepsItsPreviewThroughSaveAndLoad) {
  // Moves the setting away from the value that the reset should bring back; otherwise the check
  // after the reset would prove nothing.
  scatter->pblock->SetValue(kPreviewMode, 0, kPreviewNever);
  theHold.ResetAll();
  Command(kResetSettingsButton);
  ASSERT_EQ(theHold.UndoCount(), 1);
  EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Reset Settings");
  EXPECT_EQ(scatter->pblock->GetInt(kPreviewMode), kPreviewAlways);

  // Closes the rollouts before the scene is saved and loaded, and leaves TearDown nothing to
  // close.
  scatter->EndEditParams(core, 0, nullptr);
  ISave isave;
  std::string error;
  ASSERT_TRUE(SaveScene(isave, error)) << error;
  ASSERT_TRUE(LoadScene(isave.Data(), error)) << error;
  Verrandor* loaded = nullptr;
  // Looks through the root's children for the first node whose object is a scatter object. The
  // cast gives null for the sources' boxes, so the loop moves on past them.
  for (int i = 0; i < core->GetRootNode()->NumberOfChildren() && loaded == nullptr; ++i)
    loaded = dynamic_cast<Verrandor*>(core->GetRootNode()->GetChildNode(i)->GetObjectRef());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->pblock->GetInt(kPreviewMode), kPreviewAlways) << "not taken for an old scene";
}

TEST_F(BaseParamRollout, ListButtonImagesGoWithTheDialogAndTheRolloutDrawsItsControls) {
  const win_testing::WindowImage picture = win_testing::DrawWindowTree(proc->dialog);
  // Counts pixels whose red part is below 90. The right and bottom edges of the rectangle are left
  // out.
  const auto inkIn = [&](RECT r) {
    int dark = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        if (GetRValue(picture.Pixel(x, y)) < 90) ++dark;
    return dark;
  };
  // Each threshold only asks for some drawing in that place; the exact shapes aren't compared.
  EXPECT_GT(inkIn(RECT{6, 190, 76, 204}), 10) << "the label \"Probability\"";
  EXPECT_GT(inkIn(RECT{82, 190, 138, 202}), 5) << "the spinner's value";
  EXPECT_GT(inkIn(RECT{6, 162, 54, 182}), 5) << "the pick button's image";
  EXPECT_GT(inkIn(RECT{6, 252, 156, 268}), 20) << "the reset button's caption";

  // The rollouts' pictures hold their bitmaps while they are open: count from closed rollouts.
  scatter->EndEditParams(core, 0, nullptr);
  const int imageLists = win_testing::LiveImageListCount();
  const int bitmaps = win_testing::LiveBitmapCount();
  scatter->BeginEditParams(core, 0, nullptr);
  // The dialog owns one image list while it is open, and the count must fall back to the starting
  // number after closing. Opening and closing once more would otherwise leave something behind
  // each time.
  EXPECT_EQ(win_testing::LiveImageListCount(), imageLists + 1);
  scatter->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(win_testing::LiveImageListCount(), imageLists);
  EXPECT_EQ(win_testing::LiveBitmapCount(), bitmaps) << "the list's bitmaps went once it held their images, "
                                                        "the pictures' with their rollouts";
}

}  // namespace
}  // namespace verrandor

namespace verrandor {
namespace {

TEST_F(BaseParamRollout, TheAboutRolloutComesClosedLastAndGoesWithTheOthers) {
  ASSERT_NE(scatter->aboutRollup, nullptr);
  const Interface::RollupPage* page = core->FindRollupPage(scatter->aboutRollup);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title, "About");
  EXPECT_EQ(page->flags, DWORD(APPENDROLL_CLOSED));
  EXPECT_EQ(page->category, kAboutCategory);
  // Kept in a local variable because EndEditParams sets the member to null, and the old handle is
  // needed to show that its window and page are gone.
  const HWND about = scatter->aboutRollup;
  scatter->EndEditParams(core, 0, nullptr);
  EXPECT_EQ(scatter->aboutRollup, nullptr);
  EXPECT_FALSE(IsWindow(about));
  EXPECT_EQ(core->FindRollupPage(about), nullptr);
}

}  // namespace
}  // namespace verrandor

namespace verrandor {
namespace {

// The rollouts' map ids run from 0 to 12. A map added beyond that isn't looked at by these tests
// until this number grows.
constexpr MapID kRolloutMapCount = 13;

BOOL CALLBACK AppendChild(HWND window, LPARAM children) {
  reinterpret_cast<std::vector<HWND>*>(children)->push_back(window);
  // Returning TRUE keeps the enumeration going; FALSE would end it after the first child.
  return TRUE;
}

// Where every control of every open rollout is, in its rollout's client area.
std::vector<RECT> ControlPlaces(Verrandor& object) {
  std::vector<RECT> places;
  for (MapID map = 0; map < kRolloutMapCount; ++map) {
    IParamMap2* rollout = object.pblock->GetMap(map);
    // Closed rollouts add nothing, so two results can be compared only while the same rollouts are
    // open.
    if (rollout == nullptr || rollout->GetHWnd() == nullptr) continue;
    std::vector<HWND> children;
    // Goes through all descendants, not only direct children, which is why the rectangle below is
    // mapped to each window's own parent.
    EnumChildWindows(rollout->GetHWnd(), AppendChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) {
      RECT rect;
      GetWindowRect(child, &rect);
      // Treats the rectangle as two points, its top left and bottom right corners, and maps both
      // from screen to client coordinates. The result doesn't change when the rollout itself moves
      // or scrolls.
      MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
      places.push_back(rect);
    }
  }
  return places;
}

// Compares by position in the lists, so both must come from the same enumeration order. The size
// check also keeps the loop within b.
bool SamePlaces(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
      return false;
  return true;
}

// The help-pictures button: one press shows every rollout's pictures, with each control where
// its template puts it; a second press hides them and leaves every control where it was.
TEST_F(BaseParamRollout, PressingTheHelpPicturesButtonTwiceLeavesEveryControlWhereItWas) {
  int opened = 0;
  for (MapID map = 0; map < kRolloutMapCount; ++map) opened += scatter->pblock->GetMap(map) != nullptr ? 1 : 0;
  // Must hold before going on, because the loop below uses every map's window without a null
  // check.
  ASSERT_EQ(opened, kRolloutMapCount) << "every rollout is open";
  const std::vector<RECT> before = ControlPlaces(*scatter);
  EXPECT_EQ(Text(kHelpPicturesButton), "Show Help Pictures");

  Command(kHelpPicturesButton);
  EXPECT_EQ(Text(kHelpPicturesButton), "Hide Help Pictures");
  for (MapID map = 0; map < kRolloutMapCount; ++map) {
    const HWND rollout = scatter->pblock->GetMap(map)->GetHWnd();
    const DialogTemplate* dialog =
        FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(scatter->pblock->GetMap(map)->GetDialogID()));
    ASSERT_NE(dialog, nullptr) << map;
    std::vector<HWND> children;
    EnumChildWindows(rollout, AppendChild, reinterpret_cast<LPARAM>(&children));
    // The loop pairs child i with template control i, which makes sense only if each control gave
    // exactly one window.
    ASSERT_EQ(children.size(), dialog->controls.size()) << dialog->title;
    for (size_t i = 0; i < children.size(); ++i) {
      RECT rect;
      GetWindowRect(children[i], &rect);
      MapWindowPoints(nullptr, rollout, reinterpret_cast<POINT*>(&rect), 2);
      EXPECT_EQ(rect.top, dialog->controls[i].y) << dialog->title << ": control " << i;
      EXPECT_EQ(rect.left, dialog->controls[i].x) << dialog->title << ": control " << i;
      EXPECT_TRUE(GetWindowLongPtr(children[i], GWL_STYLE) & WS_VISIBLE) << dialog->title << ": control " << i;
    }
  }

  Command(kHelpPicturesButton);
  EXPECT_EQ(Text(kHelpPicturesButton), "Show Help Pictures");
  // Compares with the places taken before the first press, not with the template, so a shift left
  // over from showing the pictures would be noticed.
  EXPECT_TRUE(SamePlaces(ControlPlaces(*scatter), before));
}

// The drawn rollout: the rows' names in the list rows they belong to and nothing in the
// empty rows; every caption and image inside the rectangle its template gives it, and no ink
// anywhere else in the rollout.
TEST_F(BaseParamRollout, ThePictureHasItsRowsAndCaptionsWhereTheTemplatePutsThem) {
  const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(114));
  ASSERT_NE(dialog, nullptr);
  // Adds up the three colour parts and compares with 300: a grey of 90 gives 270 and is dark, a
  // grey of 100 gives 300 and isn't.
  const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; };
  const auto inkIn = [&](const win_testing::WindowImage& picture, RECT r) {
    int count = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) count += dark(picture.Pixel(x, y)) ? 1 : 0;
    return count;
  };
  const auto place = [](const DialogControl& c) { return RECT{c.x, c.y, c.x + c.width, c.y + c.height}; };
  const DialogControl* list = nullptr;
  for (const DialogControl& control : dialog->controls)
    if (control.id == kObjectList) list = &control;
  ASSERT_NE(list, nullptr);

  // No row selected: each name dark on the list's background, after the row's colour swatch.
  Select({});
  const win_testing::WindowImage rows = win_testing::DrawWindowTree(proc->dialog);
  ASSERT_EQ(rows.width, dialog->width);
  ASSERT_EQ(rows.height, dialog->height);
  for (int row = 0; row < kListVisibleRows; ++row) {
    // Rows start one pixel below the list's top edge, so row 2 begins at list->y + 1 + 2 *
    // kListRowHeight.
    const LONG top = list->y + 1 + row * kListRowHeight;
    // Leaves out 16 pixels on the left, past the colour swatch, and 20 on the right, so that only
    // the name can count as ink.
    const int ink = inkIn(rows, RECT{list->x + 16, top, list->x + list->width - 20, top + kListRowHeight});
    // The fixture fills three sources, so rows 0 to 2 carry names and the remaining visible rows
    // must be blank.
    if (row < 3)
      EXPECT_GT(ink, 10) << "row " << row;
    else
      EXPECT_EQ(ink, 0) << "row " << row;
  }

  // A row selected: every control enabled, each caption or image in its place.
  Select({1});
  // Drawn again because the selection enables the row controls, which changes how they look.
  const win_testing::WindowImage picture = win_testing::DrawWindowTree(proc->dialog);
  for (const DialogControl& control : dialog->controls) {
    // Images may have few dark pixels, so they need more than 5, while a caption needs more than
    // 10.
    const bool image = control.id == kPickObjectsButton || control.id == kAddByListButton ||
                       control.id == kDeleteObjectsButton || (control.style & SS_TYPEMASK) == SS_BITMAP;
    // A control without text in the template has nothing certain to draw, and the list was checked
    // row by row above.
    if (std::string(control.text).empty() || control.id == kObjectList) continue;
    EXPECT_GT(inkIn(picture, place(control)), image ? 5 : 10) << "control " << control.id << " \"" << control.text << "\"";
  }
  int stray = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      bool inside = false;
      for (const DialogControl& control : dialog->controls) {
        const RECT r = place(control);
        inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      }
      // Counts dark pixels that lie in no control's rectangle, such as a caption running past its
      // edge onto bare dialog. Ink that spills into a neighbouring control isn't noticed here.
      stray += !inside && dark(picture.Pixel(x, y)) ? 1 : 0;
    }
  EXPECT_EQ(stray, 0) << "ink outside every control";
}

}  // namespace
}  // namespace verrandor
