#pragma once
// The host's core interface: the one object through which plug-ins reach the host's services.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/dll_dir.h"
#include "host/interval.h"
#include "host/log_sys.h"
#include "host/matrix3.h"
#include "host/renderer.h"
#include "host/strings.h"
#include "host/viewexp.h"

class ClassDesc;
class EventUser;
class CommandMode;
class HitByNameDlgCallback;
class INode;
class IRollupWindow;
class ModContext;
class IUtil;
class Object;
class PickModeCallback;
class PickNodeCallback;
class ReferenceTarget;
class MtlBase;
class SceneGraph;
class UtilityObj;

using INodeTab = std::vector<INode*>;
// The modifier contexts of a sub-object edit, one per node.
using ModContextList = std::vector<ModContext*>;

// Folder ids of Interface::GetDir.
constexpr int APP_MAXROOT_DIR = 20;
constexpr int APP_PLUGCFG_DIR = 24;

// Rollup pages: a page that starts rolled up, and the category of the standard pages.
constexpr DWORD APPENDROLL_CLOSED = 0x1;
constexpr int ROLLUP_CAT_STANDARD = 4000;

// Flags of RedrawViews.
constexpr DWORD REDRAW_BEGIN = 0x1;
constexpr DWORD REDRAW_INTERACTIVE = 0x2;
constexpr DWORD REDRAW_END = 0x4;
constexpr DWORD REDRAW_NORMAL = 0x8;

constexpr DWORD BROWSE_MATSONLY = 1;
constexpr DWORD BROWSE_MAPSONLY = 2;
constexpr DWORD BROWSE_INCNONE = 4;

class Interface {
 public:
  Interface();
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  // The host process ends without deleting its scene: plug-in code may be gone by then.
  ~Interface();

  LogSys* Log() { return &log; }
  // The host's main window, the owner of the host's message boxes. This host has no window
  // of its own: null, the desktop.
  HWND GetMAXHWnd() const { return nullptr; }
  DllDir& GetDllDir() { return dllDir; }

  // The folder of the given id, with a trailing separator ("" when unknown).
  const MCHAR* GetDir(int which) const;

  // The current time of the scene (the time slider), 0 when the host starts.
  TimeValue GetTime() const { return currentTime; }
  void SetTime(TimeValue t, BOOL /*redraw*/ = TRUE) { currentTime = t; }

  // The scene as a reference target; its reference 10 is the scene's layer manager.
  ReferenceTarget* GetScenePointer();

  // The scene's nodes.
  INode* GetRootNode();
  INode* GetINodeByHandle(ULONG handle);
  // The first node with the name, depth first from the root; null for none.
  INode* GetINodeByName(const MCHAR* name);

  // Selection. SelectNode with clearSel empties the selection first; the root node and nodes
  // of no scene are never selected. A change is told to the open utility at once.
  void SelectNode(INode* node, int clearSel = 1);
  void DeSelectNode(INode* node);
  void ClearNodeSelection(BOOL redraw = TRUE);
  int GetSelNodeCount();
  // The i-th selected node in the order of selection; null outside 0 .. count - 1.
  INode* GetSelNode(int i);

  // A new node for the object, a child of the root, named from the object's InitNodeName
  // and the lowest number not used by another node ("Box001"), with an identity transform.
  // The views are not redrawn.
  INode* CreateObjectNode(Object* obj);
  // Deletes a node of the scene; its children go to its parent, keeping their world
  // transforms. The root node is never deleted. With redraw the views are redrawn. Undo
  // steps that may point at the node's object are dropped first (see hold.h).
  void DeleteNode(INode* node, BOOL redraw = TRUE, BOOL overrideSlaves = FALSE);

  // A new object of a class in the class directory (ClassDesc::Create); null when the host
  // has no such class.
  void* CreateInstance(SClass_ID superID, Class_ID classID);

  // Redraws the viewports (headless: counts the requests).
  void RedrawViews(TimeValue t, DWORD vpFlags = REDRAW_NORMAL, ReferenceTarget* change = nullptr);

  // The render output's size in pixels (640 x 480 when the host starts) and its image
  // aspect, width / height (pixels are square).
  int GetRendWidth() const { return renderWidth; }
  int GetRendHeight() const { return renderHeight; }
  float GetRendImageAspect() const;
  // Whether the render settings render hidden objects (off when the host starts).
  BOOL GetRendHidden() const { return renderHidden ? TRUE : FALSE; }
  void SetRendHidden(BOOL onOff) { renderHidden = onOff != FALSE; }
  // Fills a record from the current render settings (see renderer.h); the view is not read.
  void SetupRendParams(RendParams& rp, ViewExp* vpt, RendType t = RENDTYPE_NORMAL);
  // The renderer of the current render settings, made from its class when there is none yet
  // and creation is allowed; null when the class is not in the class directory.
  Renderer* GetCurrentRenderer(bool createRendererIfItDoesntExist = true);

  // The view of the active viewport (see viewexp.h for the view this host has).
  ViewExp& GetActiveViewExp() { return activeView; }
  // The view of the viewport whose window is hWnd (ViewExp::GetHWnd); a window that is no
  // viewport's gives the active view. Each view got is given back with ReleaseViewport.
  ViewExp* GetViewport(HWND hWnd);
  void ReleaseViewport(ViewExp* vpt);

  // Command modes (command_mode.h). SetCommandMode ends the current mode (its ExitMode) and
  // makes the new one current (its EnterMode); setting the current mode again changes
  // nothing, and null goes back to the host's default mode. DeleteMode ends the mode when it
  // is current and goes back to the default mode; a mode that is not current is left alone.
  // The default mode (selection) is the host's own: GetCommandMode answers null while it is
  // current. A command mode and a pick mode are never current together: setting either
  // ends the other.
  void SetCommandMode(CommandMode* mode);
  void DeleteMode(CommandMode* mode);
  CommandMode* GetCommandMode();

  // Pick modes (pick_mode.h). SetPickMode ends the current mode (ExitMode), then enters
  // the new one (EnterMode); ClearPickMode ends the current one at once.
  void SetPickMode(PickModeCallback* mode);
  void ClearPickMode();
  PickModeCallback* GetCurPickMode();
  // The node under the screen point that the filter accepts, or null; it becomes the view's
  // closest hit. See viewexp.h for what lies under a point.
  INode* PickNode(HWND hWnd, IPoint2 pt, PickNodeCallback* filter = nullptr);
  // The select-by-name dialog; TRUE when the user confirmed a choice.
  BOOL DoHitByNameDialog(HitByNameDlgCallback* callback);
  // The material and map browser. flags: BROWSE_MAPSONLY offers maps only, BROWSE_INCNONE
  // adds a "None" entry. Answers the chosen map or material (null for "None"); cancel is set
  // when the user closed the browser without a choice. newMat is set when the choice is a new
  // one (this host's browser offers only the scripted choice, which it counts as existing).
  MtlBase* DoMaterialBrowseDlg(HWND parent, DWORD flags, BOOL& newMat, BOOL& cancel);
  // Sub-object editing. The nodes whose objects a sub-object transform works on (the selected
  // nodes, in the order of selection), each with its modifier context: this host has no
  // modifier stack, so every context is null.
  void GetModContexts(ModContextList& list, INodeTab& nodes);
  // The axis system a sub-object transform turns and scales sub-object `subIndex` of the
  // node's object about. This host answers what host_testing::SetTransformAxisAnswer set;
  // without an answer, the axis of the transform centre the user chose (sub_object.h; the
  // node's transform at the current time for the pivot), the identity for no node.
  // local, when given, is set to TRUE.
  Matrix3 GetTransformAxis(INode* node, int subIndex, BOOL* local = nullptr);
  // The sub-object level of the object edited in the modify panel (0 at object level or with
  // no object); setting it calls that object's ActivateSubobjSel with the host's transform
  // modes (see sub_object.h), and does nothing without an edited object or for the current
  // level.
  int GetSubObjectLevel();
  void SetSubObjectLevel(int level);
  // Users of the Delete key at a sub-object level: the one registered last gets it (Notify).
  // Registering a user again moves it to the end; unregistering one not registered does nothing.
  void RegisterDeleteUser(EventUser* user);
  void UnRegisterDeleteUser(EventUser* user);
  // TRUE keeps the axis tripods of the transform tools where they are while a sub-object
  // transform runs; FALSE lets them follow the selection again.
  void LockAxisTripods(BOOL onOff);
  BOOL AxisTripodsLocked();
  // The font of the host's user interface.
  HFONT GetAppHFont();

  // Rollup pages of the command panel: the dialog of a template among the module's resources,
  // its procedure getting WM_INITDIALOG with param, a panel of the command panel's rollup
  // window with the title (closed for APPENDROLL_CLOSED, placed by its category). This host
  // has no command panel window: a page has no parent. Null when the template is missing.
  HWND AddRollupPage(HINSTANCE hInst, const MCHAR* dlgTemplate, DLGPROC dlgProc, const MCHAR* title,
                     LPARAM param = 0, DWORD flags = 0, int category = ROLLUP_CAT_STANDARD);
  // Destroys a page AddRollupPage made and removes its panel; other windows are left alone.
  void DeleteRollupPage(HWND hRollup);
  // The rollup window of the command panel: the pages of AddRollupPage and the rollouts of
  // the parameter maps of the edited object.
  IRollupWindow* GetCommandPanelRollup();
  // A modeless dialog the host's keyboard shortcuts reach while it has the focus, until
  // UnRegisterDlgWnd (answers 1 when it was registered) or its window is destroyed.
  void RegisterDlgWnd(HWND hDlg);
  int UnRegisterDlgWnd(HWND hDlg);

  // Host side.
  void SetDir(int which, const std::string& folder);
  void SetRendWidth(int width) { renderWidth = width; }
  void SetRendHeight(int height) { renderHeight = height; }
  int RedrawCount() const { return redrawCount; }
  TimeValue LastRedrawTime() const { return lastRedrawTime; }
  SceneGraph& Scene() { return *scene; }
  // Makes `next` the current scene and hands back the one it replaces.
  std::unique_ptr<SceneGraph> SwapScene(std::unique_ptr<SceneGraph> next);
  // Deletes every node and starts an empty scene; the undo and redo steps are dropped first.
  void ResetScene();
  // The class of the current renderer; a change drops the renderer made from the old class.
  void SetCurrentRendererClass(Class_ID id);
  Class_ID CurrentRendererClass() const { return currentRendererClass; }
  // Render settings back to the start: the default renderer, hidden objects not rendered.
  void ResetRenderSettings();
  // The pages AddRollupPage made that still exist, and the registered dialog windows.
  struct RollupPage {
    HWND window;
    std::string title;
    DWORD flags;
    int category;
  };
  const RollupPage* FindRollupPage(HWND window) const;
  const std::vector<RollupPage>& RollupPages() const { return rollupPages; }
  bool IsDlgWndRegistered(HWND window) const;
  // The Utilities panel: opens the utility of the class with that name (closing the open one
  // first); false when the class directory has no utility of that name. CloseUtility calls
  // the open utility's EndEditParams, then its DeleteThis.
  bool OpenUtility(const std::string& className);
  // More viewports: a new view, not active, 640 x 480 with the creation view, that
  // GetViewport finds by its window until ResetHost removes it.
  ViewExp& AddViewport();
  void RemoveAddedViewports();
  // How many views GetViewport gave that were not released yet.
  int HeldViewportCount() const { return heldViewports; }
  void CloseUtility();
  UtilityObj* OpenedUtility() const { return openUtility; }

 private:
  TimeValue currentTime = 0;
  LogSys log;
  DllDir dllDir;
  std::map<int, MSTR> dirs;
  SceneGraph* scene;  // owned; see the destructor
  ViewExp activeView;
  std::vector<std::unique_ptr<ViewExp>> moreViews;
  int heldViewports = 0;
  CommandMode* commandMode = nullptr;
  int redrawCount = 0;
  TimeValue lastRedrawTime = 0;
  int renderWidth = 640, renderHeight = 480;
  bool renderHidden = false;
  Class_ID currentRendererClass;
  Renderer* currentRenderer = nullptr;  // owned
  std::vector<RollupPage> rollupPages;
  std::unique_ptr<IRollupWindow> commandPanelRollup;
  std::vector<HWND> dialogWindows;
  UtilityObj* openUtility = nullptr;
  std::unique_ptr<IUtil> utilityPanel;
  // Tells the open utility when the selection differs from the one before a selection call.
  void AfterSelectionCall(int countBefore, INode* node, bool nodeWasSelected);
};

// The interface handed to an object whose rollouts open.
using IObjParam = Interface;

Interface* GetCOREInterface();

// The id of the host product the plug-ins run in: 0 for this host (host_testing::SetAppID
// plays another product).
int GetAppID();

// The number of processors the host reports (GetSystemInfo), at least 1.
int NumberOfProcessors();
