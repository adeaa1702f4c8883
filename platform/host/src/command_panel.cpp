// The command panel's services: rollup pages, the registration of modeless dialogs, and the
// Utilities panel with the one utility it has open.
#include <algorithm>

#include "host/class_desc.h"
#include "host/inode.h"
#include "host/scene_graph.h"
#include "host/interface.h"
#include "host/rollup_window.h"
#include "host/utilityobj.h"
#include "win/resources.h"

namespace {
// Lets a utility close itself through the IUtil it is given. It has no state, so one instance
// serves all utilities opened in turn.
class UtilityPanel : public IUtil {
 public:
  void CloseUtility() override { GetCOREInterface()->CloseUtility(); }
};
}  // namespace

HWND Interface::AddRollupPage(HINSTANCE hInst, const MCHAR* dlgTemplate, DLGPROC dlgProc, const MCHAR* title,
                              LPARAM param, DWORD flags, int category) {
  // Templates are resource numbers (MAKEINTRESOURCE), which read the same as either kind of string.
  if (!IS_INTRESOURCE(dlgTemplate)) return nullptr;
  const LPCSTR templateNumber = reinterpret_cast<LPCSTR>(dlgTemplate);
  if (FindDialogTemplate(hInst, templateNumber) == nullptr) return nullptr;
  // The dialog procedure gets WM_INITDIALOG inside this call, when the page is not yet in
  // rollupPages and FindRollupPage() cannot find it.
  HWND page = CreateDialogParam(hInst, templateNumber, nullptr, dlgProc, param);
  if (page == nullptr) return nullptr;
  rollupPages.push_back(RollupPage{page, Utf8String(title), flags, category});
  GetCommandPanelRollup()->AddPanel(page, title, flags, category);
  return page;
}

void Interface::DeleteRollupPage(HWND hRollup) {
  auto page = std::find_if(rollupPages.begin(), rollupPages.end(), [&](const RollupPage& p) { return p.window == hRollup; });
  // An unknown handle is ignored, so deleting a page twice does not destroy its window twice.
  if (page == rollupPages.end()) return;
  // The record goes before the window, so code that runs during DestroyWindow() no longer finds
  // the page.
  rollupPages.erase(page);
  GetCommandPanelRollup()->RemovePanel(hRollup);
  DestroyWindow(hRollup);
}

IRollupWindow* Interface::GetCommandPanelRollup() {
  if (!commandPanelRollup) commandPanelRollup = std::make_unique<IRollupWindow>();
  return commandPanelRollup.get();
}

// The pointer leads into the vector and holds only until a page is added or deleted. A page whose
// window is already destroyed is not found, even if its record remains.
const Interface::RollupPage* Interface::FindRollupPage(HWND window) const {
  for (const RollupPage& page : rollupPages)
    if (page.window == window && IsWindow(window)) return &page;
  return nullptr;
}

void Interface::RegisterDlgWnd(HWND hDlg) {
  if (hDlg != nullptr && !IsDlgWndRegistered(hDlg)) dialogWindows.push_back(hDlg);
}

int Interface::UnRegisterDlgWnd(HWND hDlg) {
  // Takes out all entries with this handle, and the window need not exist any more.
  const auto end = std::remove(dialogWindows.begin(), dialogWindows.end(), hDlg);
  const int removed = end != dialogWindows.end() ? 1 : 0;
  dialogWindows.erase(end, dialogWindows.end());
  return removed;
}

// A destroyed window is no longer registered, whatever its handle held.
bool Interface::IsDlgWndRegistered(HWND window) const {
  return IsWindow(window) && std::find(dialogWindows.begin(), dialogWindows.end(), window) != dialogWindows.end();
}

bool Interface::OpenUtility(const std::string& className) {
  ClassDirectory& classes = dllDir.ClassDir();
  ClassDesc* found = nullptr;
  for (int i = 0; i < classes.Count() && found == nullptr; ++i)
    if (classes[i]->SuperClassID() == UTILITY_CLASS_ID && className == Utf8String(classes[i]->ClassName())) found = classes[i];
  if (found == nullptr) return false;
  // Comes after the search, so an unknown class name leaves the open utility running. If Create()
  // then fails, no utility is open.
  CloseUtility();
  auto* utility = static_cast<UtilityObj*>(found->Create(FALSE));
  if (utility == nullptr) return false;
  if (!utilityPanel) utilityPanel = std::make_unique<UtilityPanel>();
  // Set before BeginEditParams(), so that a CloseUtility() from inside that call finds the
  // utility.
  openUtility = utility;
  utility->BeginEditParams(this, utilityPanel.get());
  return true;
}

void Interface::CloseUtility() {
  UtilityObj* utility = openUtility;
  if (utility == nullptr) return;
  // Cleared before EndEditParams(), so that a CloseUtility() from inside it returns at once
  // instead of ending and deleting the utility a second time.
  openUtility = nullptr;
  utility->EndEditParams(this, utilityPanel.get());
  utility->DeleteThis();
}

// Takes the state from before the call. The count alone is not enough: selecting one node in place
// of another leaves it at 1, but the node's own flag goes from false to true.
void Interface::AfterSelectionCall(int countBefore, INode* node, bool nodeWasSelected) {
  const bool changed =
      countBefore != scene->SelectionCount() || (node != nullptr && (node->Selected() != 0) != nodeWasSelected);
  if (changed && openUtility != nullptr) openUtility->SelectionSetChanged(this, utilityPanel.get());
}
