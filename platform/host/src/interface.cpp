/*
 * Implements the host's core interface, through which plug-ins reach the scene, the selection,
 * folders, node creation and the renderer. GetCOREInterface builds the single shared object on
 * first use and then registers the host's classes. The interface holds one SceneGraph at a time
 * and passes node and selection calls on to it. Filed steps that may point at scene objects are
 * dropped before those objects are deleted. ResetHost restores starting values in an order that
 * lets plug-in objects go before plug-in code.
 */
#include "host/interface.h"

#include <cstdio>

#include "host/animatable.h"
#include "host/file_resolution.h"
#include "host/gamma.h"
#include "host/hold.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/rollup_window.h"
#include "host/sub_object_driver.h"
#include "host/units.h"
#include "host/interval.h"
#include "host/scene_graph.h"
#include "host/utilityobj.h"
#include "host_classes.h"
#include "shared_images.h"
#include "win/win_testing.h"

Interface::Interface() : scene(new SceneGraph), currentRendererClass(kScanlineRendererClassID) {}

// Deliberately keeps the scene: at process exit its objects may belong to plug-ins whose code
// or class descriptors are already gone. Hosts clear the scene before unloading plug-ins.
Interface::~Interface() = default;

// A folder that was not set reads as an empty string. The pointer refers to the stored string, so
// it must not be kept past a SetDir for the same folder.
const MCHAR* Interface::GetDir(int which) const {
  auto it = dirs.find(which);
  return it == dirs.end() ? _M("") : it->second.c_str();
}

void Interface::SetDir(int which, const std::string& folder) {
  std::string withSeparator = folder;
  // "/maps" becomes "/maps/", while an empty folder stays empty instead of turning into the file
  // system root.
  if (!withSeparator.empty() && withSeparator.back() != '/') withSeparator += '/';
  dirs[which] = HostString(withSeparator);
}

ReferenceTarget* Interface::GetScenePointer() { return scene->ScenePointer(); }

INode* Interface::GetRootNode() { return scene->Root(); }
INode* Interface::GetINodeByHandle(ULONG handle) { return scene->FindByHandle(handle); }
INode* Interface::GetINodeByName(const MCHAR* name) { return scene->FindByName(name); }

void Interface::SelectNode(INode* node, int clearSel) {
  // Both values must be read before the scene changes the selection; AfterSelectionCall receives
  // them as the earlier state.
  const int before = scene->SelectionCount();
  const bool wasSelected = node != nullptr && node->Selected();
  scene->Select(node, clearSel != 0);
  AfterSelectionCall(before, node, wasSelected);
}

void Interface::DeSelectNode(INode* node) {
  const int before = scene->SelectionCount();
  const bool wasSelected = node != nullptr && node->Selected();
  scene->Deselect(node);
  AfterSelectionCall(before, node, wasSelected);
}

void Interface::ClearNodeSelection(BOOL) {
  const int before = scene->SelectionCount();
  scene->ClearSelection();
  AfterSelectionCall(before, nullptr, false);
}
int Interface::GetSelNodeCount() { return scene->SelectionCount(); }
INode* Interface::GetSelNode(int i) { return scene->SelectedNode(i); }

namespace {
host_testing::TransformAxisAnswer transformAxisAnswer;
}  // namespace

void host_testing::SetTransformAxisAnswer(TransformAxisAnswer answer) { transformAxisAnswer = std::move(answer); }

void Interface::GetModContexts(ModContextList& list, INodeTab& nodes) {
  list.clear();
  nodes.clear();
  for (int i = 0; i < scene->SelectionCount(); ++i) {
    nodes.push_back(scene->SelectedNode(i));
    list.push_back(nullptr);
  }
}

Matrix3 Interface::GetTransformAxis(INode* node, int subIndex, BOOL* local) {
  if (local != nullptr) *local = TRUE;
  if (transformAxisAnswer) return transformAxisAnswer(node, subIndex);
  return node != nullptr ? host_testing::SubObjectTransformAxis(node->GetNodeTM(currentTime), subIndex) : Matrix3();
}

namespace {
Matrix3 newNodeTM;  // the transform new nodes start with
}  // namespace

void host_testing::SetNewNodeTM(const Matrix3& tm) { newNodeTM = tm; }

INode* Interface::CreateObjectNode(Object* obj) {
  MSTR base;
  if (obj) obj->InitNodeName(base);
  if (base.empty()) base = _M("Object");
  // The lowest number after the base that no node's name uses ("Box007": 7), written by "%03d"
  // (so "Box1" is not number 1).
  char digits[24];
  // With Box001 and Box003 in use the search stops at 2, giving Box002; from 1000 on the number
  // simply takes more digits.
  for (size_t number = 1;; ++number) {
    std::snprintf(digits, sizeof digits, "%03zu", number);
    if (!scene->HasNodeNamed(base + HostString(digits))) break;
  }
  const MSTR name = base + HostString(digits);
  auto* node = new INode(name.c_str());
  scene->AddNode(node);
  node->SetLocalTM(newNodeTM);  // a child of the root: its world transform
  if (obj) node->SetObjectRef(obj);
  return node;
}

void Interface::DeleteNode(INode* node, BOOL redraw, BOOL) {
  // Refuses a node that the current scene does not find under its own handle, such as one of
  // another scene.
  if (!node || node->IsRootNode() || scene->FindByHandle(node->GetHandle()) != node) return;
  // Steps filed since the node got its object may point at the object (see hold.h).
  if (theHold.StepsFiled() != node->StepsFiledWhenObjectSet()) theHold.DropSteps();
  // A node's destructor deletes its children, so they move up to the parent first. Each
  // AttachChild takes child 0 out of the list, which ends the loop.
  INode* parent = node->GetParentNode();
  while (node->NumberOfChildren() > 0) parent->AttachChild(node->GetChildNode(0), TRUE);
  delete node;
  if (redraw) RedrawViews(currentTime);
}

void* Interface::CreateInstance(SClass_ID superID, Class_ID classID) {
  ClassDesc* desc = dllDir.ClassDir().FindClass(superID, classID);
  return desc ? desc->Create(FALSE) : nullptr;
}

void Interface::RedrawViews(TimeValue t, DWORD, ReferenceTarget*) {
  // Nothing is drawn here: the call is counted and its time remembered.
  ++redrawCount;
  lastRedrawTime = t;
}

float Interface::GetRendImageAspect() const {
  // 640 by 480 gives about 1.333; a height of 0 gives 1 instead of a division by zero.
  return renderHeight > 0 ? static_cast<float>(renderWidth) / static_cast<float>(renderHeight) : 1.0f;
}

void Interface::SetupRendParams(RendParams& rp, ViewExp*, RendType t) {
  rp.rendType = t;
  rp.rendHidden = GetRendHidden();
}

Renderer* Interface::GetCurrentRenderer(bool createRendererIfItDoesntExist) {
  if (currentRenderer == nullptr && createRendererIfItDoesntExist)
    currentRenderer = static_cast<Renderer*>(CreateInstance(RENDERER_CLASS_ID, currentRendererClass));
  return currentRenderer;
}

void Interface::SetCurrentRendererClass(Class_ID id) {
  // Choosing the same class again keeps the existing renderer; another class deletes it, and
  // GetCurrentRenderer makes the new one on demand.
  if (id == currentRendererClass) return;
  if (currentRenderer != nullptr) currentRenderer->DeleteThis();
  currentRenderer = nullptr;
  currentRendererClass = id;
}

void Interface::ResetRenderSettings() {
  // Unlike SetCurrentRendererClass, this deletes the renderer even when its class is already the
  // default, so settings held by the instance go as well.
  if (currentRenderer != nullptr) currentRenderer->DeleteThis();
  currentRenderer = nullptr;
  currentRendererClass = kScanlineRendererClassID;
  renderHidden = false;
}

std::unique_ptr<SceneGraph> Interface::SwapScene(std::unique_ptr<SceneGraph> next) {
  std::unique_ptr<SceneGraph> previous(scene);
  // A null next gives a new empty scene, so scene is not left null; the caller owns the one
  // returned.
  scene = next ? next.release() : new SceneGraph;
  return previous;
}

void Interface::ResetScene() {
  // Every object of the scene goes: so do the steps that may point at them (see hold.h).
  theHold.DropSteps();
  // The empty scene is already in place when the old one is destroyed, so a destructor that asks
  // the interface for the scene finds the new one.
  SwapScene(nullptr).reset();
}

Interface* GetCOREInterface() {
  static Interface core;
  // Registered once the interface exists, since building a class may write to its log.
  static bool hostClassesRegistered = false;
  if (!hostClassesRegistered) {
    // Set before registering, so a class that calls GetCOREInterface while being registered does
    // not start the registration again.
    hostClassesRegistered = true;
    RegisterHostClasses(core.GetDllDir().ClassDir());
  }
  return &core;
}

namespace {
int appID = 0;
}  // namespace

int GetAppID() { return appID; }
void host_testing::SetAppID(int id) { appID = id; }

GammaMgr gammaMgr;

int NumberOfProcessors() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

int GetTicksPerFrame() { return TIME_TICKSPERSEC / 30; }

void host_testing::ResetHost() {
  Interface* core = GetCOREInterface();
  // Closing the utility and ending the modes may run plug-in code, so both come while the plug-ins
  // are still loaded.
  core->CloseUtility();
  ResetUserInterface();
  // Undo records and scene objects may be objects of the plug-ins: they go before the
  // plug-ins unload.
  theHold.ResetAll();
  core->ResetScene();
  core->GetCommandPanelRollup()->Clear();
  ResetAnimateMode();
  core->SetTime(0);
  core->SetRendWidth(640);
  core->SetRendHeight(480);
  core->ResetRenderSettings();
  SetNextNodeHandle(1);
  SetNewNodeTM(Matrix3());
  SetAppID(0);
  SetTransformAxisAnswer(nullptr);
  ResetSubObjectEditing();
  SetHeldImageBytes(kMaxHeldImageBytes);
  gammaMgr = GammaMgr();
  core->GetActiveViewExp().Reset();
  core->RemoveAddedViewports();
  core->GetDllDir().ShutdownAndUnloadAll();
  ClassDirectory& classes = core->GetDllDir().ClassDir();
  while (classes.Count() > 0) classes.RemoveClass(classes[0]);
  // Needed here because GetCOREInterface registers the host classes only once, and the directory
  // has just been emptied.
  RegisterHostClasses(classes);
  ClearNotifications();
  IFileResolutionManager::GetInstance()->ClearSearchFolders();
  SetSystemUnit(UNITS_INCHES, 1.0);
  core->Log()->Clear();
  win_testing::ClearMessageBoxes();
}
