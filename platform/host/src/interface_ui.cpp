// The host's user-interface services for plug-ins: pick modes, command modes, viewports, the
// select-by-name dialog and the interface font; and the host-side hooks that play the user's
// clicks and choices.
#include <algorithm>
#include <optional>
#include <utility>

#include "host/command_mode.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/object.h"
#include "host/pick_mode.h"
#include "host/scene_graph.h"

namespace {
// The cell height of the interface font, in pixels: rows of the plug-ins' lists are 15
// pixels high.
constexpr int kAppFontHeight = 12;

// Starting a pick mode ends the command mode, and starting a command mode ends the pick mode.
PickModeCallback* currentPickMode = nullptr;
// No value means the user cancels; a choice serves one dialog and is then gone.
std::optional<std::vector<std::string>> scriptedChoice;
host_testing::HitByNameRecord lastDialog;
// The next map browser's answer: a choice (null meaning "None"), or none at all (cancelled).
std::optional<MtlBase*> browseChoice;
DWORD lastBrowseFlags = 0;

// Whether the world point under the screen point lies inside the node's box, and how high
// the box reaches.
bool Covers(INode* node, TimeValue t, ViewExp& view, const Point3& point, float& top) {
  Object* object = node->EvalWorldState(t).obj;
  if (object == nullptr) return false;
  Box3 box;
  object->GetWorldBoundBox(t, node, &view, box);
  // Points on the edge count as inside, and the height of the point plays no part.
  if (box.IsEmpty() || point.x < box.Min().x || point.x > box.Max().x || point.y < box.Min().y ||
      point.y > box.Max().y)
    return false;
  top = box.Max().z;
  return true;
}
}  // namespace

void Interface::SetPickMode(PickModeCallback* mode) {
  // Runs even when mode is the current one, which then exits and enters again.
  ClearPickMode();
  if (mode == nullptr) return;
  SetCommandMode(nullptr);
  // Set before EnterMode, so the mode already finds itself current there.
  currentPickMode = mode;
  mode->EnterMode(this);
}

void Interface::ClearPickMode() {
  // Cleared before ExitMode is called: a mode that calls ClearPickMode while ending finds nothing
  // current and is not ended twice.
  PickModeCallback* ending = std::exchange(currentPickMode, nullptr);
  if (ending != nullptr) ending->ExitMode(this);
}

PickModeCallback* Interface::GetCurPickMode() { return currentPickMode; }

void Interface::SetCommandMode(CommandMode* mode) {
  if (mode == commandMode) return;
  if (mode != nullptr) ClearPickMode();
  // The mode that ends is no longer current while it ends.
  if (CommandMode* ending = std::exchange(commandMode, nullptr)) ending->ExitMode();
  commandMode = mode;
  if (mode != nullptr) mode->EnterMode();
}

void Interface::DeleteMode(CommandMode* mode) {
  if (mode == nullptr || mode != commandMode) return;
  commandMode = nullptr;
  mode->ExitMode();
}

CommandMode* Interface::GetCommandMode() { return commandMode; }

ViewExp* Interface::GetViewport(HWND hWnd) {
  // A window that no added viewport has falls back to the active view, so the result is not null.
  // Each call counts as one held viewport until ReleaseViewport.
  ViewExp* found = &activeView;
  for (const auto& view : moreViews)
    if (view->GetHWnd() == hWnd) found = view.get();
  ++heldViewports;
  return found;
}

void Interface::ReleaseViewport(ViewExp* vpt) {
  if (vpt != nullptr && heldViewports > 0) --heldViewports;
}

ViewExp& Interface::AddViewport() {
  // The list holds pointers, so the returned reference stays valid when more viewports are added,
  // until RemoveAddedViewports.
  moreViews.push_back(std::make_unique<ViewExp>());
  moreViews.back()->SetActive(false);
  return *moreViews.back();
}

void Interface::RemoveAddedViewports() { moreViews.clear(); }

INode* Interface::PickNode(HWND, IPoint2 pt, PickNodeCallback* filter) {
  ViewExp& view = GetActiveViewExp();
  IPoint2 snapped;
  const Point3 point = view.SnapPoint(pt, snapped);
  INode* closest = nullptr;
  float closestTop = 0.0f;
  scene->ForEachNode([&](INode* node) {
    float top = 0.0f;
    if (node->IsHidden() || !Covers(node, GetTime(), view, point, top)) return;
    // Keeps the node whose box reaches highest; on a tie the first one met stays. With tops of 10,
    // 25 and 25 the second node wins. The filter comes after this test, so it is asked only about
    // nodes that would take the lead.
    if (closest != nullptr && top <= closestTop) return;
    if (filter != nullptr && !filter->Filter(node)) return;
    closest = node;
    closestTop = top;
  });
  view.SetClosestHit(closest);
  return closest;
}

BOOL Interface::DoHitByNameDialog(HitByNameDlgCallback* callback) {
  lastDialog = host_testing::HitByNameRecord{};
  if (callback != nullptr) {
    lastDialog.title = Utf8String(callback->dialogTitle());
    lastDialog.buttonText = Utf8String(callback->buttonText());
  }
  INodeTab offered;
  scene->ForEachNode([&](INode* node) {
    if (node->IsHidden() && !(callback && callback->showHiddenAndFrozen())) return;
    if (callback && callback->useFilter() && !callback->filter(node)) return;
    offered.push_back(node);
    lastDialog.offered.push_back(Utf8String(node->GetName()));
    const bool preselected =
        callback && callback->doCustomHilite() ? callback->doHilite(node) != 0 : node->Selected() != 0;
    if (preselected) lastDialog.preselected.push_back(Utf8String(node->GetName()));
  });
  // The user's choice, in the order of the list; no choice scripted is a cancel.
  if (!scriptedChoice) return FALSE;
  const std::vector<std::string> names = *std::exchange(scriptedChoice, std::nullopt);
  // Matching goes through the offered nodes, so names that were not offered are ignored and all
  // offered nodes sharing a chosen name are taken.
  INodeTab chosen;
  for (INode* node : offered)
    if (std::find(names.begin(), names.end(), node->GetName()) != names.end()) chosen.push_back(node);
  // Single selection keeps the first match in list order, not in the order of the scripted names.
  if (callback && callback->singleSelect() && chosen.size() > 1)
    chosen.erase(chosen.begin() + 1, chosen.end());
  // With useProc the callback receives the nodes and the selection is not changed here; otherwise
  // they replace the selection, and an empty choice clears it.
  if (callback && callback->useProc()) {
    callback->proc(chosen);
  } else {
    ClearNodeSelection();
    for (INode* node : chosen) SelectNode(node, 0);
  }
  return TRUE;
}

HFONT Interface::GetAppHFont() {
  // Made once and shared by later calls, so a caller must not delete it.
  static const HFONT font = CreateFont(kAppFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                                       "MS Sans Serif");
  return font;
}

bool host_testing::ClickViewport(IPoint2 point) {
  Interface* core = GetCOREInterface();
  PickModeCallback* mode = core->GetCurPickMode();
  if (mode == nullptr) return false;
  ViewExp& view = core->GetActiveViewExp();
  // Removes the hit of an earlier click, so Pick does not read a stale one.
  view.SetClosestHit(nullptr);
  if (!mode->HitTest(core, nullptr, &view, point, 0)) return false;
  // Pick may itself start another mode; the comparison keeps that new mode from being ended in
  // place of the old one.
  if (mode->Pick(core, &view) && core->GetCurPickMode() == mode) core->ClearPickMode();
  return true;
}

void host_testing::RightClickViewport() {
  Interface* core = GetCOREInterface();
  PickModeCallback* mode = core->GetCurPickMode();
  if (mode != nullptr && mode->RightClick(core, &core->GetActiveViewExp()) &&
      core->GetCurPickMode() == mode)
    core->ClearPickMode();
}

void host_testing::SetHitByNameChoice(std::vector<std::string> names) { scriptedChoice = std::move(names); }

const host_testing::HitByNameRecord& host_testing::LastHitByNameDialog() { return lastDialog; }

void host_testing::ResetUserInterface() {
  // Ends the modes through their own exit calls, so ResetHost has to come here before it unloads
  // the plug-ins.
  GetCOREInterface()->ClearPickMode();
  GetCOREInterface()->SetCommandMode(nullptr);
  scriptedChoice.reset();
  lastDialog = HitByNameRecord{};
  browseChoice.reset();
}

MtlBase* Interface::DoMaterialBrowseDlg(HWND, DWORD flags, BOOL& newMat, BOOL& cancel) {
  lastBrowseFlags = flags;
  newMat = FALSE;
  const std::optional<MtlBase*> choice = std::exchange(browseChoice, std::nullopt);
  // "None" can only be chosen when the browser offers it.
  cancel = !choice.has_value() || (*choice == nullptr && !(flags & BROWSE_INCNONE)) ? TRUE : FALSE;
  // Null stands for both a cancel and a choice of "None", so the caller has to look at cancel to
  // tell them apart.
  return cancel ? nullptr : *choice;
}

// Passing null chooses "None", unlike CancelMaterialBrowse, which leaves no choice at all.
void host_testing::SetMaterialBrowseChoice(MtlBase* choice) { browseChoice = choice; }
void host_testing::CancelMaterialBrowse() { browseChoice.reset(); }
DWORD host_testing::LastMaterialBrowseFlags() { return lastBrowseFlags; }
