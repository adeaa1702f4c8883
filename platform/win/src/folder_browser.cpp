// The folder browser with scripted answers; an item list stands for one chosen path.
#include <cstring>
#include <deque>
#include <set>
#include <string>

#include "win/win_testing.h"
#include "win/windows.h"

// Plays the folder browser from a queue of prepared answers and records each time it is shown. An
// item is a heap object holding the chosen path; it stays in the set of live items until
// CoTaskMemFree deletes it.
struct ITEMIDLIST {
  std::string path;
};

namespace {
// An entry without a value stands for a cancelled dialog, as does an empty queue.
std::deque<std::optional<std::string>> answers;
std::vector<win_testing::FolderBrowserRecord> shown;
std::set<ITEMIDLIST*> items;
}  // namespace

PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info) {
  if (info == nullptr) return nullptr;
  // Recorded before the answer is taken, so cancelled dialogs are listed too.
  shown.push_back({info->hwndOwner, info->lpszTitle ? info->lpszTitle : "", info->ulFlags});
  std::optional<std::string> answer;
  if (!answers.empty()) {
    answer = std::move(answers.front());
    answers.pop_front();
  }
  if (!answer) return nullptr;
  if (info->pszDisplayName != nullptr) {
    std::string name = *answer;
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    const size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos && cut + 1 < name.size()) name = name.substr(cut + 1);
    std::snprintf(info->pszDisplayName, MAX_PATH, "%s", name.c_str());
  }
  auto* item = new ITEMIDLIST{*answer};
  items.insert(item);
  return item;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE item, LPSTR path) {
  // Looked up before it is read, so a freed or foreign item is refused.
  if (item == nullptr || path == nullptr || items.count(const_cast<ITEMIDLIST*>(item)) == 0) return FALSE;
  // The closing null byte must fit into MAX_PATH as well.
  if (item->path.size() >= static_cast<size_t>(MAX_PATH)) {
    path[0] = '\0';
    return FALSE;
  }
  std::memcpy(path, item->path.c_str(), item->path.size() + 1);
  return TRUE;
}

void CoTaskMemFree(LPVOID memory) {
  auto* item = static_cast<ITEMIDLIST*>(memory);
  // Pointers that are not live items are ignored, so freeing twice does nothing.
  if (items.erase(item) != 0) delete item;
}

void win_testing::QueueFolderBrowserAnswer(std::optional<std::string> folder) { answers.push_back(std::move(folder)); }

const std::vector<win_testing::FolderBrowserRecord>& win_testing::FolderBrowsersShown() { return shown; }

void win_testing::ClearFolderBrowsers() {
  // Items already handed out stay valid; they still have to be freed.
  answers.clear();
  shown.clear();
}
