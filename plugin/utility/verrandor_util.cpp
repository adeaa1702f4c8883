/*
 * Runs the utility's page from opening to closing and carries out its buttons. The host calls
 * BeginEditParams, whose new page sends WM_INITDIALOG back to the dialog procedure, and that binds
 * the controls through InitPanel. Later messages find the utility through the window's user data.
 * EndEditParams deletes the page, and its WM_DESTROY leads to ReleasePanel. The button actions
 * work on a copy of the list's rows and refresh the list when done.
 */
#include "utility/verrandor_util.h"

#include <string_view>

#include "host/inode.h"
#include "host/interface.h"
#include "plugin/plugin_entry.h"
#include "scatter/verrandor_base_object.h"
#include "utility/scene_walk.h"

namespace verrandor {

namespace {
// An empty prefix matches every name.
bool HasPrefix(INode* node, const MCHAR* prefix) {
  return std::basic_string_view<MCHAR>(node->GetName()).starts_with(prefix);
}

void SelectAndRedraw(INode* node) {
  Interface* core = GetCOREInterface();
  core->SelectNode(node, 0);
  core->RedrawViews(core->GetTime(), REDRAW_NORMAL);
}
}  // namespace

void VerrandorUtil::BeginEditParams(Interface* ip, IUtil* iu) {
  this->ip = ip;
  this->iu = iu;
  // InitPanel runs inside this call, so ip and iu are set before it.
  panelWnd = ip->AddRollupPage(ModuleHandle(), MAKEINTRESOURCE(kUtilPanelDialog), VerrandorUtilDlgProc, _M("Verrandors"),
                               reinterpret_cast<LPARAM>(this), 0, ROLLUP_CAT_STANDARD);
  if (panelWnd == nullptr) return;
  SetWindowLongPtr(panelWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The page takes the host's keyboard shortcuts like the host's own panels.
  ip->RegisterDlgWnd(panelWnd);
}

void VerrandorUtil::EndEditParams(Interface* ip, IUtil*) {
  this->ip = nullptr;
  iu = nullptr;
  // Without a page there is nothing to delete; ip and iu are cleared either way.
  if (panelWnd == nullptr) return;
  ip->DeleteRollupPage(panelWnd);
  panelWnd = nullptr;
}

void VerrandorUtil::InitPanel(HWND window) {
  panelWnd = window;
  // Lets go of an earlier page's edit control before its pointer is overwritten.
  ReleaseICustEdit(nameEdit);
  nameEdit = GetICustEdit(GetDlgItem(window, kUtilPrefixEdit));
  // The prefix outlives the page, so a reopened page shows the last one entered.
  if (nameEdit != nullptr) nameEdit->SetText(namePrefix);
  list.hwnd = GetDlgItem(window, kUtilList);
  // The list is a member of the one utility, so this pointer outlives the window.
  SetWindowLongPtr(list.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&list));
  ShowScrollBar(list.hwnd, SB_VERT, TRUE);
  list.Refresh();
}

void VerrandorUtil::ReleasePanel() {
  ReleaseICustEdit(nameEdit);
  // One page can send both WM_CLOSE and WM_DESTROY; clearing the pointer keeps the same interface
  // from being released twice.
  nameEdit = nullptr;
  list.hwnd = nullptr;
}

void VerrandorUtil::SelectListed() {
  for (INode* node : list.Rows()) SelectAndRedraw(node);
  list.Refresh();
}

void VerrandorUtil::DeselectListed() {
  for (INode* node : list.Rows()) GetCOREInterface()->DeSelectNode(node);
  list.Refresh();
}

void VerrandorUtil::SetSelectedOn(int on) {
  for (INode* node : list.Rows())
    if (VerrandorBaseObject* object = node->Selected() ? ScatterObjectOf(node) : nullptr) object->SetOn(on);
  list.Refresh();
}

INT_PTR CALLBACK VerrandorUtilDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(window, GWLP_USERDATA, lParam);
    if (auto* util = reinterpret_cast<VerrandorUtil*>(lParam)) util->InitPanel(window);
    // Answering 0 keeps Windows from setting the default keyboard focus.
    return 0;
  }
  auto* util = reinterpret_cast<VerrandorUtil*>(GetWindowLongPtr(window, GWLP_USERDATA));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while the user data is still 0.
  if (util == nullptr) return 0;
  switch (message) {
    // The page closes by WM_CLOSE or by being destroyed with the panel: either way the edit
    // control's interface goes.
    case WM_CLOSE:
    case WM_DESTROY: util->ReleasePanel(); break;
    // The stored prefix changes only here; the select button uses the stored one, not the text in
    // the control.
    case WM_CUSTEDIT_ENTER:
      if (LOWORD(wParam) == kUtilPrefixEdit && util->nameEdit != nullptr)
        util->nameEdit->GetText(util->namePrefix, kNamePrefixSize);
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kUtilSelectAllButton: util->SelectListed(); break;
        case kUtilDeselectAllButton: util->DeselectListed(); break;
        case kUtilTurnOffButton: util->SetSelectedOn(0); break;
        case kUtilTurnOnButton: util->SetSelectedOn(1); break;
        case kUtilGenerateButton: util->GenerateObjects(); break;
        case kUtilSelectByPrefixButton:
          if (util->ip != nullptr) SelectNodesByPrefix(util->ip->GetRootNode(), util->namePrefix);
          break;
        default: break;
      }
      break;
    default: break;
  }
  return 0;
}

void SelectNodesByPrefix(INode* node, const MCHAR* prefix) {
  if (node == nullptr) return;
  // A start node that matches ends the search at once, like a match further down.
  if (!node->IsRootNode() && HasPrefix(node, prefix)) {
    SelectAndRedraw(node);
    return;
  }
  // With "Verrandor_", a node "Verrandor_1" is selected and its subtree skipped, while the
  // children of "Tree" are still searched.
  WalkNodesBelow(node, [&](INode* below) {
    if (!HasPrefix(below, prefix)) return true;
    SelectAndRedraw(below);
    return false;
  });
}

VerrandorUtil* GetVerrandorUtil() {
  static VerrandorUtil utility;
  return &utility;
}

}  // namespace verrandor
