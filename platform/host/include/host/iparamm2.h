#pragma once
// Parameter maps: the rollouts of a parameter block while its object is being edited.
//
// A map is a record of one open rollout (map id, dialog, title, rolled up or not, its user
// dialog procedure) that also counts the refreshes its controls were asked for.
// ClassDesc2::BeginEditParams opens the maps of an object's blocks, EndEditParams closes
// them.
//
// Decisions of this host: a map whose dialog is among the resources of its class's module
// (ClassDesc2::HInstance) has a window, made from that template when the map opens, without a
// parent (the host has no command panel window); other maps have none. A map opened for the
// command panel puts its window into the panel's rollup window (rollup_window.h) as a panel
// with the map's title, in the order the maps open, closed when the map is rolled up; its
// rolled-up state is then the panel's. Other maps (the material editor's) show their window.
// The window hands its messages to the user procedure; a procedure newly set while the window
// exists receives WM_INITDIALOG at once. Closing the map removes its panel and destroys the
// window (the procedure gets WM_DESTROY) before the procedure's DeleteThis.
//
// The window binds the controls its parameters declare (ParamDef::control) in both ways:
// when it opens and whenever the map is invalidated, spinners (linked to their edits, with
// the parameter's range as limits; int parameters as integers), check boxes and radio
// buttons show the values at the current time; a user's change through one of them sets the
// parameter at the current time as one undo step "Parameter Change" (a spinner's drag: one
// step from button down to button up). The message then still reaches the user procedure.
//
// Buttons and swatches are bound too, each user change one step "Parameter Change":
// - A texture map button shows the map's name, or "None". A click opens the host's map
//   browser (maps only, with "None"); a choice sets the parameter, a cancel changes nothing.
//   Its drag-and-drop manager takes a dropped texture map and offers the current map as what
//   a drag from it carries.
// - A node pick button is a check button showing the node's name, or "None". A click enters
//   a pick mode of the host (a second click while it is on ends it); a picked node sets the
//   parameter and ends the mode; a right click ends it too. The button is pressed exactly
//   while its mode is on, however the mode ends. Nodes the parameter's nodeFilter accepts may
//   be picked; without a filter, any node with an object other than the block's owner.
//   Closing the map ends its pick mode.
// - A colour swatch shows the colour; a change through it sets the parameter (a choice the
//   user is still making keeps its step open until the final one).
// Undo and redo of a parameter change show the restored values in the open maps.
#include <cstdint>

#include "host/interface.h"
#include "host/interval.h"
#include "host/strings.h"
#include "win/windows.h"

using INT_PTR = intptr_t;
using ParamID = short;
using MapID = short;

class IParamBlock2;
class IParamMap2;
class IRollupWindow;
class ReferenceTarget;
class ParamBlockDesc2;
struct ParamDef;

// Dialog procedure a plug-in adds to one rollout for what the automatic controls cannot do.
class ParamMap2UserDlgProc {
 public:
  virtual ~ParamMap2UserDlgProc() = default;
  virtual INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND window, UINT message,
                          WPARAM wParam, LPARAM lParam) = 0;
  // Called when the map that uses the procedure closes.
  virtual void DeleteThis() = 0;
  virtual void SetThing(ReferenceTarget*) {}
  virtual void Update(TimeValue) {}
  virtual void Update(TimeValue t, Interval&, IParamMap2*) { Update(t); }
};

class IParamMap2 {
 public:
  IParamMap2(IParamBlock2* block, MapID map, int dialogId, const MCHAR* title, bool rolledUp,
             ParamMap2UserDlgProc* proc, IRollupWindow* rollup = nullptr);
  IParamMap2(const IParamMap2&) = delete;
  // The window procedure of the maps' dialogs.
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  IParamMap2& operator=(const IParamMap2&) = delete;
  // Closing the map hands its user procedure DeleteThis.
  ~IParamMap2();

  MapID GetMapID() const { return mapId; }
  IParamBlock2* GetParamBlock() const { return block; }
  ParamBlockDesc2* GetDesc() const;
  int GetDialogID() const { return dialogId; }
  const MCHAR* GetTitle() const { return title; }
  BOOL IsRolledUp() const;
  void SetRolledUp(BOOL up);
  HWND GetHWnd() const { return window; }

  ParamMap2UserDlgProc* GetUserDlgProc() const { return proc; }
  void SetUserDlgProc(ParamMap2UserDlgProc* userProc);

  // Refreshes the controls of every parameter of the map, or of one parameter (all its
  // table entries for tabIndex -1). Ids that no parameter of this map has are ignored.
  void Invalidate();
  void Invalidate(ParamID id, int tabIndex = -1);

  // Host side: shows the current value of a parameter (every one for id -1) in its controls,
  // without counting as a refresh; undo and redo use it.
  void ShowParam(ParamID id, int tabIndex = -1);

  // Host side: the refreshes asked for so far.
  int FullInvalidations() const { return fullInvalidations; }
  int ParamInvalidations() const { return paramInvalidations; }
  ParamID LastInvalidatedID(int* tabIndex = nullptr) const {
    if (tabIndex) *tabIndex = lastTabIndex;
    return lastId;
  }

 private:
  void BindControls();
  void ShowValue(const ParamDef& def, int tabIndex);
  bool ControlChanged(UINT message, WPARAM wParam, LPARAM lParam);
  // The buttons and swatches (param_map_buttons.cpp).
  struct ButtonBindings;
  void BindButtons();
  void UnbindButtons();
  void ShowButtonValue(const ParamDef& def, int tabIndex);
  bool ButtonChanged(const ParamDef& def, int entry, UINT message, WPARAM wParam, LPARAM lParam);
  void SetFromButton(const ParamDef& def, int entry, ReferenceTarget* value);

  IParamBlock2* block;
  MapID mapId;
  int dialogId;
  const MCHAR* title;
  bool rolledUp;
  ParamMap2UserDlgProc* proc;
  IRollupWindow* rollup;  // the rollup window the map's window is a panel of, or null
  HWND window = nullptr;
  bool dragHold = false;  // a spinner drag's or a colour choice's undo hold is open
  ButtonBindings* buttons = nullptr;  // while the window exists
  int fullInvalidations = 0, paramInvalidations = 0;
  ParamID lastId = -1;
  int lastTabIndex = -1;
};
