#include <utility>

#include "host/iparamb2.h"
#include "host/interface.h"
#include "host/iparamm2.h"

IParamMap2::IParamMap2(IParamBlock2* block, MapID map, int dialogId, const MCHAR* title, bool rolledUp,
                       ParamMap2UserDlgProc* proc)
    : block(block), mapId(map), dialogId(dialogId), title(title ? title : _M("")), rolledUp(rolledUp), proc(proc) {
  ClassDesc2* owner = block->GetDesc()->ClassDescriptor();
  const HINSTANCE module = owner ? owner->HInstance() : nullptr;
  if (FindDialogTemplate(module, MAKEINTRESOURCE(dialogId)) == nullptr) return;
  if (CreateDialogParam(module, MAKEINTRESOURCE(dialogId), nullptr, DialogProc, reinterpret_cast<LPARAM>(this)))
    ShowWindow(window, SW_SHOW);
}

IParamMap2::~IParamMap2() {
  if (window) DestroyWindow(std::exchange(window, nullptr));
  if (proc) proc->DeleteThis();
}

INT_PTR IParamMap2::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(window, DWLP_USER, lParam);
    reinterpret_cast<IParamMap2*>(lParam)->window = window;
  }
  auto* map = reinterpret_cast<IParamMap2*>(GetWindowLongPtr(window, DWLP_USER));
  if (map == nullptr || map->proc == nullptr) return FALSE;
  return map->proc->DlgProc(GetCOREInterface()->GetTime(), map, window, message, wParam, lParam);
}

void IParamMap2::SetUserDlgProc(ParamMap2UserDlgProc* userProc) {
  if (userProc == proc) return;
  proc = userProc;
  if (proc && window) proc->DlgProc(GetCOREInterface()->GetTime(), this, window, WM_INITDIALOG, 0, 0);
}

ParamBlockDesc2* IParamMap2::GetDesc() const { return block->GetDesc(); }

void IParamMap2::Invalidate() { ++fullInvalidations; }

void IParamMap2::Invalidate(ParamID id, int tabIndex) {
  const ParamDef* def = block->GetDesc()->GetParamDef(id);
  if (!def || def->map != mapId) return;
  ++paramInvalidations;
  lastId = id;
  lastTabIndex = tabIndex;
}
