// The host's custom controls: spinners with their linked edits, buttons with images and a
// highlight colour, and drops on a button's drag-and-drop manager.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/custcont.h"
#include "host/host_testing.h"
#include "win/win_testing.h"
#include "win/windows.h"

namespace {

constexpr int kDialog = 640, kEdit = 10, kSpinner = 11, kButton = 12, kSwatch = 13, kBitmap = 650;
// The bitmap asks for its pixels by position; giving red for each makes the image easy to tell
// from the button's face.
COLORREF RedImage(int, int) { return RGB(255, 0, 0); }
const ModuleResources kResources{
    .dialogs = {{kDialog,
                 "Spinners",
                 160,
                 80,
                 0,
                 {{CUSTEDITWINDOWCLASS, kEdit, "", 4, 4, 50, 16, 0},
                  {SPINNERWINDOWCLASS, kSpinner, "", 54, 4, 10, 16, 0},
                  {CUSTBUTTONWINDOWCLASS, kButton, "Map", 4, 30, 40, 20, 0},
                  {COLORSWATCHWINDOWCLASS, kSwatch, "", 50, 30, 20, 12, 0}}}},
    .strings = {},
    .bitmaps = {{kBitmap, 8, 4, RedImage}},
};
// Must stay below kResources: namespace-scope objects of one file are initialised in the order
// they are written. Being global, it makes the dialog and the bitmap available before the first
// test runs.
const ResourceRegistration registration(kResources);

// One notification as the parent dialog got it: the control's id from the low word of wParam, the
// flag from the high word.
struct Heard {
  UINT message;
  int id;
  int flag;
};
std::vector<Heard> heard;
// Logs just the messages the tests reason about, so the exact counts they expect are not upset by
// painting or focus traffic. Returning TRUE for WM_INITDIALOG alone leaves the other messages to
// the dialog's default handling.
INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == CC_SPINNER_CHANGE || message == CC_SPINNER_BUTTONDOWN || message == CC_SPINNER_BUTTONUP ||
      message == WM_CUSTEDIT_ENTER || message == CC_COLOR_CHANGE)
    heard.push_back(Heard{message, LOWORD(wParam), HIWORD(wParam)});
  return message == WM_INITDIALOG;
}

// Each test starts from a shown dialog whose spinner is linked to the edit, limited to
// 0.01..999.9, steps by 0.5 and stands at 100, with nothing in the log.
class CustomControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and outlives a test, so the last test's messages have to go before the new
    // dialog can send any.
    heard.clear();
    dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(kDialog), nullptr, Proc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    spinner = GetISpinner(GetDlgItem(dialog, kSpinner));
    ASSERT_NE(spinner, nullptr);
    spinner->LinkToEdit(GetDlgItem(dialog, kEdit), EDITTYPE_FLOAT);
    spinner->SetLimits(0.01f, 999.9f, FALSE);
    spinner->SetScale(0.5f);
    spinner->SetValue(100.0f, FALSE);
  }
  void TearDown() override {
    // The spinner interface is given back while its window still exists; destroying the dialog
    // takes the child windows with it.
    ReleaseISpinner(spinner);
    DestroyWindow(dialog);
  }
  std::string EditText() const {
    char text[64];
    GetWindowText(GetDlgItem(dialog, kEdit), text, sizeof text);
    return text;
  }
  HWND dialog = nullptr;
  ISpinnerControl* spinner = nullptr;
};

TEST_F(CustomControls, ASpinnerShowsItsValueInItsEditAndKeepsItInsideTheLimits) {
  EXPECT_EQ(EditText(), "100.0");
  EXPECT_TRUE(heard.empty()) << "a value set without notification tells nobody";
  // Setting from code is clamped like typed input: 2000 becomes the upper limit.
  spinner->SetValue(2000.0f, FALSE);
  EXPECT_FLOAT_EQ(spinner->GetFVal(), 999.9f);
  spinner->SetIndeterminate(TRUE);
  EXPECT_TRUE(spinner->IsIndeterminate());
  EXPECT_EQ(EditText(), "") << "an indeterminate spinner shows no value";
  // Setting a value is enough to end the indeterminate state; no separate call is made.
  spinner->SetValue(12.25f, FALSE);
  EXPECT_FALSE(spinner->IsIndeterminate());
  EXPECT_EQ(EditText(), "12.25");
  spinner->Disable();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kEdit))) << "the edit goes with its spinner";
  spinner->Enable();
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kEdit)));
}

TEST_F(CustomControls, EnterInTheEditTakesAFiniteNumberAndRestoresAnythingElse) {
  struct Case {
    const char* typed;
    bool accepted;
    float value;
  };
  // Accepted numbers outside the limits are clamped rather than refused: -3 gives 0.01 and 1e9
  // gives 999.9. "nan" and "inf" are spellings that number parsers commonly take, so they need a
  // check for finiteness, and "12x" shows that the whole text must be a number.
  const Case cases[] = {{"50", true, 50.0f},   {"-3", true, 0.01f}, {"1e9", true, 999.9f}, {"abc", false, 100.0f},
                        {"nan", false, 100.0f}, {"inf", false, 100.0f}, {"", false, 100.0f}, {"12x", false, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Puts back the value a refused entry must return to, and does so before the log is cleared,
    // so each case is judged alone.
    spinner->SetValue(100.0f, FALSE);
    heard.clear();
    ASSERT_TRUE(host_testing::TypeInCustEdit(GetDlgItem(dialog, kEdit), c.typed, true));
    EXPECT_FLOAT_EQ(spinner->GetFVal(), c.value);
    if (c.accepted) {
      // The spinner's change comes before the edit's Enter, so a parent that acts on Enter has
      // already heard of the new value.
      ASSERT_EQ(heard.size(), 2u);
      EXPECT_EQ(heard[0].message, CC_SPINNER_CHANGE);
      EXPECT_EQ(heard[0].id, kSpinner);
      EXPECT_EQ(heard[1].message, WM_CUSTEDIT_ENTER);
      EXPECT_EQ(heard[1].id, kEdit);
    } else {
      // A refused entry sends nothing at all, not even the Enter message.
      EXPECT_TRUE(heard.empty());
      EXPECT_EQ(EditText(), "100.0") << "the shown value comes back";
    }
  }
}

TEST_F(CustomControls, TheMouseStepsOrDragsTheSpinnerBetweenButtonDownAndUp) {
  const HWND window = GetDlgItem(dialog, kSpinner);
  // One click is a press and a release without movement, which adds a single step of 0.5 to 100.
  win_testing::ClickWindow(window, 5, 2);  // the upper half
  EXPECT_FLOAT_EQ(spinner->GetFVal(), 100.5f);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].message, CC_SPINNER_BUTTONDOWN);
  EXPECT_EQ(heard[1].message, CC_SPINNER_CHANGE);
  EXPECT_EQ(heard[2].message, CC_SPINNER_BUTTONUP);
  EXPECT_EQ(heard[2].flag, 1) << "accepted";

  heard.clear();
  // The press is in the lower half, yet it takes no step down by itself: the result is exactly
  // 100.5 + 4 * 0.5. The count of three messages further shows that the release after a drag adds
  // no step either.
  win_testing::SendMouse(window, WM_LBUTTONDOWN, 5, 12);
  win_testing::SendMouse(window, WM_MOUSEMOVE, 5, 8);
  EXPECT_FLOAT_EQ(spinner->GetFVal(), 102.5f) << "four pixels up at 0.5 each";
  win_testing::SendMouse(window, WM_LBUTTONUP, 5, 8);
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[1].message, CC_SPINNER_CHANGE);
  EXPECT_EQ(heard[1].flag, 1) << "while dragging";
  EXPECT_EQ(heard[2].message, CC_SPINNER_BUTTONUP);
  EXPECT_EQ(EditText(), "102.5");
}

// A manager that takes non-null texture maps and logs what was dropped. The type is tested in
// OkToDrop, so Drop itself can record without checking.
struct DropLog : DADMgr {
  SClass_ID GetDragType(HWND, POINT) override { return TEXMAP_CLASS_ID; }
  BOOL OkToDrop(ReferenceTarget* dropThis, HWND, HWND, POINT, SClass_ID type, BOOL) override {
    return dropThis != nullptr && type == TEXMAP_CLASS_ID;
  }
  ReferenceTarget* GetInstance(HWND, POINT, SClass_ID) override { return nullptr; }
  void Drop(ReferenceTarget* dropThis, HWND, POINT, SClass_ID, DADMgr*, BOOL) override { dropped.push_back(dropThis); }
  std::vector<ReferenceTarget*> dropped;
};

TEST_F(CustomControls, AButtonDrawsItsImageOrHighlightAndTakesDropsThroughItsManager) {
  ICustButton* button = GetICustButton(GetDlgItem(dialog, kButton));
  ASSERT_NE(button, nullptr);
  const HIMAGELIST images = ImageList_Create(8, 4, 0, 1, 0);
  const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(kBitmap));
  ImageList_Add(images, bitmap, nullptr);
  // Index 0 four times uses the one picture for each button state; 8 and 4 are the size of the
  // bitmap.
  button->SetImage(images, 0, 0, 0, 0, 8, 4);
  win_testing::WindowImage picture = win_testing::DrawWindowTree(GetDlgItem(dialog, kButton));
  EXPECT_EQ(picture.Pixel(20, 10), RGB(255, 0, 0)) << "the image in the middle";
  EXPECT_EQ(picture.Pixel(5, 5), GetSysColor(COLOR_BTNFACE));
  button->SetType(CBT_CHECK);
  button->SetHighlightColor(RGB(0, 0, 255));
  // Pixel (5, 5), which was plain button face with the image alone, turns blue once the check
  // button is checked.
  button->SetCheck(TRUE);
  picture = win_testing::DrawWindowTree(GetDlgItem(dialog, kButton));
  EXPECT_EQ(picture.Pixel(5, 5), RGB(0, 0, 255));

  DropLog manager;
  auto* map = reinterpret_cast<ReferenceTarget*>(&manager);  // only compared, never used
  EXPECT_FALSE(host_testing::DropOnCustButton(GetDlgItem(dialog, kButton), map, TEXMAP_CLASS_ID)) << "no manager";
  button->SetDADMgr(&manager);
  // OkToDrop refuses the camera type, so this call leaves no entry; the single logged drop comes
  // from the next one.
  EXPECT_FALSE(host_testing::DropOnCustButton(GetDlgItem(dialog, kButton), map, CAMERA_CLASS_ID));
  EXPECT_TRUE(host_testing::DropOnCustButton(GetDlgItem(dialog, kButton), map, TEXMAP_CLASS_ID));
  ASSERT_EQ(manager.dropped.size(), 1u);
  EXPECT_EQ(manager.dropped[0], map);

  ReleaseICustButton(button);
  ImageList_Destroy(images);
  DeleteObject(bitmap);
}

TEST_F(CustomControls, ASwatchKeepsAndDrawsItsColourAndTellsItsParentOfTheUsersChoice) {
  EXPECT_EQ(GetIColorSwatch(GetDlgItem(dialog, kButton)), nullptr) << "no swatch";
  IColorSwatch* swatch = GetIColorSwatch(GetDlgItem(dialog, kSwatch));
  ASSERT_NE(swatch, nullptr);
  // SetColor returns the colour it replaces, here the initial white.
  EXPECT_EQ(swatch->SetColor(Color(1.0f, 0.5f, 0.0f), FALSE), RGB(255, 255, 255)) << "white at first";
  // 0.5 * 255 = 127.5 is rounded up to 128. Reading the colour back from that byte would give
  // about 0.502, so the next check can pass only if the floats themselves are kept.
  EXPECT_EQ(swatch->GetColor(), RGB(255, 128, 0));
  EXPECT_EQ(swatch->GetAColor(), AColor(1.0f, 0.5f, 0.0f)) << "kept as floats";
  EXPECT_EQ(win_testing::DrawWindowTree(GetDlgItem(dialog, kSwatch)).Pixel(10, 6), RGB(255, 128, 0));
  // Setting by COLORREF has to refresh the float colour too, or the two getters would disagree.
  swatch->SetColor(RGB(0, 0, 255), FALSE);
  EXPECT_EQ(swatch->GetAColor(), AColor(0.0f, 0.0f, 1.0f));
  EXPECT_TRUE(heard.empty()) << "set by its owner: the parent hears nothing";

  // Stands in for the user picking a colour; unlike SetColor with FALSE above, it must notify the
  // parent.
  ASSERT_TRUE(host_testing::ChooseSwatchColor(GetDlgItem(dialog, kSwatch), Color(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(swatch->GetColor(), RGB(0, 255, 0));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].message, CC_COLOR_CHANGE);
  EXPECT_EQ(heard[0].id, kSwatch);
  EXPECT_EQ(heard[0].flag, 1) << "a final choice";
  swatch->Disable();
  // A choice is refused by a disabled swatch, and also by a window that is no swatch.
  EXPECT_FALSE(host_testing::ChooseSwatchColor(GetDlgItem(dialog, kSwatch), Color(1.0f, 1.0f, 1.0f)));
  EXPECT_FALSE(host_testing::ChooseSwatchColor(GetDlgItem(dialog, kButton), Color(1.0f, 1.0f, 1.0f)));
  ReleaseIColorSwatch(swatch);
}

}  // namespace
