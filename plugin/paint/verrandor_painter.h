#pragma once
// The paint object: a scatter object whose instances are placed by hand with a brush on
// chosen surfaces and kept as an editable list of painted instances, saved with the scene.
// Its settings, source table and surface table live in one parameter block (reference 0).
#include <cstdint>
#include <memory>
#include <span>

#include "host/iparamb2.h"
#include "host/mesh.h"
#include "host/sub_object.h"
#include "paint/painted_instance.h"
#include "paint/painter_source_slot.h"
#include "proxy/scatter_proxy.h"
#include "scatter/verrandor_base_object.h"

namespace verrandor {

class BaseListBox;
class ObjectModifier;
class PainterListBox;
class Verrandor;

inline constexpr int kPainterSlotCount = 200;

class VerrandorPainter : public VerrandorBaseObject {
 public:
  // Builds the parameter block and refreshes the source slots at time 0.
  VerrandorPainter();
  ~VerrandorPainter() override;

  // Host queries. The block is the only reference and sub-anim, whatever index is asked.
  Class_ID ClassID() override;
  void GetClassName(MSTR& name) override { name = _M("VerrandorPainter"); }
  void InitNodeName(MSTR& name) override { name = _M("VerrandorPainter_"); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int) override { return pblock; }
  void SetReference(int, RefTargetHandle target) override;
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int) override { return pblock; }
  MSTR SubAnimName(int) override { return MSTR(_M("VerrandorPainter")); }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int) override { return pblock; }
  IParamBlock2* GetParamBlockByID(BlockID id) override;
  CreateMouseCallBack* GetCreateMouseCallBack() override;
  // Always the empty member mesh, which the host must not delete.
  Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;

  void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
  void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;
  RefResult NotifyRefChanged(const Interval& changeInterval, RefTargetHandle target,
                             PartID& partID, RefMessage message) override;
  // A painter with the same parameters and no painted instances.
  ReferenceTarget* Clone(RemapDir& remap) override;
  // The painted instances, in their chunk.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  // Caches the display values (read at time 0) and refreshes the source slots at t.
  Interval ObjectValidity(TimeValue t) override;

  // The viewports (with the display values of the last ObjectValidity): the icon in the node's
  // transform, the painted instances (as the edit in progress will leave them, while this
  // painter's edit is pending), and in the active view the brush circle while a brush mode is on.
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
  // The node is hit by its icon or any instance drawn; the hit is logged.
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
              ViewExp* vpt) override;
  // Logs a HitPaintObject per instance hit (not hidden, as the flags select; the first only
  // with HIT_ABORTONHIT); answers 0.
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
              ViewExp* vpt, ModContext* mc) override;
  // The icon box (in the node's transform), and, while on, the positions of the instances that
  // are not hidden (as the pending edit leaves them), and the paint surfaces while painting.
  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  // Sub-object level: adds the icon box and every position (hidden ones too) to the box.
  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box, ModContext* mc) override;

  // Sub-object editing: one level, "Objects", whose sub-objects are the painted instances.
  // Selection changes are not undoable; transforms ("Transform"), copies ("Copy") and deletes
  // ("Delete") are undo steps. Selection commands, copies and deletes do nothing while an edit
  // (a stroke or a transform) is pending.
  int NumSubObjTypes() override { return 1; }
  // 0: the "Objects" level; -1: the type of the host's current level when above 0; else null.
  ISubObjType* GetSubObjType(int i) override;
  // Entering a level above 0 registers the Delete key's user for this painter, returning to 0
  // unregisters it; at level 1 the modes are the painter's six sub-object modes.
  void ActivateSubobjSel(int level, XFormModes& modes) override;
  // Sets (or toggles, with invert) the selection of the instance of the hit and of every hit
  // chained after it; hits whose index is outside the array are passed over.
  void SelectSubComponent(HitRecord* hitRec, BOOL selected, BOOL all, BOOL invert = FALSE) override;
  void ClearSelection(int selLevel) override;
  void SelectAll(int selLevel) override;
  void InvertSelection(int selLevel) override;
  // For every selected instance that is not hidden: its position, or its transform.
  void GetSubObjectCenters(SubObjAxisCallback* cb, TimeValue t, INode* node, ModContext* mc) override;
  void GetSubObjectTMs(SubObjAxisCallback* cb, TimeValue t, INode* node, ModContext* mc) override;
  // The transform of the running sub-object transform (the whole change since its start);
  // each instance turns about the axis the host gives for it.
  void Move(TimeValue t, Matrix3& partm, Matrix3& tmAxis, Point3& val, BOOL localOrigin = FALSE) override;
  void Rotate(TimeValue t, Matrix3& partm, Matrix3& tmAxis, Quat& val, BOOL localOrigin = FALSE) override;
  void Scale(TimeValue t, Matrix3& partm, Matrix3& tmAxis, Point3& val, BOOL localOrigin = FALSE) override;
  // With the rollouts open and no edit pending: a pending move record of the selected instances.
  void TransformStart(TimeValue t) override;
  // Commits (files as "Transform") or discards the record this painter's TransformStart made,
  // and no other pending edit.
  void TransformFinish(TimeValue t) override;
  void TransformCancel(TimeValue t) override;
  // Copies the selected instances ("Copy"): the copies selected, the originals not.
  void CloneSelSubComponents(TimeValue t) override;
  // Unregisters the Delete key's user when it serves this painter.
  void ReleaseDeleteUser();
  // The same as the world box, in the node's object space, without the paint surfaces.
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  // The world positions of the instances that are not hidden (only the selected ones with
  // useSel); tm is not applied. Empty while off.
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  // The icon, then the instances; the window's transform is the node's object transform.
  void DrawPainter(ViewExp* vpt, bool lighten);
  // The pending edit when it is an edit of this painter's instances, else null.
  ObjectModifier* OwnPendingModifier() const;

  // VerrandorBaseObject.
  void SetOn(int mode) override;
  bool IsOn() override;
  void AddRenderNodes() override;
  BOOL AddObjects(const INodeTab& nodes) override;
  BOOL AddObject(INode* node) override;
  void ReadAnimSettings() override;

  // Refreshes every slot from the source table at t (narrowing valid): node, object,
  // transforms, box, wire colour, then surface samples and sphere set.
  void RebuildSourceSlots(TimeValue t, Interval& valid);

  // Table edits, each one undo step; the adds answer 1 on success, 0 when nothing changed.
  BOOL AddSurface(INode* node);
  BOOL AddSurfaces(const INodeTab& nodes);
  void DeleteObjects(BaseListBox* list);
  void DeleteSurfaces(BaseListBox* list);
  void SetObjectProbability(float value, BaseListBox* list);
  void SetObjectCollisionRate(float value, BaseListBox* list);

  // Instance operations; each ends with AnnounceInstanceChange. Only the delete is undoable.
  // With rows selected in the list, exactly the instances of their sources become selected;
  // with none, every instance.
  void SelectByList(PainterListBox* list);
  // Hides every instance whose selection equals flag != 0 (1: Hide Selected, 0: Hide
  // Unselected).
  void HideInstances(int flag);
  void UnhideAllInstances();
  void DeleteSelectedInstances();
  // Hands the transform to the pending edit (a sub-object transform in progress).
  void TransformSelectedInstances(const Matrix3& transform);
  // Tells the dependents that the instances changed and redraws the views while edited.
  void AnnounceInstanceChange();
  // The edit in progress on this painter's instances, or null (also while another painter's
  // edit is in progress).
  ObjectModifier* PendingEdit() const;
  // Destroys this painter's edit in progress without applying it; another painter's stays.
  void DiscardPendingEdit();

  // The painted instances the renderers get: those whose slot has a node and that are not
  // hidden.
  int CountRenderableInstances() const;
  // Appends them to records from entry counter on (never past the span's end), advancing the
  // counter; reads the animation settings first. One whose transform (its slot's offsetTm times
  // its own) is not finite is left out and counted, as the scatter objects' instances are.
  void AppendScatterProxies(std::span<ScatterProxy> records, int& counter);
  // Fills this painter from a scatter object's computed render instances (its
  // renderInstances) and one flag per instance, non-zero for those removed by collisions
  // (null: none removed). The instances are made where the records lie, so the scatter object
  // hands its render set's storage over to this painter (its renderInstances are null after).
  void ConvertFromScatter(Verrandor& scatter, const int32_t* removed);
  // Makes one mesh node of every painted instance of a source that can become a mesh.
  void CollapseToMesh();

  // Puts a new instance array in place of the old one.
  void SetInstances(PaintedInstanceArray array, int32_t count);
  // The slot an instance shows, or null for a sourceIndex outside the slots.
  PainterSourceSlot* SlotOf(const PaintedInstance& instance);
  const PainterSourceSlot* SlotOf(const PaintedInstance& instance) const;

  Mesh renderMesh;
  int32_t suspendNotify = 0;
  HWND aboutRollup = nullptr;
  IParamBlock2* pblock = nullptr;
  PainterSourceSlot sourceSlots[kPainterSlotCount];
  int32_t instanceCount = 0;
  PaintedInstanceArray instances;  // instanceCount records, null when none
  ScatterAnimSettings animSettings;
  HWND objectsRollup = nullptr;
  HWND surfacesRollup = nullptr;
  // Display values cached by ObjectValidity.
  float brushRadius = 50.0f;
  int32_t isOn = 1;
  float iconSize = 10.0f;
  float previewPointCount = 10.0f;
  int32_t previewType = 2;
  int32_t subObjectLevel = 0;
  // The record the running sub-object transform made, or null.
  ObjectModifier* transformRecord = nullptr;
};

// The host interface of the painter whose rollouts are open, or null.
IObjParam* PainterEditingInterface();
// The sub-object modes of the open rollouts (all null while none are open).
XFormModes PainterSubObjectModes();

}  // namespace verrandor
