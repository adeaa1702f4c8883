#pragma once
// Command modes: what the mouse does in the viewports while a tool is active. The host's
// standard sub-object modes move, rotate, scale, squash and select the sub-objects of the
// object being edited, through that object's sub-object methods; an object makes them when
// its rollouts open and deletes them when they close.
//
// This host has no viewports that take the mouse yet: a mode is a record of the object and
// the interface it serves.
class BaseObject;
class Interface;
using IObjParam = Interface;

class CommandMode {
 public:
  CommandMode();
  CommandMode(const CommandMode&) = delete;
  CommandMode& operator=(const CommandMode&) = delete;
  virtual ~CommandMode();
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
