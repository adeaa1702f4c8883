// The standard controls: what they keep, how they answer clicks and keys, and how they draw;
// bitmaps, image lists and the window-tree walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

// One primary colour per half, so a pixel read from the wrong side cannot pass for the right one.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 4 x 2 bitmap: left half red, right half blue; its mask whites out the top right pixel.
COLORREF TwoColours(int x, int) { return x < 2 ? kRed : kBlue; }
// White in the mask leaves the destination as it was, black lets the image through. Pixel (3, 0)
// of the strip becomes pixel (1, 0) of the second 2 x 2 image once the list has cut it up.
COLORREF MaskTopRight(int x, int y) { return x == 3 && y == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0); }

// Automatic radio buttons move the check themselves when clicked, within the group that the
// nearest WS_GROUP before them opened.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
// Dialog 600 serves the fixture and 601 the picture test. WS_GROUP stands on A and C, so A and B
// share a group and C starts its own. Resource 799 must stay undefined: the tests use it as the
// bitmap that is not there. The fourth control of 601 has the text of a picture but the style of a
// label, so it must not load anything.
const ModuleResources kResources{
    .dialogs = {{600,
                 "Controls",
                 200,
                 160,
                 0,
                 {
                     {"Button", 1, "Go", 4, 4, 60, 18, BS_PUSHBUTTON},
                     {"Button", 2, "Check", 4, 26, 80, 16, BS_AUTOCHECKBOX},
                     {"Button", 3, "A", 4, 46, 40, 16, kRadio | WS_GROUP},
                     {"Button", 4, "B", 48, 46, 40, 16, kRadio},
                     {"Button", 5, "C", 92, 46, 40, 16, kRadio | WS_GROUP},
                     {"Edit", 6, "", 4, 66, 80, 18, 0},
                     {"Static", 7, "", 100, 66, 4, 2, SS_BITMAP},
                     {"ComboBox", 8, "", 4, 90, 100, 18, CBS_DROPDOWNLIST},
                     {"Static", 9, "Label", 110, 90, 60, 14, SS_LEFT},
                 }},
                {601,
                 "Pictures",
                 40,
                 20,
                 0,
                 {
                     {"Static", 1, "#700", 2, 2, 4, 2, SS_BITMAP},
                     {"Static", 2, "#700", 10, 2, 4, 2, SS_BITMAP},
                     {"Static", 3, "#799", 18, 2, 4, 2, SS_BITMAP},
                     {"Static", 4, "#700", 26, 2, 4, 2, SS_LEFT},
                 }}},
    .strings = {},
    .bitmaps = {{700, 4, 2, TwoColours}, {701, 4, 2, MaskTopRight}},
};
// Namespace-scope objects of one file are initialised in the order they are defined, so this has
// to stay below kResources. It is constructed before a test runs, which lets the calls below find
// the resources through a null module.
const ResourceRegistration registration(kResources);

// The log is static because a dialog procedure is a plain function with no object to write to; the
// fixture empties it before each test.
struct CommandLog {
  static inline std::vector<std::pair<int, int>> commands;  // id, code
  static INT_PTR Proc(HWND, UINT message, WPARAM wParam, LPARAM) {
    // WM_COMMAND carries the control's id in the low word and the notification code in the high
    // word, so a click on "Go" is logged as {1, BN_CLICKED}.
    if (message == WM_COMMAND) commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return message == WM_COMMAND || message == WM_INITDIALOG;
  }
};

// Each test gets its own dialog 600, already shown, with every control in the state its template
// gives it.
class StandardControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptied before the dialog is made, so notifications sent during creation would stay in the
    // log. The combo box test relies on there being none.
    CommandLog::commands.clear();
    dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(600), nullptr, CommandLog::Proc, 0);
    // A fatal failure here skips the test's body, but TearDown still runs, then with a null
    // dialog.
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
  }
  void TearDown() override { DestroyWindow(dialog); }
  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  HWND dialog = nullptr;
};

TEST_F(StandardControls, ButtonsSendClickedAndCheckBoxesAndRadioButtonsKeepTheirState) {
  EXPECT_TRUE(win_testing::ClickWindow(Item(1), 5, 5));
  // Press and release together make one command. The assertion is fatal because the next line
  // indexes the log.
  ASSERT_EQ(CommandLog::commands.size(), 1u);
  EXPECT_EQ(CommandLog::commands[0], std::make_pair(1, int(BN_CLICKED)));

  EXPECT_EQ(IsDlgButtonChecked(dialog, 2), BST_UNCHECKED);
  win_testing::ClickWindow(Item(2), 3, 3);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 2), BST_CHECKED) << "an automatic check box toggles";
  EXPECT_EQ(CommandLog::commands.back(), std::make_pair(2, int(BN_CLICKED)));
  // The state is set through the dialog call and read back through the button's own message, which
  // shows that both work on the same state.
  CheckDlgButton(dialog, 2, BST_UNCHECKED);
  EXPECT_EQ(SendMessage(Item(2), BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));

  // C is checked first, so the clicks on A and B would clear it if the group boundary were
  // ignored. A takes the check from the first click and loses it to B with the second.
  CheckDlgButton(dialog, 5, BST_CHECKED);
  win_testing::ClickWindow(Item(3), 3, 3);
  win_testing::ClickWindow(Item(4), 3, 3);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 3), BST_UNCHECKED) << "its group partner took the check";
  EXPECT_EQ(IsDlgButtonChecked(dialog, 4), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5), BST_CHECKED) << "another group keeps its own";

  EnableWindow(Item(1), FALSE);
  // Both ways of clicking are tried on the disabled button, simulated mouse input and BM_CLICK;
  // the unchanged count covers the two together.
  const size_t before = CommandLog::commands.size();
  EXPECT_FALSE(win_testing::ClickWindow(Item(1), 5, 5));
  SendMessage(Item(1), BM_CLICK, 0, 0);
  EXPECT_EQ(CommandLog::commands.size(), before) << "a disabled button does nothing";
}

TEST_F(StandardControls, AnEditTakesTheFocusWhenClickedAndTypesKeys) {
  // This holds only while creating and showing the dialog gives the focus to no control.
  EXPECT_FALSE(win_testing::TypeText("x")) << "nothing has the focus";
  win_testing::ClickWindow(Item(6), 3, 3);
  EXPECT_EQ(GetFocus(), Item(6));
  EXPECT_EQ(CommandLog::commands.back(), std::make_pair(6, int(EN_SETFOCUS)));
  // The backspace takes the trailing x away again, leaving "12.5". It is an edit like any other,
  // so the last notification is still EN_CHANGE.
  win_testing::TypeText("12.5x");
  win_testing::PressKey(VK_BACK);
  char text[32];
  GetDlgItemText(dialog, 6, text, sizeof text);
  EXPECT_STREQ(text, "12.5");
  EXPECT_EQ(CommandLog::commands.back(), std::make_pair(6, int(EN_CHANGE)));
  // The button taking the focus logs nothing after the edit's EN_KILLFOCUS, or back() would find
  // another entry.
  SetFocus(Item(1));
  EXPECT_EQ(CommandLog::commands.back(), std::make_pair(6, int(EN_KILLFOCUS)));
}

TEST_F(StandardControls, AComboBoxKeepsItsListAndReportsAUsersChoice) {
  const HWND combo = Item(8);
  // The list is not sorted, so the items keep the order of adding: Box 0, Pyramid 1, Cross 2.
  for (const char* item : {"Box", "Pyramid", "Cross"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  // Adding items selects none of them.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  EXPECT_TRUE(CommandLog::commands.empty()) << "a program's selection notifies nobody";
  EXPECT_TRUE(win_testing::ChooseComboItem(combo, 2));
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(CommandLog::commands.back(), std::make_pair(8, int(CBN_SELCHANGE)));
  // Three items end at index 2, so 3 is the first index out of range.
  EXPECT_FALSE(win_testing::ChooseComboItem(combo, 3));
  // CB_GETLBTEXT is given no buffer size, so the buffer must be large enough beforehand; "Cross"
  // takes 6 bytes with its terminator.
  char text[16];
  SendMessage(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Cross");
}

TEST_F(StandardControls, BitmapsImageListsAndPicturesDrawTheirPixels) {
  // Counted before the first load, so the comparison at the end shows whether any bitmap made
  // here, by the test or by the image list, is left over.
  const int bitmapsBefore = win_testing::LiveBitmapCount();
  const HBITMAP image = LoadBitmap(nullptr, MAKEINTRESOURCE(700));
  const HBITMAP mask = LoadBitmap(nullptr, MAKEINTRESOURCE(701));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(799)), nullptr);
  EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(700), IMAGE_BITMAP, 8, 8, 0), nullptr) << "no scaling";
  BITMAP info;
  ASSERT_NE(GetObject(image, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);

  // A static picture shows the bitmap at its top left.
  SendDlgItemMessage(dialog, 7, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
  // Control 7 is 4 x 2 like the bitmap, so (3, 1) is the bottom right pixel of both.
  win_testing::WindowImage picture = win_testing::DrawWindowTree(Item(7));
  EXPECT_EQ(picture.Pixel(0, 0), kRed);
  EXPECT_EQ(picture.Pixel(3, 1), kBlue);

  // Two images of 2 x 2; the masked pixel keeps what was under it.
  const HIMAGELIST list = ImageList_Create(2, 2, ILC_MASK, 2, 0);
  // The result is the index of the first image added. The 4-pixel strip is cut into images 2 wide:
  // 0 is red and 1 is blue.
  EXPECT_EQ(ImageList_Add(list, image, mask), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  const HDC memory = CreateCompatibleDC(nullptr);
  const HBITMAP canvas = CreateCompatibleBitmap(nullptr, 4, 2);
  SelectObject(memory, canvas);
  // Green occurs in neither image, so a green pixel afterwards is one the drawing left alone.
  SetDCBrushColor(memory, RGB(0, 255, 0));
  RECT all{0, 0, 4, 2};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  // Image 1 covers columns 0 and 1 of the canvas, so columns 2 and 3 stay green, as does (1, 0)
  // under the mask.
  EXPECT_TRUE(ImageList_Draw(list, 1, memory, 0, 0, ILD_NORMAL));
  // The result is copied into the control's window because the pixels are read back through a
  // window's image.
  const HDC screen = GetDC(Item(7));
  BitBlt(screen, 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
  ReleaseDC(Item(7), screen);
  const win_testing::WindowImage drawn = win_testing::GetWindowImage(Item(7));
  EXPECT_EQ(drawn.Pixel(0, 1), kBlue);
  EXPECT_EQ(drawn.Pixel(1, 0), RGB(0, 255, 0)) << "masked";
  EXPECT_EQ(drawn.Pixel(2, 0), RGB(0, 255, 0)) << "untouched";

  // The DC goes before the canvas, since a bitmap still selected into a DC cannot be deleted.
  DeleteDC(memory);
  EXPECT_TRUE(ImageList_Destroy(list));
  for (HBITMAP bitmap : {image, mask, canvas}) EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_EQ(win_testing::LiveBitmapCount(), bitmapsBefore);
}

TEST_F(StandardControls, ADialogDrawsWholeWithEachControlInItsPlace) {
  CheckDlgButton(dialog, 2, BST_CHECKED);
  const win_testing::WindowImage image = win_testing::DrawWindowTree(dialog);
  ASSERT_EQ(image.width, 200);
  // No control reaches this far: the label, the rightmost, ends at x 170 and y 104.
  EXPECT_EQ(image.Pixel(190, 150), GetSysColor(COLOR_BTNFACE)) << "the dialog's background";
  EXPECT_EQ(image.Pixel(4, 4), GetSysColor(COLOR_BTNSHADOW)) << "the push button's outline";
  // The edit's top edge lies at y 66; four rows further down the next check is past the outline.
  EXPECT_EQ(image.Pixel(10, 66), GetSysColor(COLOR_BTNSHADOW)) << "the edit's outline";
  EXPECT_EQ(image.Pixel(10, 70), GetSysColor(COLOR_WINDOW)) << "inside the edit";
  // Text pixels: somewhere in the label's and the button's rectangles something is dark.
  const auto hasInk = [](const win_testing::WindowImage& picture, RECT r) {
    // Right and bottom are exclusive, as in any RECT. Only the red channel is looked at, with
    // values below 80 counting as dark.
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x)
        if (GetRValue(picture.Pixel(x, y)) < 80) return true;
    return false;
  };
  // The rectangle is the whole label: 110 + 60 = 170 and 90 + 14 = 104. The button's rectangle
  // stays inside its outline, so the outline cannot count as ink.
  EXPECT_TRUE(hasInk(image, RECT{110, 90, 170, 104})) << "the label's text";
  EXPECT_TRUE(hasInk(image, RECT{20, 6, 50, 20})) << "the button's caption";
  EXPECT_TRUE(hasInk(image, RECT{6, 30, 11, 38})) << "the check mark";

  CheckDlgButton(dialog, 2, BST_UNCHECKED);
  ShowWindow(Item(9), SW_HIDE);
  // The same rectangles are read again without mark and label, which shows that the ink found
  // before came from them and not from the background.
  const win_testing::WindowImage again = win_testing::DrawWindowTree(dialog);
  EXPECT_FALSE(hasInk(again, RECT{6, 30, 11, 38})) << "no check mark once unchecked";
  EXPECT_FALSE(hasInk(again, RECT{110, 90, 170, 104})) << "a hidden control is not drawn";
}

TEST_F(StandardControls, TheTreeIsWalkedDepthFirstAndPointsMapBetweenWindows) {
  // A grandchild of the dialog, at (2, 3) in the label, gives the walk and the mappings a second
  // level.
  const HWND inner = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 2, 3, 10, 10, Item(9), nullptr, nullptr, nullptr);
  std::vector<HWND> seen;
  // The vector travels through the LPARAM because the callback captures nothing; returning TRUE
  // keeps the walk going.
  EnumChildWindows(
      dialog, [](HWND window, LPARAM param) { reinterpret_cast<std::vector<HWND>*>(param)->push_back(window); return TRUE; },
      reinterpret_cast<LPARAM>(&seen));
  // Nine controls from the template and the inner window.
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen.back(), inner) << "the label's child follows the label";
  EXPECT_EQ(seen[seen.size() - 2], Item(9));

  // The dialog is moved off the origin so that screen and dialog coordinates differ; the zero size
  // is ignored because of SWP_NOSIZE.
  SetWindowPos(dialog, nullptr, 100, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  POINT point{1, 1};
  ClientToScreen(inner, &point);
  // One term for each level: dialog, label, inner window, then the point itself. No frame adds to
  // the sum.
  EXPECT_EQ(point.x, 100 + 110 + 2 + 1);
  EXPECT_EQ(point.y, 200 + 90 + 3 + 1);
  ScreenToClient(dialog, &point);
  EXPECT_EQ(point.x, 113);
  POINT mapped{0, 0};
  // From window to window the screen position drops out: 110 + 2 = 112 and 90 + 3 = 93.
  MapWindowPoints(inner, dialog, &mapped, 1);
  EXPECT_EQ(mapped.x, 112);
  EXPECT_EQ(mapped.y, 93);

  MoveWindow(Item(9), 5, 6, 30, 40, TRUE);
  RECT rect;
  // A client rectangle starts at 0, 0, so right and bottom are the width and height, here the full
  // size given to MoveWindow.
  GetClientRect(Item(9), &rect);
  EXPECT_EQ(rect.right, 30);
  EXPECT_EQ(rect.bottom, 40);
  mapped = POINT{0, 0};
  MapWindowPoints(Item(9), dialog, &mapped, 1);
  EXPECT_EQ(mapped.x, 5);
  EXPECT_EQ(mapped.y, 6);
}

// A picture whose template text names a bitmap resource shows it and lets it go with the
// window; one handed out by STM_SETIMAGE is the caller's from then on.
TEST(StandardControlPictures, APictureLoadsTheBitmapItsTemplateNamesAndFreesIt) {
  const int bitmapsBefore = win_testing::LiveBitmapCount();
  const HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(601), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog, SW_SHOW);
  // Controls 1 and 2 name the same resource and still count as two, so each holds a bitmap of its
  // own.
  EXPECT_EQ(win_testing::LiveBitmapCount(), bitmapsBefore + 2) << "one for each picture naming a bitmap it has";
  EXPECT_EQ(SendDlgItemMessage(dialog, 3, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "no such bitmap";
  EXPECT_EQ(SendDlgItemMessage(dialog, 4, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "a text, not a picture";
  const win_testing::WindowImage picture = win_testing::DrawWindowTree(dialog);
  // Control 1 lies at (2, 2), so its last pixel is at (2 + 3, 2 + 1) = (5, 3).
  EXPECT_EQ(picture.Pixel(2, 2), kRed);
  EXPECT_EQ(picture.Pixel(5, 3), kBlue);

  // Setting a null image returns the one the control had loaded. The window no longer frees it, so
  // without the DeleteObject below the final count would be one too high.
  const auto own = reinterpret_cast<HGDIOBJ>(SendDlgItemMessage(dialog, 2, STM_SETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_NE(own, nullptr);
  DeleteObject(own);
  DestroyWindow(dialog);
  EXPECT_EQ(win_testing::LiveBitmapCount(), bitmapsBefore);
}

}  // namespace
