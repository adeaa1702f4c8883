// The command panel: rollup pages made from dialog templates, registered dialog windows, the
// Utilities panel that opens one utility at a time and tells it of selection changes, and the
// custom edit that reports Enter to its parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/class_desc.h"
#include "host/custcont.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/utilityobj.h"
#include "support/fresh_host.h"
#include "win/resources.h"

namespace {

constexpr int kPageDialog = 610;
constexpr int kEditId = 12;
// The template has a single child, a custom edit, which tests find on the page by kEditId.
const ModuleResources kPageResources{
    .dialogs = {{kPageDialog, "Page", 160, 80, 0, {{CUSTEDITWINDOWCLASS, kEditId, "", 4, 4, 60, 14, 0}}}}, .strings = {}};
// Built from kPageResources at start-up, so it must stay below it: objects in one file are
// initialized from top to bottom.
const ResourceRegistration pageRegistration(kPageResources);

// A dialog procedure is a plain function without an object of its own, so what it sees goes into
// one shared record. That record outlives each test, and the fixture's SetUp has to empty it.
struct PageLog {
  static INT_PTR CALLBACK Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) Current().initParam = lParam;
    if (message == WM_DESTROY) ++Current().destroyed;
    // The message carries the id of the edit in wParam, which tells the parent which of its edits
    // was entered.
    if (message == WM_CUSTEDIT_ENTER) Current().enters.push_back(static_cast<int>(wParam));
    return FALSE;
  }
  static PageLog& Current() {
    static PageLog log;
    return log;
  }
  LPARAM initParam = 0;
  int destroyed = 0;
  std::vector<int> enters;
};

class CommandPanel : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    PageLog::Current() = PageLog{};
  }
  Interface* core = GetCOREInterface();
};

TEST_F(CommandPanel, ARollupPageIsItsTemplatesDialogUntilDeleted) {
  // The 42 reaches the page as the lParam of WM_INITDIALOG, and 4000 is kept as the page's
  // category.
  HWND page = core->AddRollupPage(nullptr, MAKEINTRESOURCE(kPageDialog), PageLog::Proc, _M("Things"), 42, 0, 4000);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(PageLog::Current().initParam, 42);
  EXPECT_TRUE(IsWindowVisible(page));
  EXPECT_EQ(GetParent(page), nullptr);
  ASSERT_NE(core->FindRollupPage(page), nullptr);
  EXPECT_EQ(core->FindRollupPage(page)->title, "Things");
  EXPECT_EQ(core->FindRollupPage(page)->category, 4000);

  core->RegisterDlgWnd(page);
  EXPECT_TRUE(core->IsDlgWndRegistered(page));
  core->DeleteRollupPage(page);
  EXPECT_FALSE(IsWindow(page));
  EXPECT_EQ(PageLog::Current().destroyed, 1);
  EXPECT_EQ(core->FindRollupPage(page), nullptr);
  EXPECT_FALSE(core->IsDlgWndRegistered(page)) << "a destroyed window is no longer registered";
  // The registration entry outlives the window: the query above already answers false for the
  // destroyed page, yet the first call here still removes one entry and the second finds none.
  EXPECT_EQ(core->UnRegisterDlgWnd(page), 1);
  EXPECT_EQ(core->UnRegisterDlgWnd(page), 0);

  // No template has this number, so no page is made and the result is null.
  EXPECT_EQ(core->AddRollupPage(nullptr, MAKEINTRESOURCE(999), PageLog::Proc, _M("None")), nullptr);
}

TEST_F(CommandPanel, ACustomEditReportsEnterToItsParentAndKeepsTheTypedText) {
  HWND page = core->AddRollupPage(nullptr, MAKEINTRESOURCE(kPageDialog), PageLog::Proc, _M("Things"));
  HWND editWindow = GetDlgItem(page, kEditId);
  EXPECT_EQ(GetICustEdit(page), nullptr) << "not an edit";
  ICustEdit* edit = GetICustEdit(editWindow);
  ASSERT_NE(edit, nullptr);
  // The null answer for the page did not count. Each edit obtained must be given back with
  // ReleaseICustEdit, which brings the number back to zero below.
  EXPECT_EQ(host_testing::LiveCustEdits(), 1);
  edit->SetText(_M("first"));

  ASSERT_TRUE(host_testing::TypeInCustEdit(editWindow, "typed", false));
  EXPECT_TRUE(PageLog::Current().enters.empty()) << "typing alone tells nobody";
  ASSERT_TRUE(host_testing::TypeInCustEdit(editWindow, "entered", true));
  EXPECT_EQ(PageLog::Current().enters, std::vector<int>{kEditId});
  // Five characters include the terminator, so "entered" comes back as four letters.
  MCHAR text[5];
  edit->GetText(text, 5);
  EXPECT_EQ(Utf8String(text), "ente") << "cut to fit";
  ReleaseICustEdit(edit);
  EXPECT_EQ(host_testing::LiveCustEdits(), 0);
  core->DeleteRollupPage(page);
}

// A utility that records what the panel tells it.
class RecordingUtility : public UtilityObj {
 public:
  // A missing interface or utility pointer is logged as "begin?", which fails the comparison at
  // the end of the test.
  void BeginEditParams(Interface* ip, IUtil* iu) override { calls.push_back(ip != nullptr && iu != nullptr ? "begin" : "begin?"); }
  void EndEditParams(Interface*, IUtil*) override { calls.push_back("end"); }
  void SelectionSetChanged(Interface*, IUtil*) override {
    // Reads the count from the host at the moment of the call, so the test also shows that the
    // selection has already changed when the utility is told.
    calls.push_back("selection " + std::to_string(GetCOREInterface()->GetSelNodeCount()));
  }
  // Records the call and frees nothing, because the utility is a member of its descriptor and its
  // log is read afterwards.
  void DeleteThis() override { calls.push_back("delete"); }
  std::vector<std::string> calls;
};

class RecordingUtilityDesc : public ClassDesc {
 public:
  // Hands out the embedded utility, so each call returns the same object, which the caller must
  // not free with delete.
  void* Create(BOOL) override { return &utility; }
  const MCHAR* ClassName() override { return _M("Recorder"); }
  SClass_ID SuperClassID() override { return UTILITY_CLASS_ID; }
  Class_ID ClassID() override { return Class_ID(0x1234, 0x5678); }
  RecordingUtility utility;
};

TEST_F(CommandPanel, TheOpenUtilityHearsOfEachChangeOfTheSelection) {
  RecordingUtilityDesc desc;
  core->GetDllDir().ClassDir().AddClass(&desc);
  INode* a = core->CreateObjectNode(nullptr);
  INode* b = core->CreateObjectNode(nullptr);
  // Made before any utility is open, so this change appears in no log.
  core->SelectNode(a);
  EXPECT_FALSE(core->OpenUtility("Nobody"));
  ASSERT_TRUE(core->OpenUtility("Recorder"));
  EXPECT_EQ(core->OpenedUtility(), &desc.utility);

  core->SelectNode(a);         // already the selection: no change
  // The 0 keeps the existing selection and adds b to it; the 1 on the next line clears the rest
  // first.
  core->SelectNode(b, 0);      // 2
  core->SelectNode(b, 1);      // b alone: 1
  core->DeSelectNode(a);       // not selected: no change
  core->DeSelectNode(b);       // 0
  core->ClearNodeSelection();  // already empty: no change
  core->CloseUtility();
  core->SelectNode(a);  // nobody to tell
  EXPECT_EQ(core->OpenedUtility(), nullptr);
  EXPECT_EQ(desc.utility.calls,
            (std::vector<std::string>{"begin", "selection 2", "selection 1", "selection 0", "end", "delete"}));
  // The directory was given the address of a local descriptor, which has to be taken out before it
  // goes out of scope.
  core->GetDllDir().ClassDir().RemoveClass(&desc);
}

}  // namespace
