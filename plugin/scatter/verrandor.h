#pragma once
// The scatter object: a geometry object without geometry of its own that scatters copies of
// up to 200 source objects over a surface or along a spline. Its settings live in one
// parameter block (reference 0).
#include <memory>

#include "engine/distribution_workers.h"
#include "engine/instance_buffer.h"
#include "engine/scatter_source_entry.h"
#include "engine/verrandor_params.h"
#include "host/box3.h"
#include "host/iparamb2.h"
#include "host/mesh.h"
#include "proxy/scatter_proxy.h"
#include "scatter/verrandor_base_object.h"

class ICurveCtl;
class Texmap;

namespace verrandor {

class BaseListBox;

// The rollouts whose windows the dialog procedures keep while they are open.
enum RolloutWindow {
  kDistributionWindow,
  kBorderBehaviourWindow,
  kAnimationWindow,
  kBaseParamWindow,
  kCameraAdaptationWindow,
  kRegularPatternWindow,
  kRandomPositionWindow,
  kRolloutWindowCount
};

class Verrandor : public VerrandorBaseObject {
 public:
  // The object computes its instances on processorCount workers.
  Verrandor();
  // ... or on the given number of workers (at least 1).
  explicit Verrandor(int workerCount);
  ~Verrandor() override;

  // Host queries.
  Class_ID ClassID() override;
  void GetClassName(MSTR& name) override { name = _M("Verrandor"); }
  void InitNodeName(MSTR& name) override { name = _M("Verrandor_"); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle target) override;
  int NumSubs() override { return 1; }
  Animatable* SubAnim(int i) override;
  MSTR SubAnimName(int i) override;
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int) override { return pblock; }
  IParamBlock2* GetParamBlockByID(BlockID id) override;
  ObjectState Eval(TimeValue) override { return ObjectState(this); }
  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  CreateMouseCallBack* GetCreateMouseCallBack() override;

  void BeginEditParams(IObjParam* ip, ULONG flags, Animatable* prev) override;
  void EndEditParams(IObjParam* ip, ULONG flags, Animatable* next) override;
  RefResult NotifyRefChanged(const Interval& changeInterval, RefTargetHandle target, PartID& partID,
                             RefMessage message) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  Interval ObjectValidity(TimeValue t) override;

  void GetWorldBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetLocalBoundBox(TimeValue t, INode* inode, ViewExp* vpt, Box3& box) override;
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  // The icon, and the preview when it is due (rebuilt first when stale).
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
  // Hit when the icon or the drawn preview meets the region; the hit is logged for the node.
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
              ViewExp* vpt) override;
  // The object has no sub-objects: never a hit.
  int HitTest(TimeValue t, INode* inode, int type, int crossing, int flags, IPoint2* p,
              ViewExp* vpt, ModContext* mc) override;
  // Always the empty render mesh, which the host must not delete: renderers that do not go
  // through the connectors render nothing for the object.
  Mesh* GetRenderMesh(TimeValue t, INode* inode, View& view, BOOL& needDelete) override;

  // VerrandorBaseObject.
  void SetOn(int mode) override;
  bool IsOn() override;
  void AddRenderNodes() override;
  BOOL AddObjects(const INodeTab& nodes) override;
  BOOL AddObject(INode* node) override;
  void ReadAnimSettings() override;

  // Edits of the rows selected in the source list, each one undo step ("Delete Objects",
  // "Edit Objects"); nothing at all when the list has no rows.
  void DeleteSelectedObjects(BaseListBox* list);
  void SetSelectedPercent(float value, BaseListBox* list);
  void SetSelectedMask(Texmap* mask, BaseListBox* list);
  void SetSelectedMaskOn(int value, BaseListBox* list);
  // The mask of the first selected row; null when no row is selected.
  Texmap* GetSelectedMask(BaseListBox* list);
  // Adds every node the object depends on to the host's selection.
  void SelectAllDependences();

  // Make the default curves in the empty entries of Border_Func / Camera_Density_Func.
  void CreateBorderCurves();
  void CreateCameraCurves();

  // "Convert to VerrandorPainter": a new paint object beside this one holds this object's
  // render instances at the current time (less those collisions remove); this one is
  // switched off and the new node selected.
  void ConvertToPainter();

  // The post-load step that brings settings saved by older versions up to date.
  void MigrateLoadedSettings();

  // The preview workers' argument records, made once and reused by every preview computation;
  // null when they could not be allocated (the object then has no preview). The workers run on
  // the engine's worker pool.
  int workerCount = 1;
  std::unique_ptr<PreviewWorkerArgs[]> workerArgs;
  Mesh renderMesh;
  int suspendNotify = 0;
  // Cached by ObjectValidity.
  int cachedIsOn = 0;
  bool previewDirty = true;
  int cachedPreviewMode = 1;
  int cachedReceive = 0;
  int cachedGenerate = 0;
  float cachedPenetration = 0.0f;
  int renderInstanceCount = 0;
  IParamBlock2* pblock = nullptr;
  HWND rolloutWindows[kRolloutWindowCount] = {};
  HWND aboutRollup = nullptr;
  float cachedDummySize = 10.0f;
  float cachedPointBudget = 10.0f;
  int cachedUseWireColor = 0;
  ScatterAnimSettings animSettings;
  ScatterSourceEntry sourceEntries[kMaxSourceObjects];
  // The preview set: previewCount records, null exactly when there are none. The array has
  // room for previewCapacity records; the next preview computation writes into it again.
  RecordArray<PreviewInstance> previewInstances;
  int previewCount = 0;
  int previewCapacity = 0;
  // The render set of the last ComputeRenderInstances (renderInstanceCount records, null when
  // there are none), owned by its caller, who takes it and clears the count when done. The
  // array has renderInstanceCapacity slots; those after the records were never written.
  RecordArray<ScatterProxy> renderInstances;
  int renderInstanceCapacity = 0;
  Box3 previewBox;  // world space; empty without a preview
  int previewComputed = 0;
};

// The host interface of the object whose rollouts are open, or null.
IObjParam* EditingInterface();

}  // namespace verrandor
