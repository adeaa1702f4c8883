// The edit phase of a paint object: from BeginEditParams to EndEditParams its rollouts are
// open and the standard sub-object command modes serve it.
#include <array>
#include <memory>

#include "host/command_mode.h"
#include "host/sub_object.h"
#include "paint/brush_modes.h"
#include "paint/painter_objects_dlg_proc.h"
#include "paint/painter_params.h"
#include "paint/painter_class_desc.h"
#include "paint/verrandor_painter.h"
#include "plugin_entry.h"
#include "scatter/verrandor_base_dlg_proc.h"

namespace verrandor {

namespace {

// The host interface of the painter being edited; null outside an edit phase.
IObjParam* editingInterface = nullptr;

// The six sub-object command modes of the edit phase, in the order the host's transform modes
// take them: move, rotate, non-uniform scale, uniform scale, squash, select.
std::array<std::unique_ptr<CommandMode>, 6> subObjectModes;

void CreateSubObjectModes(VerrandorPainter* painter, IObjParam* ip) {
  subObjectModes = {std::make_unique<MoveModBoxCMode>(painter, ip),    std::make_unique<RotateModBoxCMode>(painter, ip),
                    std::make_unique<NUScaleModBoxCMode>(painter, ip), std::make_unique<UScaleModBoxCMode>(painter, ip),
                    std::make_unique<SquashModBoxCMode>(painter, ip),  std::make_unique<SelectModBoxCMode>(painter, ip)};
}

void DeleteSubObjectModes() {
  for (auto& mode : subObjectModes) mode.reset();
}

}  // namespace

IObjParam* PainterEditingInterface() { return editingInterface; }

XFormModes PainterSubObjectModes() {
  return XFormModes(subObjectModes[0].get(), subObjectModes[1].get(), subObjectModes[2].get(),
                    subObjectModes[3].get(), subObjectModes[4].get(), subObjectModes[5].get());
}

void VerrandorPainter::BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) {
  editingInterface = ip;
  // The rollout keeps the procedure of the last editing: it must initialise with this painter.
  GetPainterObjectDlgProc()->SetThing(this);
  GetPainterSurfaceDlgProc()->SetThing(this);
  GetVerrandorPainterDesc()->BeginEditParams(ip, this, flags, prev);
  CreateSubObjectModes(this, ip);
  GetVerrandorPainterParamBlockDesc()->SetUserDlgProc(kPainterMapObjects, GetPainterObjectDlgProc());
  GetVerrandorPainterParamBlockDesc()->SetUserDlgProc(kPainterMapSurfaces, GetPainterSurfaceDlgProc());
  aboutRollup = ip != nullptr ? ip->AddRollupPage(ModuleHandle(), MAKEINTRESOURCE(kAboutDialog), VerrandorAboutDlgProc,
                                                  _M("About"), reinterpret_cast<LPARAM>(this), APPENDROLL_CLOSED,
                                                  kAboutCategory)
                              : nullptr;
}

// The modes made by BeginEditParams go with the edit phase; the brush modes leave the host (a
// stroke in progress is discarded).
void VerrandorPainter::EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) {
  if (aboutRollup != nullptr && ip != nullptr) ip->DeleteRollupPage(aboutRollup);
  aboutRollup = nullptr;
  DeleteBrushModes(ip);
  // The Delete key leaves the painter with its rollouts, whatever level they closed at.
  ReleaseDeleteUser();
  subObjectLevel = 0;
  aboutRollup = nullptr;
  DeleteSubObjectModes();
  objectsRollup = nullptr;
  surfacesRollup = nullptr;
  GetVerrandorPainterDesc()->EndEditParams(ip, this, flags, next);
  editingInterface = nullptr;
}

}  // namespace verrandor
