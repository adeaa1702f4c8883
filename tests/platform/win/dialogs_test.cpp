// Dialogs from the templates of a module's resources, and string tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

// This test program's own resources: a null instance means the program file.
const ModuleResources kTestResources{
    .dialogs = {{500,
                 "Test Dialog",
                 200,
                 100,
                 0,
                 {{"Static", 10, "Label", 4, 4, 60, 12, SS_LEFT}, {"Button", 11, "Press", 4, 20, 60, 16, 0}}},
                {501, "Broken", 100, 100, 0, {{"NoSuchControlClass", 12, "", 0, 0, 10, 10, 0}}}},
    .strings = {{3, "Verrandor"}, {4, "Base Param"}},
};
// Defined after kTestResources, so the resources are constructed first; both are ready before the
// first test runs.
const ResourceRegistration registration(kTestResources);

// A dialog procedure is a plain function without an object, so its log is static. The tests share
// it, and one that reads the messages has to clear them first.
struct DialogLog {
  static inline std::vector<UINT> messages;
  static inline LPARAM initParam = 0;
  static inline HWND labelAtInit = nullptr;
  static INT_PTR Proc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    messages.push_back(message);
    if (message == WM_INITDIALOG) {
      initParam = lParam;
      // Looked up while the message is handled, to show that the controls exist by then.
      labelAtInit = GetDlgItem(dialog, 10);
      return TRUE;
    }
    // TRUE marks WM_COMMAND as handled; FALSE leaves the other messages to the default handling.
    return message == WM_COMMAND;
  }
};

TEST(Dialogs, ADialogIsMadeFromItsTemplateAndInitialisedWithItsControlsInPlace) {
  DialogLog::messages.clear();
  // The last argument, 77, reaches the procedure as the lParam of WM_INITDIALOG.
  HWND dialog = CreateDialogParam(nullptr, MAKEINTRESOURCE(500), nullptr, DialogLog::Proc, 77);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(DialogLog::messages.front(), UINT(WM_INITDIALOG)) << "its first message";
  EXPECT_EQ(DialogLog::initParam, 77);
  EXPECT_EQ(DialogLog::labelAtInit, GetDlgItem(dialog, 10));
  char text[32];
  GetWindowText(GetDlgItem(dialog, 11), text, sizeof text);
  EXPECT_STREQ(text, "Press");
  RECT rect;
  GetWindowRect(GetDlgItem(dialog, 11), &rect);
  // The template gives the button y 20 and height 16, so its bottom is 20 + 16 = 36.
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.bottom, 36);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 11)) == FALSE) << "the dialog itself is not shown yet";
  ShowWindow(dialog, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 11)));

  // The low word of wParam is the button's ID, 11; the expected result is what the procedure
  // returns for WM_COMMAND.
  EXPECT_EQ(SendMessage(dialog, WM_COMMAND, 11, 0), TRUE);
  SetWindowLongPtr(dialog, DWLP_USER, 5);
  EXPECT_EQ(GetWindowLongPtr(dialog, DWLP_USER), 5);
  DestroyWindow(dialog);
  EXPECT_EQ(DialogLog::messages.back(), UINT(WM_NCDESTROY));
}

TEST(Dialogs, MissingTemplatesAndUnknownControlClassesMakeNoDialog) {
  // Three ways to fail: 999 has no template, 501 has a control of an unregistered class, and no
  // template goes by the name.
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(999), nullptr, DialogLog::Proc, 0), nullptr);
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(501), nullptr, DialogLog::Proc, 0), nullptr);
  EXPECT_EQ(CreateDialogParam(nullptr, "ByName", nullptr, DialogLog::Proc, 0), nullptr);
  EXPECT_EQ(FindDialogTemplate(reinterpret_cast<HINSTANCE>(0x10), MAKEINTRESOURCE(500)), nullptr)
      << "an unknown module has no resources";
}

TEST(StringTables, StringsAreCopiedCutAndTerminated) {
  // Filled with x beforehand, so that a missing terminating zero would show in the comparisons.
  char buffer[16] = "xxxxxxxxxxxxxxx";
  EXPECT_EQ(LoadString(nullptr, 4, buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "Base Param");
  // A size of 5 leaves room for four characters and the zero: "Verrandor" is cut to "Verr" and 4
  // is returned.
  EXPECT_EQ(LoadString(nullptr, 3, buffer, 5), 4);
  EXPECT_STREQ(buffer, "Verr");
  // An unknown ID returns 0 and also empties the buffer, so the earlier "Verr" does not remain.
  EXPECT_EQ(LoadString(nullptr, 99, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(StringTables, AModuleSeesOnlyItsOwnResources) {
  HMODULE plugin = LoadLibrary(TEST_PLUGIN_LOADS);
  ASSERT_NE(plugin, nullptr);
  char buffer[16];
  EXPECT_EQ(LoadString(plugin, 4, buffer, sizeof buffer), 0) << "the strings belong to this program";
  EXPECT_EQ(FindDialogTemplate(plugin, MAKEINTRESOURCE(500)), nullptr);
  FreeLibrary(plugin);
}

}  // namespace
