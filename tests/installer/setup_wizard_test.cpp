// The wizard's pages: their flow, the exit question, the version page's rules and folder
// browser, the path read after a page ends, the agreement and the result page.
#include <cstring>

#include "setup_test_support.h"

namespace {
using namespace setup_test;

// Drives the wizard either whole, through RunWizard with one step for each time a page waits, or
// one page at a time, made with CreateDialogParam and destroyed by the test. Pages and install
// code pass data through globals such as selectedVersion, installFolder and resultLog, so the
// fixture resets the setup state first, and a test without the full wizard sets or reads these
// itself. Text in a page's controls must be read while that page exists; installFolder and
// resultLog can be checked after the wizard has ended.
TEST_F(SetupTest, BackKeepsTheVersionAndThePathWithoutItsTrailingBackslash) {
  std::string pathOnReturn, choiceOnReturn;
  bool setupEnabled = false;
  // Next, Next, Back, Next gives the pages 0, 1, 2, 1, 2. The last step only reads the controls;
  // with no step left, RunWizard's user then closes the page by its close box.
  const int code = RunWizard({Click(IDC_NEXT), Click(IDC_NEXT), Choose(5), Type("/hosts/max 2010\\"), Click(IDC_BACK),
                              Click(IDC_NEXT), [&](HWND page) {
                                pathOnReturn = Text(page, IDC_PATH);
                                choiceOnReturn = std::to_string(SendDlgItemMessage(page, IDC_VERSIONS, CB_GETCURSEL, 0, 0));
                                setupEnabled = IsWindowEnabled(GetDlgItem(page, IDC_NEXT));
                              }});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pagesShown, (std::vector<int>{0, 1, 2, 1, 2}));
  EXPECT_EQ(pathOnReturn, "/hosts/max 2010");
  EXPECT_EQ(choiceOnReturn, "5");
  EXPECT_TRUE(setupEnabled);
  EXPECT_STREQ(installFolder, "/hosts/max 2010");
  EXPECT_EQ(resultLog[0], '\0');  // nothing was installed
}

TEST_F(SetupTest, ClosingPagesZeroToTwoAsksAndNoStaysOnThePage) {
  for (int page = 0; page < 3; ++page) {
    // The fixture's own SetUp runs once for the whole test, so each round calls it again to start
    // with no recorded pages and no message boxes. TearDown at the end of the round clears the
    // boxes too, so they have to be checked before it.
    SetUp();
    std::vector<std::function<void(HWND)>> steps(page, Click(IDC_NEXT));
    steps.push_back(Close());
    win_testing::QueueMessageBoxAnswer(IDNO);
    win_testing::QueueMessageBoxAnswer(IDYES);
    steps.push_back(Close());
    EXPECT_EQ(RunWizard(steps), 0);
    // For page 2 this gives 0, 1, 2, 2. RunWizard records a page only when its window handle
    // changes, so the repeated number means that answering No brought the page up in a new window.
    std::vector<int> expected;
    for (int shown = 0; shown <= page; ++shown) expected.push_back(shown);
    expected.push_back(page);
    EXPECT_EQ(pagesShown, expected) << page;
    const auto& boxes = win_testing::MessageBoxesShown();
    ASSERT_EQ(boxes.size(), 2u) << page;
    EXPECT_EQ(boxes[0].text, "Do you want to exit?");
    EXPECT_EQ(boxes[0].caption, "Verrandor Setup");
    // The mask leaves only the button set, so an icon or default button flag would not matter
    // here.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
    TearDown();
  }
}

TEST_F(SetupTest, SetupLeadsToTheResultPageWhichClosesWithoutAskingScrolledToTheLogsEnd) {
  MakeAutoloadFolders(folder);
  int firstLine = -1, lines = 0, visible = 0;
  std::string shownLog;
  const int code = RunWizard({Click(IDC_NEXT), Click(IDC_NEXT), Choose(kBuildRow), Type(folder.string()), Click(IDC_NEXT),
                              [&](HWND page) {
                                const HWND log = GetDlgItem(page, IDC_TEXT);
                                shownLog = Text(page, IDC_TEXT);
                                firstLine = static_cast<int>(SendMessage(log, EM_GETFIRSTVISIBLELINE, 0, 0));
                                lines = static_cast<int>(SendMessage(log, EM_GETLINECOUNT, 0, 0));
                                RECT client;
                                GetClientRect(log, &client);
                                visible = client.bottom / kEditLineHeight;
                              },
                              Close()});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(pagesShown, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(win_testing::MessageBoxesShown().empty());
  EXPECT_EQ(shownLog, resultLog);
  // A log that fits the control would have nothing to scroll, and the next check would prove
  // little. With 30 lines of which 12 fit, for example, the first visible line must be 18, counted
  // from 0.
  ASSERT_GT(lines, visible);
  EXPECT_EQ(firstLine, lines - visible);
  EXPECT_TRUE(fs::exists(folder / "plugins" / "Verrandor.dlo"));
}

TEST_F(SetupTest, TheVersionPageEnablesSetupOnceAVersionIsChosenAndAChoiceReplacesAnEditedPath) {
  // Two rows get different folders, so the path field shows which choice filled it. The trailing
  // backslash stays in the field; it is removed only when the install folder is read.
  std::strcpy(defaultFolders[4], "C:\\Max 2010\\");
  std::strcpy(defaultFolders[7], "C:\\Max 2011\\");
  const HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_VERSION), nullptr, VersionPageProc, 0);
  ASSERT_NE(page, nullptr);
  const HWND combo = GetDlgItem(page, IDC_VERSIONS);
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), kHostVersionCount);
  for (int i = 0; i < kHostVersionCount; ++i) {
    char text[32] = "";
    SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, kHostVersionTexts[i]);
  }
  EXPECT_STREQ(kHostVersionTexts[12], "3d max 2014 64bit");
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_NEXT)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_BROWSE)));
  Type("/typed")(page);  // typing is possible before a choice
  EXPECT_EQ(Text(page, IDC_PATH), "/typed");
  win_testing::ChooseComboItem(combo, 4);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_NEXT)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_BROWSE)));
  EXPECT_EQ(selectedVersion, 4);
  EXPECT_EQ(Text(page, IDC_PATH), "C:\\Max 2010\\");
  Type("/edited")(page);
  win_testing::ChooseComboItem(combo, 7);
  EXPECT_EQ(Text(page, IDC_PATH), "C:\\Max 2011\\");

  // The folder browser: a chosen folder replaces the path, a cancelled browse leaves it.
  win_testing::QueueFolderBrowserAnswer("/opt/max");
  SendDlgItemMessage(page, IDC_BROWSE, BM_CLICK, 0, 0);
  EXPECT_EQ(Text(page, IDC_PATH), "/opt/max");
  win_testing::QueueFolderBrowserAnswer(std::nullopt);
  SendDlgItemMessage(page, IDC_BROWSE, BM_CLICK, 0, 0);
  EXPECT_EQ(Text(page, IDC_PATH), "/opt/max");
  const auto& browsers = win_testing::FolderBrowsersShown();
  ASSERT_EQ(browsers.size(), 2u);
  EXPECT_EQ(browsers[0].title, "Select Folder");
  EXPECT_EQ(browsers[0].owner, page);
  EXPECT_EQ(browsers[0].flags & BIF_RETURNONLYFSDIRS, BIF_RETURNONLYFSDIRS);
  DestroyWindow(page);
}

TEST_F(SetupTest, ATrailingBackslashGivesTheSameLogAndTargets) {
  MakeAutoloadFolders(folder);
  // No wizard runs here to store a choice, so the row is set directly before InstallFiles needs
  // it.
  selectedVersion = kBuildRow;
  std::string logs[2];
  for (int trailing = 0; trailing < 2; ++trailing) {
    const HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_VERSION), nullptr, VersionPageProc, 0);
    SetDlgItemText(page, IDC_PATH, (folder.string() + (trailing ? "\\" : "")).c_str());
    ReadInstallFolder(page);
    DestroyWindow(page);
    EXPECT_EQ(installFolder, folder.string());
    // Without this the second round would find the first round's file and pass even if nothing was
    // copied. In the first round there is no file yet, and fs::remove then just returns false.
    fs::remove(folder / "plugins" / "Verrandor.dlo");
    InstallFiles();
    logs[trailing] = resultLog;
    EXPECT_TRUE(fs::exists(folder / "plugins" / "Verrandor.dlo"));
  }
  // This also needs the log to start afresh at each install: a second log appended to the first
  // would differ from it.
  EXPECT_EQ(logs[0], logs[1]);
}

TEST_F(SetupTest, EachPageHasItsCaptionAndBannerAndTheWelcomePageTheVersion) {
  const DLGPROC procs[] = {WelcomePageProc, AgreementPageProc, VersionPageProc, ResultPageProc};
  for (int index = 0; index < kPageCount; ++index) {
    // The dialog ids must be consecutive and in the same order as procs, since one index picks
    // both the template and its page procedure.
    const HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_WELCOME + index), nullptr, procs[index], 0);
    ASSERT_NE(page, nullptr) << index;
    char caption[32] = "";
    GetWindowText(page, caption, sizeof caption);
    EXPECT_STREQ(caption, "Verrandor Setup");
    HWND banner = nullptr;
    // The callback is a plain function pointer, so the lambda can capture nothing and gets the
    // address of banner through the LPARAM. Returning TRUE keeps the enumeration going; if several
    // children matched, the last would be kept.
    EnumChildWindows(
        page,
        [](HWND child, LPARAM found) {
          if ((GetWindowLongPtr(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) *reinterpret_cast<HWND*>(found) = child;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&banner));
    BITMAP bitmap;
    ASSERT_NE(banner, nullptr) << index;
    ASSERT_NE(GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(banner, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof bitmap, &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 320);
    EXPECT_EQ(bitmap.bmHeight, 97);
    EXPECT_EQ(bitmap.bmBitsPixel, 24);
    if (index == 0) {
      EXPECT_EQ(Text(page, IDC_VERSION_TEXT), "1.2.0.12");
    }
    if (index == 1) {
      EXPECT_EQ(Text(page, IDC_TEXT).rfind("VERRANDOR LICENCE AGREEMENT\r\n", 0), 0u);
    }
    DestroyWindow(page);
  }
}

// An agreement longer than the page takes.
std::string LongAgreement() { return std::string(70000, 'a'); }
// The resource entry below holds a bare pointer into this string, so the string must be defined
// first and live as long as the entry.
const std::string kLongAgreement = LongAgreement();
const ModuleResources kLongAgreementResources{
    .dialogs = {}, .strings = {}, .binaries = {{"TEXT", nullptr, IDR_AGREEMENT, kLongAgreement.data(), 70000}}};

TEST_F(SetupTest, TheAgreementIsCutTo65535Bytes) {
  // The long text has to be registered before the page is created. Of its 70000 bytes the page
  // keeps 65535, so the last 4465 are dropped.
  const ResourceRegistration longer(kLongAgreementResources);
  const HWND page = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_AGREEMENT), nullptr, AgreementPageProc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(GetWindowTextLength(GetDlgItem(page, IDC_TEXT)), kAgreementSize - 1);
  DestroyWindow(page);
}

}  // namespace
