/*
 * Connects the scatter object to the host: construction, references, rollouts, change messages,
 * loading, cloning, validity and bounding boxes. Settings live in the parameter block;
 * ObjectValidity copies those needed for drawing and bounds into the cached members, so the box
 * methods depend on its last run. It also marks the preview dirty, leaving the computation itself
 * to others. While rollouts are open, BeginEditParams points the shared dialog procedures at this
 * object, and EndEditParams drops the window handles again.
 */
#include "scatter/verrandor.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/distribution_context.h"
#include "engine/pattern_warnings.h"
#include "engine/prepared_target.h"
#include "engine/processor_count.h"
#include "engine/verrandor_params.h"
#include "handoff/render_nodes.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/save_load.h"
#include "plugin/class_ids.h"
#include "plugin/own_block.h"
#include "plugin/plugin_log.h"
#include "scatter/anim_settings_reader.h"
#include "scatter/object_switch.h"
#include "scatter/source_entries.h"
#include "plugin_entry.h"
#include "scatter/help_pictures.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "scatter/verrandor_rollout_dlg_procs.h"
#include "scatter/verrandor_class_desc.h"

namespace verrandor {

namespace {
// The host interface of the object whose rollouts are open. Only BeginEditParams and
// EndEditParams set it: constructing another object (a clone, a load) leaves it alone.
IObjParam* editingInterface = nullptr;

constexpr float kDeformBoxScale = 1.1f;

class VerrandorPostLoadCallback : public PostLoadCallback {
 public:
  explicit VerrandorPostLoadCallback(Verrandor* object) : object(object) {}
  void proc(ILoad*) override {
    object->MigrateLoadedSettings();
    // Load allocates one callback per loaded object and keeps no pointer to it, so it frees itself
    // after its single run.
    delete this;
  }

 private:
  Verrandor* object;
};

// Takes Node_Mesh or SplineRule from the first selected node: another scatter object's
// choice, a geometric object as the surface, or a shape as the spline.
void SeedTargetFromSelection(IParamBlock2* pblock) {
  Interface* core = GetCOREInterface();
  if (core->GetSelNodeCount() < 1) return;
  INode* node = core->GetSelNode(0);
  if (node == nullptr) return;
  Object* object = node->EvalWorldState(0).obj;
  if (object == nullptr) return;
  // Tested before the plain geometry case, because a scatter object is a geometry object too and
  // would otherwise be taken as the surface itself instead of lending its own targets.
  if (object->ClassID() == VERRANDOR_CLASS_ID && object->SuperClassID() == GEOMOBJECT_CLASS_ID) {
    IParamBlock2* other = object->GetParamBlock(0);
    if (other == nullptr) return;
    pblock->SetValue(kNodeMesh, 0, other->GetINode(kNodeMesh, 0));
    pblock->SetValue(kSplineRule, 0, other->GetINode(kSplineRule, 0));
  } else if (object->SuperClassID() == GEOMOBJECT_CLASS_ID) {
    pblock->SetValue(kNodeMesh, 0, node);
  } else if (object->SuperClassID() == SHAPE_CLASS_ID) {
    pblock->SetValue(kSplineRule, 0, node);
  }
}
}  // namespace

IObjParam* EditingInterface() { return editingInterface; }

Verrandor::Verrandor() : Verrandor(processorCount) {}

// The parameter block must exist before the default curves, the seeding from the selection and the
// source entries, which all work on it. A worker count of 0 or less becomes 1, so the argument
// array has at least one record. If that array cannot be allocated, the error is logged and
// construction goes on.
Verrandor::Verrandor(int workers) : workerCount(std::max(workers, 1)) {
  previewBox.Init();
  GetVerrandorClassDesc()->MakeAutoParamBlocks(this);
  aboutRollup = nullptr;
  CreateBorderCurves();
  CreateCameraCurves();
  previewComputed = 0;
  previewDirty = true;
  workerArgs.reset(new (std::nothrow) PreviewWorkerArgs[workerCount]);
  if (workerArgs == nullptr) LogError(kErrorOutOfMemory);
  if (pblock != nullptr) SeedTargetFromSelection(pblock);
  UpdateSourceEntries(*this, 0);
  previewInstances.reset();
  previewCount = 0;
  suspendNotify = 0;
  // Marks a new object as having the current settings layout, as a reset in the base rollout does.
  if (pblock != nullptr) pblock->SetValue(kUIVersion, 0, kCurrentUIVersion);
}

// The members free the worker arrays, the sample tables and both instance sets; the targets
// kept for this object alone go too.
Verrandor::~Verrandor() {
  // Both calls identify what to forget by the block, so they come before DeleteAllRefs gives up
  // the reference to it.
  ForgetPatternWarning(pblock);
  ForgetKeptTargets(pblock);
  DeleteAllRefs();
}

Class_ID Verrandor::ClassID() { return VERRANDOR_CLASS_ID; }

RefTargetHandle Verrandor::GetReference(int i) { return i == 0 ? pblock : nullptr; }

// A target that IsOwnBlock does not accept is ignored and pblock keeps its value, so the cast is
// reached only after that check.
void Verrandor::SetReference(int i, RefTargetHandle target) {
  if (i == 0 && IsOwnBlock(target, GetVerrandorParamBlockDesc())) pblock = static_cast<IParamBlock2*>(target);
}

Animatable* Verrandor::SubAnim(int i) { return i == 0 ? pblock : nullptr; }

MSTR Verrandor::SubAnimName(int i) { return i == 0 ? MSTR(_M("Base Param")) : MSTR(); }

IParamBlock2* Verrandor::GetParamBlockByID(BlockID id) {
  return pblock != nullptr && pblock->ID() == id ? pblock : nullptr;
}

void Verrandor::BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) {
  editingInterface = ip;
  // The rollouts keep the procedures of the last editing: they must initialise with this
  // object.
  const std::pair<MapID, ParamMap2UserDlgProc*> procedures[] = {
      {kMapBaseParam, GetVerrandorBaseDlgProc()},
      {kMapDistribution, GetVerrandorPatternDlgProc()},
      {kMapRegularPattern, GetVerrandorRegularDlgProc()},
      {kMapRandomPosition, GetVerrandorUnregularDlgProc()},
      {kMapBorderBehaviour, GetVerrandorBorderDlgProc()},
      {kMapCameraAdaptation, GetVerrandorCameraDlgProc()},
      {kMapAnimation, GetVerrandorAniDlgProc()},
      {kMapPreview, GetVerrandorPreviewDlgProc()},
  };
  for (const auto& [map, procedure] : procedures) procedure->SetThing(this);
  GetVerrandorClassDesc()->BeginEditParams(ip, this, flags, prev);
  // Done after the class descriptor's BeginEditParams, which opens the parameter maps these
  // procedures are attached to.
  for (const auto& [map, procedure] : procedures) GetVerrandorParamBlockDesc()->SetUserDlgProc(map, procedure);
  ToggleHelpPictures(*this);
  aboutRollup = ip != nullptr ? ip->AddRollupPage(ModuleHandle(), MAKEINTRESOURCE(kAboutDialog), VerrandorAboutDlgProc,
                                                  _M("About"), reinterpret_cast<LPARAM>(this), APPENDROLL_CLOSED,
                                                  kAboutCategory)
                              : nullptr;
}

// The About page was added by hand in BeginEditParams, so it is removed by hand here; the class
// descriptor closes the others. The window handles are cleared so that NotifyRefChanged and
// ObjectValidity stop updating rollouts that are closing.
void Verrandor::EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) {
  if (aboutRollup != nullptr && ip != nullptr) ip->DeleteRollupPage(aboutRollup);
  aboutRollup = nullptr;
  std::fill(std::begin(rolloutWindows), std::end(rolloutWindows), nullptr);
  GetVerrandorClassDesc()->EndEditParams(ip, this, flags, next);
  editingInterface = nullptr;
}

RefResult Verrandor::NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&,
                                      RefMessage message) {
  // A nonzero suspendNotify silences the whole reaction, including the forgetting of the pattern
  // warning and the redraw of the controls.
  if (suspendNotify) return REF_SUCCEED;
  if (message != REFMSG_CHANGE || target != pblock || pblock == nullptr) return REF_SUCCEED;
  // Changed settings may cure or change what the pattern warned about: it may say it again.
  ForgetPatternWarning(pblock);
  const ParamID id = pblock->LastNotifyParamID();
  const TimeValue t = GetCOREInterface()->GetTime();
  // The test relies on the numeric order of the parameter ids: those from the node list to the
  // mask switch must stay together, since any id placed between them refreshes the source list as
  // well.
  if (id >= kScatterObjectsNodeList && id <= kScatterObjectMaskOn && rolloutWindows[kBaseParamWindow]) {
    VerrandorBaseDlgProc* baseProc = GetVerrandorBaseDlgProc();
    baseProc->UpdateList();
    baseProc->UpdateControls();
  } else if (id == kCameraFarRange) {
    // Keeps near <= far by moving the limit that was not edited. With near at 50, setting far to
    // 30 pulls near down to 30. The notification from that second write finds the two equal and
    // changes nothing, so the exchange ends there.
    const float farRange = pblock->GetFloat(kCameraFarRange, t);
    if (farRange < pblock->GetFloat(kCameraNearRange, t))
      pblock->SetValue(kCameraNearRange, t, farRange);
  } else if (id == kCameraNearRange) {
    const float nearRange = pblock->GetFloat(kCameraNearRange, t);
    if (nearRange > pblock->GetFloat(kCameraFarRange, t))
      pblock->SetValue(kCameraFarRange, t, nearRange);
  }
  // Uses the id read at the top, so the control of the edited parameter is refreshed even after
  // the other range was written.
  GetVerrandorParamBlockDesc()->InvalidateUI(id, -1);
  return REF_SUCCEED;
}

// Writes no data of its own: the settings are in the parameter block, which the host saves as a
// reference.
IOResult Verrandor::Save(ISave*) { return IO_OK; }

IOResult Verrandor::Load(ILoad* iload) {
  previewComputed = 0;
  // Migration waits until the whole scene is loaded, because the parameter block and the nodes it
  // refers to may not be in place yet.
  iload->RegisterPostLoadCallback(new VerrandorPostLoadCallback(this));
  return IO_OK;
}

// The constructor gives the copy a block of its own, perhaps seeded from the current selection;
// replacing reference 0 with the cloned block discards those values. The copy gets the same number
// of workers.
ReferenceTarget* Verrandor::Clone(RemapDir& remap) {
  auto* copy = new Verrandor(workerCount);
  copy->ReplaceReference(0, remap.CloneRef(pblock));
  BaseClone(this, copy, remap);
  return copy;
}

// Starts from FOREVER and lets every timed read narrow the interval to the span in which its value
// holds. Without a block the caches stay as they were and FOREVER is returned.
Interval Verrandor::ObjectValidity(TimeValue t) {
  Interval valid = FOREVER;
  if (pblock == nullptr) return valid;
  // An empty first curve entry leads to the defaults being made here, before the context below
  // reads the settings.
  if (pblock->GetReferenceTarget(kBorderFunc, t, 0) == nullptr) CreateBorderCurves();
  if (pblock->GetReferenceTarget(kCameraDensityFunc, t, 0) == nullptr) CreateCameraCurves();

  int autoUpdate = 1;
  pblock->GetValue(kScatterIsOn, t, cachedIsOn, valid);
  pblock->GetValue(kPreviewMode, t, cachedPreviewMode, valid);
  pblock->GetValue(kDummySize, t, cachedDummySize, valid);
  pblock->GetValue(kPreviewPointCount, t, cachedPointBudget, valid);
  pblock->GetValue(kUseObjectWireColor, t, cachedUseWireColor, valid);
  pblock->GetValue(kCollisionPenetration, t, cachedPenetration, valid);
  pblock->GetValue(kGenerateCollisions, t, cachedGenerate, valid);
  pblock->GetValue(kReceiveCollisions, t, cachedReceive, valid);
  pblock->GetValue(kAutoUpdatePreview, t, autoUpdate, valid);

  // With automatic update off, an existing preview is left alone: previewComputed 1 and autoUpdate
  // 0 skip the block, so previewDirty is not raised. A new or freshly loaded object has
  // previewComputed 0 and goes in regardless, provided it is switched on.
  if ((previewComputed == 0 || autoUpdate) && cachedIsOn) {
    // A preview context is built only for the validity of what it reads (the target, the
    // settings at t, the maps); without its pattern, which reads nothing of the scene's time
    // and could keep the host waiting.
    DistributionContext context;
    BuildDistributionContext(context, pblock, t, 1, valid, PatternBuild::kSkip);
    ReleaseDistributionContext(context);
    // The source objects' own validity narrows the object's. The source entries are left as
    // they are: only a computation refreshes them, together with their samples.
    for (int i = 0; i < kMaxSourceObjects; ++i) {
      INode* node = pblock->GetINode(kScatterObjectsNodeList, 0, i);
      if (node == nullptr) continue;
      if (Object* object = node->EvalWorldState(t).obj) valid &= object->ObjectValidity(t);
    }
    // Only raises the flag; Display rebuilds the stale preview before drawing it.
    previewDirty = true;
  }
  // Open rollouts whose enabled controls depend on settings follow them.
  if (rolloutWindows[kDistributionWindow] != nullptr) UpdateSplineControls(*this, rolloutWindows[kDistributionWindow]);
  if (rolloutWindows[kRegularPatternWindow] != nullptr)
    UpdatePatternControls(*this, rolloutWindows[kRegularPatternWindow]);
  return valid;
}

// The box of the icon alone, with a tenth added as margin: a dummy size of 10 gives -11 to 11 on
// each axis. The size is the one cached by ObjectValidity, not read for the time passed in.
void Verrandor::GetDeformBBox(TimeValue, Box3& box, Matrix3* tm, BOOL) {
  const float s = kDeformBoxScale * cachedDummySize;
  box = Box3(Point3(-s, -s, -s), Point3(s, s, s));
  if (tm != nullptr) box = box * *tm;
}

void Verrandor::GetLocalBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  GetDeformBBox(t, box);
  if (previewBox.IsEmpty() || !cachedIsOn || inode == nullptr) return;
  const Matrix3 worldToObject = Inverse(inode->GetObjectTM(t));
  // The preview box is in world space. All eight corners are transformed, because under a rotation
  // the minimum and maximum corners alone would not enclose the box.
  for (int corner = 0; corner < 8; ++corner) box += previewBox[corner] * worldToObject;
}

// The icon's part is centred on the node's position and takes no account of its rotation or scale.
// The preview box is already in world space, so its two extreme corners are enough to extend the
// result.
void Verrandor::GetWorldBoundBox(TimeValue t, INode* inode, ViewExp*, Box3& box) {
  const float s = kDeformBoxScale * cachedDummySize;
  const Point3 centre = inode != nullptr ? inode->GetObjectTM(t).GetTrans() : Point3();
  box = Box3(centre - Point3(s, s, s), centre + Point3(s, s, s));
  if (previewBox.IsEmpty() || !cachedIsOn) return;
  box += previewBox.Min();
  box += previewBox.Max();
}

Mesh* Verrandor::GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) {
  needDelete = FALSE;
  return &renderMesh;
}

void Verrandor::SetOn(int mode) { SetObjectSwitch(pblock, kScatterIsOn, mode); }

bool Verrandor::IsOn() { return ObjectSwitchIsOn(pblock, kScatterIsOn); }

void Verrandor::ReadAnimSettings() {
  ReadAnimSettingsFrom(pblock,
                       {kAnimationSamples, kAnimationSpeed, kAnimationType, kEnableFractionalFrame,
                        kAnimationOffsetFrom, kAnimationOffsetTo},
                       animSettings);
}

void Verrandor::AddRenderNodes() {
  if (pblock == nullptr) return;
  // Goes through every slot instead of stopping at the first null, so an empty entry does not hide
  // the sources after it.
  for (int i = 0; i < kMaxSourceObjects; ++i)
    if (INode* node = pblock->GetINode(kScatterObjectsNodeList, 0, i)) AddRenderNode(node);
}

}  // namespace verrandor
