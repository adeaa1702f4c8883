// Modal dialogs driven by a scripted user, the folder browser's scripted answers, binary
// resources and starting a program at its WinMain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

const unsigned char kBytes[] = {0, 1, 2, 0xFF};
// A named array, so that a test can recognise this resource by its address and not just by its
// content.
const char kNewerText[] = "newer";
const ModuleResources kModalResources{
    .dialogs = {{647,
                 "Modal",
                 200,
                 100,
                 0,
                 {{"Edit", 20, "typed", 4, 4, 100, 16, 0}, {"Button", 21, "Done", 4, 30, 60, 16, 0}}}},
    .strings = {},
    .binaries = {{"DLL", "IDR_SAMPLE_2012_64", 0, kBytes, sizeof kBytes}, {"TEXT", nullptr, 131, "older", 5}},
};
const ResourceRegistration modalRegistration(kModalResources);
// Has the same type and number, 131, as the older text above. It is not registered here, but only
// inside a block of the resource test.
const ModuleResources kNewerResources{.dialogs = {}, .strings = {}, .binaries = {{"TEXT", nullptr, 131, kNewerText, 5}}};

struct Modal {
  static inline std::string textAfterEnd;
  // Counts over all the tests and is never reset, so a test compares it with the value it read
  // before.
  static inline int initialised = 0;
  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      ++initialised;
      // A parameter of 7 ends the dialog while it is still being set up, before any user input.
      if (lParam == 7) EndDialog(dialog, 7);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 21) {
      EndDialog(dialog, 42);
      // The window still lives: the procedure reads its controls after ending it.
      char text[32] = "";
      GetDlgItemText(dialog, 20, text, sizeof text);
      textAfterEnd = text;
      return TRUE;
    }
    // The close box arrives here as an IDCANCEL command, which gives the result 0.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, 0);
      return TRUE;
    }
    return FALSE;
  }
  // Claims WM_CLOSE as handled but never calls EndDialog, so closing has no effect and nothing
  // ends the dialog.
  static INT_PTR Stubborn(HWND, UINT message, WPARAM, LPARAM) { return message == WM_CLOSE; }
};

class ModalDialogs : public testing::Test {
 protected:
  // The user is shared by all tests and may hold references to a test's local variables, so it
  // must not outlive that test.
  void TearDown() override { win_testing::SetDialogUser(nullptr); }
};

TEST_F(ModalDialogs, TheDialogLivesUntilItsProcedureReturnsThenGoesWithItsResult) {
  HWND shown = nullptr;
  win_testing::SetDialogUser([&](HWND dialog) {
    // The user acts once. If the click did not end the dialog, the next call reports that there is
    // no more input.
    if (shown != nullptr) return false;
    shown = dialog;
    // The click makes the button send WM_COMMAND with its ID, 21, and Modal::Proc answers that by
    // ending with 42.
    SendMessage(GetDlgItem(dialog, 21), BM_CLICK, 0, 0);
    return true;
  });
  Modal::textAfterEnd.clear();
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(647), nullptr, Modal::Proc, 0), 42);
  // The edit could still be read after EndDialog, so the window was not destroyed inside that
  // call.
  EXPECT_EQ(Modal::textAfterEnd, "typed");
  EXPECT_FALSE(IsWindow(shown));
}

TEST_F(ModalDialogs, WithoutUserInputTheCloseBoxEndsItAndADialogNothingEndsFails) {
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(647), nullptr, Modal::Proc, 0), 0);  // close box: IDCANCEL
  // A dialog that nothing ends and a template that does not exist both give -1, the result for
  // failure.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(647), nullptr, Modal::Stubborn, 0), -1);
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(999), nullptr, Modal::Proc, 0), -1);
  const int before = Modal::initialised;
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(647), nullptr, Modal::Proc, 7), 7);  // ended while opening
  // One more initialisation shows that the procedure did run, although the dialog ended at once.
  EXPECT_EQ(Modal::initialised, before + 1);
  EXPECT_FALSE(EndDialog(nullptr, 1));
}

TEST(FolderBrowser, AnswersAsScriptedAndRecordsEachBrowser) {
  // The queued answers and the list of browsers shown are shared state, so both ends of the test
  // clear them.
  win_testing::ClearFolderBrowsers();
  win_testing::QueueFolderBrowserAnswer("/opt/hosts/max");
  // An answer without a value stands for a user who cancels.
  win_testing::QueueFolderBrowserAnswer(std::nullopt);
  char name[MAX_PATH] = "";
  BROWSEINFOA info;
  info.lpszTitle = "Select Folder";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.pszDisplayName = name;
  // The returned item list belongs to the caller, who frees it with CoTaskMemFree.
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
  ASSERT_NE(chosen, nullptr);
  char path[MAX_PATH] = "";
  EXPECT_TRUE(SHGetPathFromIDListA(chosen, path));
  EXPECT_STREQ(path, "/opt/hosts/max");
  // The display name is only the last folder of the path.
  EXPECT_STREQ(name, "max");
  CoTaskMemFree(chosen);
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);  // cancelled
  EXPECT_EQ(SHBrowseForFolderA(&info), nullptr);  // nothing scripted
  // MAX_PATH characters leave no room for the terminating zero in a path buffer. The browser still
  // returns an item, and only turning it into a path fails.
  win_testing::QueueFolderBrowserAnswer(std::string(MAX_PATH, 'x'));
  chosen = SHBrowseForFolderA(&info);
  EXPECT_FALSE(SHGetPathFromIDListA(chosen, path));
  CoTaskMemFree(chosen);
  // The chosen folder, the cancelled one, the unscripted one and the overlong path all count as
  // shown.
  ASSERT_EQ(win_testing::FolderBrowsersShown().size(), 4u);
  EXPECT_EQ(win_testing::FolderBrowsersShown()[0].title, "Select Folder");
  EXPECT_EQ(win_testing::FolderBrowsersShown()[0].flags, BIF_RETURNONLYFSDIRS);
  win_testing::ClearFolderBrowsers();
}

TEST(BinaryResources, FoundByNameOrNumberAndTypeTheLastRegisteredFirst) {
  // The name and type are registered in upper case, so this also checks that case is ignored.
  HRSRC found = FindResourceA(nullptr, "idr_sample_2012_64", "dll");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, found), sizeof kBytes);
  HGLOBAL loaded = LoadResource(nullptr, found);
  EXPECT_EQ(std::memcmp(LockResource(loaded), kBytes, sizeof kBytes), 0);
  EXPECT_TRUE(FreeResource(loaded));
  // Name and type must both match: here the type is wrong, next the name, and then the type for a
  // number.
  EXPECT_EQ(FindResourceA(nullptr, "IDR_SAMPLE_2012_64", "TEXT"), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "IDR_SAMPLE_2012_32", "DLL"), nullptr);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(131), "DLL"), nullptr);
  // Resource data carries no terminating zero of its own, so the string is built from an explicit
  // length of 5.
  EXPECT_EQ(std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, FindResourceA(nullptr, MAKEINTRESOURCE(131), "TEXT")))), 5), "older");
  {
    // Registered only for this block: the later registration hides the older text, and its
    // destructor brings that back for the check after the block.
    const ResourceRegistration newer(kNewerResources);
    EXPECT_EQ(LockResource(LoadResource(nullptr, FindResourceA(nullptr, MAKEINTRESOURCE(131), "TEXT"))), kNewerText);
  }
  EXPECT_NE(LockResource(LoadResource(nullptr, FindResourceA(nullptr, MAKEINTRESOURCE(131), "TEXT"))), kNewerText);
}

// Returns 3 only when all four arguments are as expected, so the exit code alone tells the test
// whether they arrived.
int WINAPI SampleWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  return instance == GetModuleHandle(nullptr) && previous == nullptr && std::string(commandLine) == "-x" &&
                 show == SW_SHOWDEFAULT
             ? 3
             : 1;
}

TEST(WinMainHarness, StartsTheProgramWithItsInstanceAndCommandLine) {
  EXPECT_EQ(win_testing::RunWinMain(SampleWinMain, "-x"), 3);
}

}  // namespace
