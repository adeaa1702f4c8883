#pragma once
// Command modes: what the mouse does in the viewports while a tool is active. A plug-in makes
// its mode current with Interface::SetCommandMode; from then on the host hands the mouse
// events of the viewports to the mode's MouseCallBack (see mouse_callback.h and, for how a
// drag becomes calls, mouse_driver.h) until another mode is set or the mode is deleted
// (Interface::DeleteMode), when the host calls its ExitMode.
//
// The host's standard sub-object modes move, rotate, scale, squash and select the
// sub-objects of the object being edited, through that object's sub-object methods; an
// object makes them when its rollouts open and deletes them when they close. They are
// records of the object and the interface they serve: this host never makes them current.
#include "win/windows.h"

class BaseObject;
class Interface;
class MouseCallBack;
using IObjParam = Interface;

// Classes of command modes (CommandMode::Class). A mode of the pick class is one in which
// clicks choose things in the viewports.
constexpr int PICK_COMMAND = 17;

// What the host draws in the foreground while a mode is current (CommandMode::ChangeFGProc).
// This host draws no foreground of its own: the answer only names the choice.
class ChangeForegroundCallback {
 public:
  virtual ~ChangeForegroundCallback() = default;
};
// The selected nodes in the foreground.
extern ChangeForegroundCallback* const CHANGE_FG_SELECTED;

class CommandMode {
 public:
  CommandMode();
  CommandMode(const CommandMode&) = delete;
  CommandMode& operator=(const CommandMode&) = delete;
  virtual ~CommandMode();

  // The mode's class (such as PICK_COMMAND), its super class and its id.
  virtual int Class() { return 0; }
  virtual int SuperClass() { return 0; }
  virtual int ID() { return 0; }
  // The callback that gets the mouse events, and in numPoints how many points one
  // interaction takes (a press and a release are two). Null: the mouse does nothing.
  virtual MouseCallBack* MouseProc(int* numPoints) {
    (void)numPoints;
    return nullptr;
  }
  // What is drawn in the foreground while the mode is current, and whether a change of the
  // foreground is asked for when the mode becomes current.
  virtual ChangeForegroundCallback* ChangeFGProc() { return nullptr; }
  virtual BOOL ChangeFG(CommandMode* oldMode) {
    (void)oldMode;
    return FALSE;
  }
  // The mode becomes current, and stops being current.
  virtual void EnterMode() {}
  virtual void ExitMode() {}
};

// The common part of the standard sub-object modes.
class SubObjectCommandMode : public CommandMode {
 public:
  SubObjectCommandMode(BaseObject* object, IObjParam* ip) : object(object), ip(ip) {}
  BaseObject* GetObject() const { return object; }
  IObjParam* GetInterface() const { return ip; }

 private:
  BaseObject* object;
  IObjParam* ip;
};

class MoveModBoxCMode : public SubObjectCommandMode {
  using SubObjectCommandMode::SubObjectCommandMode;
};
class RotateModBoxCMode : public SubObjectCommandMode {
  using SubObjectCommandMode::SubObjectCommandMode;
};
class UScaleModBoxCMode : public SubObjectCommandMode {
  using SubObjectCommandMode::SubObjectCommandMode;
};
class NUScaleModBoxCMode : public SubObjectCommandMode {
  using SubObjectCommandMode::SubObjectCommandMode;
};
class SquashModBoxCMode : public SubObjectCommandMode {
  using SubObjectCommandMode::SubObjectCommandMode;
};
class SelectModBoxCMode : public SubObjectCommandMode {
  using SubObjectCommandMode::SubObjectCommandMode;
};
