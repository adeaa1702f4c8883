// setup-run: runs the installer's wizard as a user would, from scripted answers, and prints
// each page it shows, each question it asks and the result log.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "setup_ids.h"
#include "setup_state.h"
#include "setup_wizard.h"
#include "win/win_testing.h"
#include "win/windows.h"

namespace {
const char* kUsage =
    "usage: setup-run [--registry HIVE.txt] [--choose INDEX] [--folder DIR] [--press next|back|setup|close]\n"
    "                 [--answer yes|no] ...\n"
    "  Runs the installer's four pages headless. The page actions run in the order given, each on\n"
    "  the page shown at that time; when none is left, the page is closed by its close box.\n"
    "  --registry HIVE   the registry the installer reads the host folders from (a text file of\n"
    "                    keys [HKLM32\\PATH] or [HKLM64\\PATH] and values NAME=sz:TEXT); without\n"
    "                    it the registry is empty and every default folder is \"C:\\\"\n"
    "  --choose INDEX    choose entry INDEX (0..12) of the host-version list\n"
    "  --folder DIR      type DIR into the path field, in place of its text\n"
    "  --press BUTTON    next (\"Next >\", \"I Agree\"), back (\"< Back\"), setup (\"Setup\") or\n"
    "                    close (the page's close box)\n"
    "  --answer yes|no   the answer to the next \"Do you want to exit?\" question (without one: Yes)\n"
    "  Exit status: the installer's (0); 2 for bad options or an action the page shown cannot take.\n";

// One page action from the command line: kind is "press", "choose" or "folder", and value is the
// option's argument as ParseOptions accepted it.
struct Action {
  std::string kind, value;
};

std::deque<Action> actions;
// Set by Refuse while the wizard runs and read by main only after it has ended; empty means that
// no action was refused.
std::string failure;
// The dialog Act printed last, so a page that takes several actions is printed once.
HWND lastDialog = nullptr;
size_t boxesPrinted = 0;

// Prints only the boxes added since the last call, with boxesPrinted as the resume point.
// PrintPage calls it first, so a question appears before the page that follows it.
void PrintQuestions() {
  const auto& boxes = win_testing::MessageBoxesShown();
  for (; boxesPrinted < boxes.size(); ++boxesPrinted)
    std::printf("Question \"%s\": %s\n", boxes[boxesPrinted].text.c_str(),
                boxes[boxesPrinted].answer == IDNO ? "No" : "Yes");
}

// Callback for EnumChildWindows; found carries the address of the caller's HWND. Group boxes share
// the window class "Button" with push buttons, so the type bits of the style have to tell them
// apart.
BOOL CALLBACK FindGroupBox(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassName(window, name, sizeof name);
  if (std::string(name) == "Button" && (GetWindowLongPtr(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) {
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE ends the enumeration, which keeps the first group box found.
    return FALSE;
  }
  return TRUE;
}

void PrintPage(HWND dialog) {
  PrintQuestions();
  HWND group = nullptr;
  EnumChildWindows(dialog, FindGroupBox, reinterpret_cast<LPARAM>(&group));
  char title[128] = "";
  if (group) GetWindowText(group, title, sizeof title);
  std::printf("Page %d: %s\n", currentPage, title);
  if (currentPage == 3) {
    // The extra character is room for the terminating null that GetDlgItemText writes: a log of 5
    // characters needs a buffer of 6. The resize below then cuts the string at that null.
    std::string log(static_cast<size_t>(GetWindowTextLength(GetDlgItem(dialog, IDC_TEXT))) + 1, '\0');
    GetDlgItemText(dialog, IDC_TEXT, log.data(), static_cast<int>(log.size()));
    log.resize(log.find('\0'));
    std::string lines;
    // The edit control separates lines with "\r\n"; dropping '\r' leaves plain newlines for the
    // output.
    for (char c : log)
      if (c != '\r') lines += c;
    std::printf("%s\n", lines.c_str());
  }
}

// Records why an action cannot run and drops the remaining ones, since they were meant for pages
// that may now never appear. It returns false so that Press and Act can pass the result straight
// on.
bool Refuse(const std::string& message) {
  failure = message;
  actions.clear();
  return false;
}

// Clicks the button with this id if its caption equals wanted; a null wanted accepts any caption.
// The caption matters because "Next >", "I Agree" and "Setup" share IDC_NEXT, so --press setup on
// a page showing "Next >" is refused.
bool Press(HWND dialog, int id, const char* wanted) {
  const HWND button = GetDlgItem(dialog, id);
  char text[32] = "";
  if (button) GetWindowText(button, text, sizeof text);
  if (button == nullptr || (wanted && std::string(text) != wanted))
    return Refuse("page " + std::to_string(currentPage) + " has no button to --press " +
                  (wanted ? std::string("\"") + wanted + "\"" : "that"));
  // A disabled button is reported but is no refusal: the click is still sent and the action counts
  // as taken.
  if (!IsWindowEnabled(button)) std::printf("\"%s\" is disabled\n", text);
  SendMessage(button, BM_CLICK, 0, 0);
  return true;
}

// Called with the page shown, it performs at most one action: true when one was carried out, false
// when none is left or the page cannot take it.
bool Act(HWND dialog) {
  if (dialog != lastDialog) {
    lastDialog = dialog;
    PrintPage(dialog);
  }
  if (actions.empty()) return false;
  // A copy, because pop_front destroys the element.
  const Action action = actions.front();
  actions.pop_front();
  if (action.kind == "press") {
    if (action.value == "close") {
      win_testing::CloseWindowBox(dialog);
      return true;
    }
    if (action.value == "back") return Press(dialog, IDC_BACK, "< Back");
    if (action.value == "setup") return Press(dialog, IDC_NEXT, "Setup");
    // "next" stands for the caption of the current page, which is "I Agree" on page 1 and "Next >"
    // elsewhere.
    if (currentPage == 0) return Press(dialog, IDC_NEXT, "Next >");
    if (currentPage == 1) return Press(dialog, IDC_NEXT, "I Agree");
    return Press(dialog, IDC_NEXT, "Next >");
  }
  const HWND control = GetDlgItem(dialog, action.kind == "choose" ? IDC_VERSIONS : IDC_PATH);
  if (control == nullptr)
    return Refuse("page " + std::to_string(currentPage) + " has no " +
                  (action.kind == "choose" ? "host-version list to --choose from" : "path field for --folder"));
  if (action.kind == "choose") {
    if (!win_testing::ChooseComboItem(control, std::atoi(action.value.c_str())))
      return Refuse("--choose " + action.value + ": no such entry");
    return true;
  }
  // Typing goes to the focused control, and selecting from 0 to -1 marks its whole text, so the
  // typed folder replaces the old one instead of being added to it.
  SetFocus(control);
  SendMessage(control, EM_SETSEL, 0, -1);
  win_testing::TypeText(action.value);
  return true;
}

// Reads options as pairs of name and value, so the argument after an option is its value even if
// it starts with "--". Page actions are queued in order; on false, error holds the reason.
bool ParseOptions(int argc, char** argv, std::string& hive, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (i + 1 >= argc) {
      error = arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument '" + arg + "'";
      return false;
    }
    const std::string value = argv[++i];
    if (arg == "--registry") {
      hive = value;
    } else if (arg == "--choose") {
      // Two digits at most keep atoi well within int: "7" passes this test, "007" and "-1" do not.
      // The upper bound is checked separately against kHostVersionCount.
      const bool number = !value.empty() && value.size() <= 2 && value.find_first_not_of("0123456789") == std::string::npos;
      if (!number || std::atoi(value.c_str()) >= kHostVersionCount) {
        error = "--choose takes an entry of the host-version list, 0 to 12, not '" + value + "'";
        return false;
      }
      actions.push_back({"choose", value});
    } else if (arg == "--folder") {
      if (value.empty() || value.size() >= kFolderSize) {
        error = "--folder takes a folder of 1 to 1023 characters";
        return false;
      }
      actions.push_back({"folder", value});
    } else if (arg == "--press") {
      if (value != "next" && value != "back" && value != "setup" && value != "close") {
        error = "--press takes next, back, setup or close, not '" + value + "'";
        return false;
      }
      actions.push_back({"press", value});
    } else if (arg == "--answer") {
      if (value != "yes" && value != "no") {
        error = "--answer takes yes or no, not '" + value + "'";
        return false;
      }
      // Answers go to a queue of their own, so only their order among themselves counts, not their
      // place between the page actions.
      win_testing::QueueMessageBoxAnswer(value == "yes" ? IDYES : IDNO);
    } else {
      error = "unknown option '" + arg + "'";
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  std::string hive, error;
  // The hive is loaded only after all options parsed and only if one was named; either failure
  // leaves its reason in error.
  if (!ParseOptions(argc, argv, hive, error) || (!hive.empty() && !win_testing::LoadRegistryHive(hive, error))) {
    std::fprintf(stderr, "setup-run: %s\n", error.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Act has to be installed before the wizard starts, because RunWinMain returns only when the
  // wizard has ended.
  win_testing::SetDialogUser(Act);
  const int code = win_testing::RunWinMain(WizardMain, "");
  // Catches questions asked after the last page was printed, such as the one on closing it.
  PrintQuestions();
  win_testing::SetDialogUser(nullptr);
  // A refused action outranks the installer's own exit code, which may be 0 even though the script
  // was not carried out.
  if (!failure.empty()) {
    std::fprintf(stderr, "setup-run: %s\n", failure.c_str());
    return 2;
  }
  return code;
}
