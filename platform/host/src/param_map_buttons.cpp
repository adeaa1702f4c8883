// The buttons and swatches a parameter map binds: texture map buttons (the map browser and
// drag and drop), node pick buttons (a pick mode per button) and colour swatches.
#include <memory>
#include <vector>

#include "host/custcont.h"
#include "host/hold.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/iparamm2.h"
#include "host/object.h"
#include "host/pick_mode.h"
#include "host/texmap.h"
#include "host/viewexp.h"

namespace {
// The name of the undo step of a change made through a bound control.
constexpr const MCHAR* kParameterChangeStep = _M("Parameter Change");
}  // namespace

// What the map's buttons need while its window exists: a pick mode for each node pick button
// and a drag-and-drop manager for each texture map button.
struct IParamMap2::ButtonBindings {
  // The pick mode of one node pick button; it ends with the first node picked.
  class NodePick : public PickModeCallback, public PickNodeCallback {
   public:
    NodePick(IParamMap2& map, const ParamDef& def, int entry, int buttonId)
        : map(map), def(def), entry(entry), buttonId(buttonId) {}
    BOOL HitTest(IObjParam* ip, HWND window, ViewExp*, IPoint2 m, int) override {
      return ip->PickNode(window, m, this) != nullptr ? TRUE : FALSE;
    }
    BOOL Pick(IObjParam*, ViewExp* view) override {
      HitRecord* hit = view->GetClosestHit();
      if (hit != nullptr && hit->nodeRef != nullptr) map.SetFromButton(def, entry, hit->nodeRef);
      return TRUE;
    }
    BOOL RightClick(IObjParam*, ViewExp*) override { return TRUE; }
    void EnterMode(IObjParam*) override { Press(TRUE); }
    void ExitMode(IObjParam*) override { Press(FALSE); }
    PickNodeCallback* GetFilter() override { return this; }
    BOOL Filter(INode* node) override {
      if (node == nullptr) return FALSE;
      if (def.nodeFilter != nullptr) return def.nodeFilter(node) ? TRUE : FALSE;
      // The host's own choice: a node with an object, not the block's owner (which cannot
      // hold its own node).
      Object* object = node->GetObjectRef();
      return object != nullptr && static_cast<ReferenceMaker*>(object) != map.block->GetOwner() ? TRUE : FALSE;
    }
    int ButtonId() const { return buttonId; }

   private:
    void Press(BOOL pressed) {
      if (map.window == nullptr) return;
      if (ICustButton* button = GetICustButton(GetDlgItem(map.window, buttonId))) {
        button->SetCheck(pressed);
        ReleaseICustButton(button);
      }
    }
    IParamMap2& map;
    const ParamDef& def;
    int entry, buttonId;
  };

  // Drag and drop of texture maps on a texture map button.
  class MapDrop : public DADMgr {
   public:
    MapDrop(IParamMap2& map, const ParamDef& def, int entry) : map(map), def(def), entry(entry) {}
    SClass_ID GetDragType(HWND, POINT) override { return TEXMAP_CLASS_ID; }
    BOOL OkToDrop(ReferenceTarget* dropThis, HWND, HWND, POINT, SClass_ID type, BOOL) override {
      return dropThis != nullptr && type == TEXMAP_CLASS_ID && dropThis->SuperClassID() == TEXMAP_CLASS_ID ? TRUE
                                                                                                             : FALSE;
    }
    ReferenceTarget* GetInstance(HWND, POINT, SClass_ID) override {
      return map.block->GetTexmap(def.id, GetCOREInterface()->GetTime(), entry);
    }
    void Drop(ReferenceTarget* dropThis, HWND, POINT, SClass_ID, DADMgr*, BOOL) override {
      if (dropThis == nullptr || dropThis->SuperClassID() != TEXMAP_CLASS_ID) return;
      map.SetFromButton(def, entry, dropThis);
    }

   private:
    IParamMap2& map;
    const ParamDef& def;
    int entry;
  };

  std::vector<std::unique_ptr<NodePick>> picks;
  std::vector<std::pair<HWND, std::unique_ptr<MapDrop>>> drops;
};

void IParamMap2::BindButtons() {
  UnbindButtons();
  buttons = new ButtonBindings;
  ParamBlockDesc2* desc = block->GetDesc();
  for (int i = 0; i < desc->Count(); ++i) {
    const ParamDef& def = desc->GetParamDefByIndex(i);
    if (def.map != mapId) continue;
    const std::vector<int>& ids = def.control.ids;
    for (size_t k = 0; k < ids.size(); ++k) {
      const int entry = static_cast<int>(k);
      if (def.control.type == ParamControlType::NodePickButton) {
        buttons->picks.push_back(std::make_unique<ButtonBindings::NodePick>(*this, def, entry, ids[k]));
        if (ICustButton* button = GetICustButton(GetDlgItem(window, ids[k]))) {
          button->SetType(CBT_CHECK);
          ReleaseICustButton(button);
        }
      } else if (def.control.type == ParamControlType::TexmapButton) {
        if (ICustButton* button = GetICustButton(GetDlgItem(window, ids[k]))) {
          auto drop = std::make_unique<ButtonBindings::MapDrop>(*this, def, entry);
          button->SetDADMgr(drop.get());
          buttons->drops.emplace_back(button->GetHwnd(), std::move(drop));
          ReleaseICustButton(button);
        }
      }
    }
  }
}

// Ends a pick mode of this map's buttons and takes their drag-and-drop managers back.
void IParamMap2::UnbindButtons() {
  if (buttons == nullptr) return;
  Interface* core = GetCOREInterface();
  for (const auto& pick : buttons->picks)
    if (core->GetCurPickMode() == pick.get()) core->ClearPickMode();
  for (const auto& [button, drop] : buttons->drops) {
    ICustButton* custom = GetICustButton(button);
    if (custom == nullptr) continue;
    if (custom->GetDADMgr() == drop.get()) custom->SetDADMgr(nullptr);
    ReleaseICustButton(custom);
  }
  delete buttons;
  buttons = nullptr;
}

void IParamMap2::ShowButtonValue(const ParamDef& def, int tabIndex) {
  const TimeValue t = GetCOREInterface()->GetTime();
  const std::vector<int>& ids = def.control.ids;
  for (size_t k = 0; k < ids.size(); ++k) {
    const int entry = static_cast<int>(k);
    if (tabIndex >= 0 && entry != tabIndex) continue;
    const HWND control = GetDlgItem(window, ids[k]);
    if (def.control.type == ParamControlType::ColorSwatch) {
      if (IColorSwatch* swatch = GetIColorSwatch(control)) {
        swatch->SetColor(block->GetColor(def.id, t, entry), FALSE);
        ReleaseIColorSwatch(swatch);
      }
      continue;
    }
    ICustButton* button = GetICustButton(control);
    if (button == nullptr) continue;
    if (def.control.type == ParamControlType::TexmapButton) {
      Texmap* map = block->GetTexmap(def.id, t, entry);
      button->SetText(map != nullptr ? map->GetName().data() : _M("None"));
    } else {
      INode* node = block->GetINode(def.id, t, entry);
      button->SetText(node != nullptr ? node->GetName() : _M("None"));
    }
    ReleaseICustButton(button);
  }
}

// Sets a node or a texture map from a button as one step and shows it.
void IParamMap2::SetFromButton(const ParamDef& def, int entry, ReferenceTarget* value) {
  const TimeValue t = GetCOREInterface()->GetTime();
  theHold.Begin();
  if (block->SetValue(def.id, t, value, entry))
    theHold.Accept(kParameterChangeStep);
  else
    theHold.Cancel();
  ShowValue(def, entry);
}

bool IParamMap2::ButtonChanged(const ParamDef& def, int entry, UINT message, WPARAM wParam, LPARAM lParam) {
  Interface* core = GetCOREInterface();
  if (message == CC_COLOR_CHANGE) {
    if (def.control.type != ParamControlType::ColorSwatch) return false;
    IColorSwatch* swatch = GetIColorSwatch(reinterpret_cast<HWND>(lParam));
    if (swatch == nullptr) return false;
    const AColor colour = swatch->GetAColor();
    ReleaseIColorSwatch(swatch);
    // A choice still being made keeps the step open until the final one.
    if (!dragHold) theHold.Begin();
    dragHold = true;
    block->SetValue(def.id, core->GetTime(), Color(colour), entry);
    if (HIWORD(wParam)) {
      dragHold = false;
      theHold.Accept(kParameterChangeStep);
    }
    return true;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || buttons == nullptr) return false;
  if (def.control.type == ParamControlType::TexmapButton) {
    BOOL isNew = FALSE, cancelled = FALSE;
    MtlBase* choice = core->DoMaterialBrowseDlg(window, BROWSE_MAPSONLY | BROWSE_INCNONE, isNew, cancelled);
    if (cancelled || (choice != nullptr && choice->SuperClassID() != TEXMAP_CLASS_ID)) return true;
    SetFromButton(def, entry, choice);
    return true;
  }
  if (def.control.type == ParamControlType::NodePickButton) {
    const int id = LOWORD(wParam);
    for (const auto& pick : buttons->picks) {
      if (pick->ButtonId() != id) continue;
      if (core->GetCurPickMode() == pick.get())
        core->ClearPickMode();
      else
        core->SetPickMode(pick.get());
    }
    return true;
  }
  return false;
}
