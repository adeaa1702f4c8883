// Message boxes without a screen: scripted answers, and a record of every box shown.
#include <deque>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
// Answers each message box at once from a queue of scripted answers, and falls back to a button
// chosen by the box's type when the queue is empty. Each call is appended to the record with the
// answer it gave.
std::deque<int> scriptedAnswers;
std::vector<win_testing::MessageBoxRecord> shown;

// Only the bits that pick the button set count, so MB_YESNO combined with an icon flag still gives
// IDYES.
int DefaultButton(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}
}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  int answer = DefaultButton(type);
  if (!scriptedAnswers.empty()) {
    answer = scriptedAnswers.front();
    scriptedAnswers.pop_front();
  }
  shown.push_back({owner, text ? text : "", caption ? caption : "", type, answer});
  return answer;
}

void win_testing::QueueMessageBoxAnswer(int answer) { scriptedAnswers.push_back(answer); }

// Refers to the live record, so later boxes and ClearMessageBoxes change what the caller sees.
const std::vector<win_testing::MessageBoxRecord>& win_testing::MessageBoxesShown() { return shown; }

void win_testing::ClearMessageBoxes() {
  scriptedAnswers.clear();
  shown.clear();
}
