/*
 * Shows one rollout of a parameter block and carries values both ways between its controls and the
 * block. The constructor creates the dialog, whose WM_INITDIALOG ties the window to the map and
 * binds the controls. After that DialogProc turns control messages into block writes inside undo
 * steps, while the Invalidate calls read the block back into the controls. Reading and writing
 * rely on the same order of control ids, where position gives the table entry or the radio value.
 * A user procedure, if set, gets a message after the map has dealt with it.
 */
#include <utility>

#include "host/custcont.h"
#include "host/hold.h"
#include "host/iparamb2.h"
#include "host/interface.h"
#include "host/iparamm2.h"
#include "host/rollup_window.h"

IParamMap2::IParamMap2(IParamBlock2* block, MapID map, int dialogId, const MCHAR* title, bool rolledUp,
                       ParamMap2UserDlgProc* proc, IRollupWindow* rollup)
    : block(block), mapId(map), dialogId(dialogId), title(title ? title : _M("")), rolledUp(rolledUp), proc(proc),
      rollup(rollup) {
  ClassDesc2* owner = block->GetDesc()->ClassDescriptor();
  const HINSTANCE module = owner ? owner->HInstance() : nullptr;
  // A map whose template is missing stays without a window; the methods that touch the window test
  // for that.
  if (FindDialogTemplate(module, MAKEINTRESOURCE(dialogId)) == nullptr) return;
  // The dialog gets WM_INITDIALOG before this call returns, so DialogProc has by then set window
  // and filled the controls. That is why the returned handle is not kept.
  if (!CreateDialogParam(module, MAKEINTRESOURCE(dialogId), nullptr, DialogProc, reinterpret_cast<LPARAM>(this)))
    return;
  // The panel takes the title from the member, since the argument may be null. Without a rollup
  // the dialog is shown as a window of its own.
  if (rollup != nullptr && window != nullptr)
    rollup->AddPanel(window, this->title, rolledUp ? APPENDROLL_CLOSED : 0, ROLLUP_CAT_STANDARD);
  else
    ShowWindow(window, SW_SHOW);
}

IParamMap2::~IParamMap2() {
  if (rollup != nullptr && window != nullptr) rollup->RemovePanel(window);
  // The member is cleared before the window goes, so a ShowValue during WM_DESTROY returns at
  // once.
  if (window) DestroyWindow(std::exchange(window, nullptr));
  // The map owns the procedure and releases it last, because DialogProc still passes it the
  // messages of the window's destruction.
  if (proc) proc->DeleteThis();
}

BOOL IParamMap2::IsRolledUp() const {
  // The panel is asked first, as the user can fold it without the flag being told; the flag
  // answers when there is no panel.
  const int panel = rollup != nullptr && window != nullptr ? rollup->GetPanelIndex(window) : -1;
  if (panel >= 0) return rollup->IsPanelOpen(panel) ? FALSE : TRUE;
  return rolledUp ? TRUE : FALSE;
}

void IParamMap2::SetRolledUp(BOOL up) {
  rolledUp = up != FALSE;
  const int panel = rollup != nullptr && window != nullptr ? rollup->GetPanelIndex(window) : -1;
  if (panel >= 0) rollup->SetPanelOpen(panel, rolledUp ? FALSE : TRUE);
}

namespace {
// The name of the undo step of a change made through a bound control.
constexpr const MCHAR* kParameterChangeStep = _M("Parameter Change");

bool IsFloatType(ParamType2 type) {
  const ParamType2 base = BaseType(type);
  return base == TYPE_FLOAT || base == TYPE_ANGLE || base == TYPE_PCNT_FRAC || base == TYPE_WORLD;
}

// The table entry and parameter whose control has the id, and what the id is to it: for a
// spinner the entry of its edit or spinner, for check boxes the entry, for radio buttons the
// value.
struct Bound {
  const ParamDef* def = nullptr;
  int entry = 0;  // table entry, or the radio button's value
};

Bound FindBound(ParamBlockDesc2* desc, MapID map, int id) {
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    if (def.map != map) continue;
    const std::vector<int>& ids = def.control.ids;
    for (size_t k = 0; k < ids.size(); ++k) {
      if (ids[k] != id) continue;
      // Spinner ids come in pairs: in 10, 11, 12, 13 the id 13 is at position 3 and belongs to
      // entry 1, as does 12. For other controls the position itself is the answer.
      const int entry = def.control.type == ParamControlType::Spinner ? static_cast<int>(k / 2) : static_cast<int>(k);
      return Bound{&def, entry};
    }
  }
  return Bound{};
}
}  // namespace

// Shows the parameter's value at t in its controls (every entry for tabIndex -1).
void IParamMap2::ShowValue(const ParamDef& def, int tabIndex) {
  if (window == nullptr) return;
  const TimeValue t = GetCOREInterface()->GetTime();
  const std::vector<int>& ids = def.control.ids;
  switch (def.control.type) {
    case ParamControlType::Spinner:
      // Testing k + 1 leaves out a last edit id that has no spinner.
      for (size_t k = 0; k + 1 < ids.size(); k += 2) {
        const int entry = static_cast<int>(k / 2);
        if (tabIndex >= 0 && entry != tabIndex) continue;
        ISpinnerControl* spinner = GetISpinner(GetDlgItem(window, ids[k + 1]));
        if (spinner == nullptr) continue;
        // FALSE keeps the spinner from notifying; otherwise showing a value would come back as a
        // change and be written to the block again.
        if (IsFloatType(def.type))
          spinner->SetValue(block->GetFloat(def.id, t, entry), FALSE);
        else
          spinner->SetValue(block->GetInt(def.id, t, entry), FALSE);
        ReleaseISpinner(spinner);
      }
      break;
    case ParamControlType::CheckBox:
      for (size_t k = 0; k < ids.size(); ++k)
        if (tabIndex < 0 || static_cast<int>(k) == tabIndex)
          CheckDlgButton(window, ids[k], block->GetInt(def.id, t, static_cast<int>(k)) ? BST_CHECKED : BST_UNCHECKED);
      break;
    case ParamControlType::RadioButtons: {
      // The buttons share one value, so tabIndex plays no part. A value that matches no position
      // leaves them all unchecked.
      const int value = block->GetInt(def.id, t);
      for (size_t k = 0; k < ids.size(); ++k)
        CheckDlgButton(window, ids[k], static_cast<int>(k) == value ? BST_CHECKED : BST_UNCHECKED);
      break;
    }
    case ParamControlType::ColorSwatch:
    case ParamControlType::NodePickButton:
    case ParamControlType::TexmapButton: ShowButtonValue(def, tabIndex); break;
    default: break;
  }
}

// Links each bound spinner to its edit with the parameter's type and range, and shows every
// bound parameter.
void IParamMap2::BindControls() {
  BindButtons();
  ParamBlockDesc2* desc = block->GetDesc();
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    if (def.map != mapId) continue;
    if (def.control.type == ParamControlType::Spinner) {
      const std::vector<int>& ids = def.control.ids;
      for (size_t k = 0; k + 1 < ids.size(); k += 2) {
        ISpinnerControl* spinner = GetISpinner(GetDlgItem(window, ids[k + 1]));
        if (spinner == nullptr) continue;
        // The edit type and the limits are set before ShowValue below puts the value in, so it is
        // not held to the limits the spinner had before.
        spinner->LinkToEdit(GetDlgItem(window, ids[k]), IsFloatType(def.type) ? EDITTYPE_FLOAT : EDITTYPE_INT);
        if (def.range.isSet)
          spinner->SetLimits(static_cast<float>(def.range.low.x), static_cast<float>(def.range.high.x), FALSE);
        else
          spinner->SetLimits(-1.0e30f, 1.0e30f, FALSE);
        ReleaseISpinner(spinner);
      }
    }
    ShowValue(def, -1);
  }
}

// A user's change through a bound control: one undo step per change, a spinner's drag one
// step from button down to button up. Answers whether the message was such a change.
bool IParamMap2::ControlChanged(UINT message, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const Bound bound = FindBound(block->GetDesc(), mapId, id);
  if (bound.def == nullptr) return false;
  const ParamDef& def = *bound.def;
  const TimeValue t = GetCOREInterface()->GetTime();
  if (message == CC_COLOR_CHANGE) return ButtonChanged(def, bound.entry, message, wParam, lParam);
  switch (message) {
    // The undo step opened here stays open until button up. While dragHold is set, the changes in
    // between join it instead of opening their own.
    case CC_SPINNER_BUTTONDOWN:
      if (def.control.type != ParamControlType::Spinner) return false;
      theHold.Begin();
      dragHold = true;
      return true;
    case CC_SPINNER_BUTTONUP:
      // A button up with no drag under way must not close a step that this map did not open.
      if (!dragHold) return false;
      dragHold = false;
      // A zero high word means the drag was cancelled, and the step is undone instead of kept.
      if (HIWORD(wParam))
        theHold.Accept(kParameterChangeStep);
      else
        theHold.Cancel();
      // Cancelling can bring the old value back, so the spinner is read afresh from the block.
      ShowValue(def, bound.entry);
      return true;
    case CC_SPINNER_CHANGE: {
      if (def.control.type != ParamControlType::Spinner) return false;
      ISpinnerControl* spinner = GetISpinner(reinterpret_cast<HWND>(lParam));
      if (spinner == nullptr) return false;
      // A change outside a drag, such as a number typed into the edit, becomes an undo step of its
      // own.
      const bool ownHold = !dragHold;
      if (ownHold) theHold.Begin();
      if (IsFloatType(def.type))
        block->SetValue(def.id, t, spinner->GetFVal(), bound.entry);
      else
        block->SetValue(def.id, t, spinner->GetIVal(), bound.entry);
      ReleaseISpinner(spinner);
      if (ownHold) theHold.Accept(kParameterChangeStep);
      return true;
    }
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return false;
      if (def.control.type == ParamControlType::CheckBox) {
        theHold.Begin();
        // The new state is read from the box itself, which has already changed when the click
        // arrives.
        block->SetValue(def.id, t, IsDlgButtonChecked(window, id) == BST_CHECKED ? 1 : 0, bound.entry);
        theHold.Accept(kParameterChangeStep);
        return true;
      }
      if (def.control.type == ParamControlType::RadioButtons) {
        theHold.Begin();
        // For radio buttons entry is the value to store, not a table entry: the third button
        // stores 2.
        block->SetValue(def.id, t, bound.entry);
        theHold.Accept(kParameterChangeStep);
        // All the buttons are set again from the block, so they agree with it even if the dialog
        // does not group them.
        ShowValue(def, -1);
        return true;
      }
      return ButtonChanged(def, bound.entry, message, wParam, lParam);
    }
    default: return false;
  }
}

INT_PTR IParamMap2::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The map travels in lParam and is kept in the window for later messages. window must be set
    // before BindControls, which looks up the controls in it.
    SetWindowLongPtr(window, DWLP_USER, lParam);
    auto* opening = reinterpret_cast<IParamMap2*>(lParam);
    opening->window = window;
    opening->BindControls();
  }
  auto* map = reinterpret_cast<IParamMap2*>(GetWindowLongPtr(window, DWLP_USER));
  // Windows sends some messages before WM_INITDIALOG, when no map is stored yet.
  if (map == nullptr) return FALSE;
  // The answer is ignored on purpose of the flow below: the user procedure gets the message
  // whether or not a bound control used it.
  if (message == CC_SPINNER_BUTTONDOWN || message == CC_SPINNER_BUTTONUP || message == CC_SPINNER_CHANGE ||
      message == WM_COMMAND || message == CC_COLOR_CHANGE)
    map->ControlChanged(message, wParam, lParam);
  if (message == WM_DESTROY) {
    // A window destroyed in the middle of a drag will see no button up, so the open step is
    // cancelled here.
    if (map->dragHold) theHold.Cancel();
    map->dragHold = false;
    map->UnbindButtons();
  }
  if (map->proc == nullptr) return FALSE;
  return map->proc->DlgProc(GetCOREInterface()->GetTime(), map, window, message, wParam, lParam);
}

void IParamMap2::SetUserDlgProc(ParamMap2UserDlgProc* userProc) {
  if (userProc == proc) return;
  proc = userProc;
  // The dialog's own WM_INITDIALOG is long past, so the new procedure is sent one to set itself
  // up. Its lParam is 0, unlike the real message's.
  if (proc && window) proc->DlgProc(GetCOREInterface()->GetTime(), this, window, WM_INITDIALOG, 0, 0);
}

ParamBlockDesc2* IParamMap2::GetDesc() const { return block->GetDesc(); }

void IParamMap2::Invalidate() {
  ++fullInvalidations;
  ParamBlockDesc2* desc = block->GetDesc();
  for (int i = 0; i < desc->Count(); ++i)
    if (desc->GetParamDefByIndex(i).map == mapId) ShowValue(desc->GetParamDefByIndex(i), -1);
}

// A negative id shows all the parameters of this map, and tabIndex is then ignored.
void IParamMap2::ShowParam(ParamID id, int tabIndex) {
  ParamBlockDesc2* desc = block->GetDesc();
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    if (def.map == mapId && (id < 0 || def.id == id)) ShowValue(def, id < 0 ? -1 : tabIndex);
  }
}

void IParamMap2::Invalidate(ParamID id, int tabIndex) {
  const ParamDef* def = block->GetDesc()->GetParamDef(id);
  // The description passes an id to all the open maps of the block, so a map skips parameters that
  // belong to another before it counts or records anything.
  if (!def || def->map != mapId) return;
  ++paramInvalidations;
  lastId = id;
  lastTabIndex = tabIndex;
  ShowValue(*def, tabIndex);
}
