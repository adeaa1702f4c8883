// The paint object's sub-object level "Objects": every painted instance is a sub-object that
// the viewports select, and the host's transform tools move, rotate, scale, clone and delete.
#include "host/hit_log.h"
#include "host/interface.h"
#include "host/sub_object.h"
#include "paint/copy_modifier.h"
#include "paint/move_modifier.h"
#include "paint/object_modifier.h"
#include "paint/painter_objects_dlg_proc.h"
#include "paint/painter_preview.h"
#include "paint/verrandor_painter.h"

namespace verrandor {

namespace {

// The Delete key's user at the sub-object level: deletes the selected instances of the painter
// it serves.
class PainterEventUser : public EventUser {
 public:
  void Notify() override {
    if (painter == nullptr) return;
    painter->DeleteSelectedInstances();
    painter->AnnounceInstanceChange();
  }
  VerrandorPainter* painter = nullptr;
};

PainterEventUser painterEventUser;

GenSubObjType& ObjectsType() {
  static GenSubObjType type(_M("SubObjectIcons"), 1);
  return type;
}

}  // namespace

ISubObjType* VerrandorPainter::GetSubObjType(int i) {
  if (i == 0) {
    GenSubObjType& type = ObjectsType();
    if (type.GetName()[0] == 0) type.SetName(_M("Objects"));
    return &type;
  }
  if (i == -1) {
    const int level = GetCOREInterface()->GetSubObjectLevel();
    return level > 0 ? GetSubObjType(level - 1) : nullptr;
  }
  return nullptr;
}

void VerrandorPainter::ActivateSubobjSel(int level, XFormModes& modes) {
  if (level != 0 && subObjectLevel == 0) {
    painterEventUser.painter = this;
    GetCOREInterface()->RegisterDeleteUser(&painterEventUser);
  } else if (level == 0 && subObjectLevel != 0) {
    painterEventUser.painter = this;
    GetCOREInterface()->UnRegisterDeleteUser(&painterEventUser);
  }
  subObjectLevel = level;
  if (GetPainterObjectDlgProc()->painter == this) GetPainterObjectDlgProc()->EnableSubObjectButtons(level);
  if (level == 1) modes = PainterSubObjectModes();
}

void VerrandorPainter::ReleaseDeleteUser() {
  if (painterEventUser.painter != this) return;
  GetCOREInterface()->UnRegisterDeleteUser(&painterEventUser);
  painterEventUser.painter = nullptr;
}

void VerrandorPainter::SelectSubComponent(HitRecord* hitRec, BOOL selected, BOOL, BOOL invert) {
  for (HitRecord* hit = hitRec; hit != nullptr; hit = hit->Next()) {
    const auto* data = dynamic_cast<const HitPaintObject*>(hit->hitData.get());
    // The array may have changed since the hit test: an index past its end names nothing.
    if (data == nullptr || data->index < 0 || data->index >= instanceCount) continue;
    PaintedInstance& instance = instances[data->index];
    instance.selected = invert ? !instance.selected : (selected ? 1 : 0);
  }
  AnnounceInstanceChange();
}

void VerrandorPainter::ClearSelection(int) {
  if (pendingModifier != nullptr) return;
  for (int32_t i = 0; i < instanceCount; ++i) instances[i].selected = 0;
  AnnounceInstanceChange();
}

void VerrandorPainter::SelectAll(int) {
  if (pendingModifier != nullptr) return;
  for (int32_t i = 0; i < instanceCount; ++i) instances[i].selected = 1;
  AnnounceInstanceChange();
}

void VerrandorPainter::InvertSelection(int) {
  if (pendingModifier != nullptr) return;
  for (int32_t i = 0; i < instanceCount; ++i) instances[i].selected = instances[i].selected ? 0 : 1;
  AnnounceInstanceChange();
}

void VerrandorPainter::GetSubObjectCenters(SubObjAxisCallback* cb, TimeValue, INode*, ModContext*) {
  for (int32_t i = 0; i < instanceCount; ++i)
    if (instances[i].selected && !instances[i].hidden) cb->Center(instances[i].tm.GetTrans(), i);
}

void VerrandorPainter::GetSubObjectTMs(SubObjAxisCallback* cb, TimeValue, INode*, ModContext*) {
  for (int32_t i = 0; i < instanceCount; ++i)
    if (instances[i].selected && !instances[i].hidden) cb->TM(instances[i].tm, i);
}

// The host's part and axis matrices and its local-origin flag are not used: the axis of every
// instance comes from the host's GetTransformAxis.
void VerrandorPainter::Move(TimeValue, Matrix3&, Matrix3&, Point3& val, BOOL) {
  TransformSelectedInstances(TransMatrix(val));
}

void VerrandorPainter::Rotate(TimeValue, Matrix3&, Matrix3&, Quat& val, BOOL) {
  Matrix3 rotation;
  val.MakeMatrix(rotation);
  TransformSelectedInstances(rotation);
}

void VerrandorPainter::Scale(TimeValue, Matrix3&, Matrix3&, Point3& val, BOOL) {
  TransformSelectedInstances(ScaleMatrix(val));
}

void VerrandorPainter::TransformStart(TimeValue) {
  IObjParam* ip = PainterEditingInterface();
  if (ip == nullptr) return;
  ip->LockAxisTripods(TRUE);
  // A stroke still pending keeps its place: it is not this transform's to replace.
  if (pendingModifier != nullptr) return;
  transformRecord = new MoveModifier(this);
  pendingModifier = transformRecord;
}

void VerrandorPainter::TransformFinish(TimeValue) {
  if (transformRecord != nullptr && pendingModifier == transformRecord) CommitPendingModifier(kTransformStepName);
  transformRecord = nullptr;
  if (IObjParam* ip = PainterEditingInterface()) ip->LockAxisTripods(FALSE);
  AnnounceInstanceChange();
}

void VerrandorPainter::TransformCancel(TimeValue) {
  if (IObjParam* ip = PainterEditingInterface()) ip->LockAxisTripods(FALSE);
  if (transformRecord != nullptr && pendingModifier == transformRecord) DiscardPendingModifier();
  transformRecord = nullptr;
  AnnounceInstanceChange();
}

void VerrandorPainter::CloneSelSubComponents(TimeValue) {
  if (pendingModifier != nullptr) return;
  if (FileImmediateModifier(new CopyModifier(this), kCopyStepName)) AnnounceInstanceChange();
}

}  // namespace verrandor
