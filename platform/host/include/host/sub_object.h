#pragma once
// Sub-object editing: an object whose rollouts are open in the modify panel may offer levels of
// sub-objects (its parts: vertices, faces, instances...). At a level above 0 the viewports
// select, move, rotate, scale, clone and delete the object's selected sub-objects through the
// sub-object methods of BaseObject (object.h), and the host's transform tools use the command
// modes the object hands over in its ActivateSubobjSel.
//
// How this host runs them (decided here, once; the host side is in sub_object_driver.h):
// - Interface::SetSubObjectLevel calls ActivateSubobjSel of the object edited in the modify
//   panel with the new level and the host's XFormModes, which the object fills. Leaving the
//   modify panel drops the level to 0 without calling the object: an object ends its
//   sub-object work in its EndEditParams.
// - A transform drag: with clone-on-transform, CloneSelSubComponents first; then the host reads
//   the centres and matrices of the selected sub-objects (GetSubObjectCenters,
//   GetSubObjectTMs) for every node of the edit; TransformStart; Move, Rotate or Scale once per
//   mouse step, each with the whole change since the start; TransformFinish on release or
//   TransformCancel on abort.
// - The transform axis (Interface::GetTransformAxis) follows the transform centre the user
//   chose: the pivot (the node's transform), the selection centre (the node's transform moved
//   to the mean of the centres read at the start) or each sub-object's own matrix (the one it
//   reported, by index; a sub-object that reported none takes the pivot). Reported centres and
//   matrices are taken as world space.
// - The Delete key goes to the delete user registered last (Interface::RegisterDeleteUser),
//   whatever the level: a user stays registered until it unregisters itself.
#include "host/matrix3.h"
#include "host/point3.h"
#include "host/mstr.h"
#include "host/strings.h"

class CommandMode;

// A sub-object level as the modify panel lists it: its name and its icon.
class ISubObjType {
 public:
  virtual ~ISubObjType() = default;
  virtual const MCHAR* GetName() = 0;
  virtual const MCHAR* IconFilePrefix() = 0;
  virtual int IconIndex() = 0;
};

// A level with a name (which may be given later) and an icon by file prefix and index.
class GenSubObjType : public ISubObjType {
 public:
  GenSubObjType(const MCHAR* iconFilePrefix, int iconIndex) : prefix(iconFilePrefix), index(iconIndex) {}
  GenSubObjType(const MCHAR* name, const MCHAR* iconFilePrefix, int iconIndex)
      : name(name), prefix(iconFilePrefix), index(iconIndex) {}
  void SetName(const MCHAR* newName) { name = newName; }
  const MCHAR* GetName() override { return name.data(); }
  const MCHAR* IconFilePrefix() override { return prefix.data(); }
  int IconIndex() override { return index; }

 private:
  MSTR name;
  MSTR prefix;
  int index;
};

// The command modes of the host's transform tools at a sub-object level.
class XFormModes {
 public:
  XFormModes() = default;
  XFormModes(CommandMode* move, CommandMode* rotate, CommandMode* scale, CommandMode* uscale, CommandMode* squash,
             CommandMode* select)
      : move(move), rotate(rotate), scale(scale), uscale(uscale), squash(squash), select(select) {}

  CommandMode* move = nullptr;
  CommandMode* rotate = nullptr;
  CommandMode* scale = nullptr;   // non-uniform
  CommandMode* uscale = nullptr;  // uniform
  CommandMode* squash = nullptr;
  CommandMode* select = nullptr;
};

// What an object reports of its selected sub-objects: a centre or a matrix with the
// sub-object's index.
class SubObjAxisCallback {
 public:
  virtual ~SubObjAxisCallback() = default;
  virtual void Center(Point3 c, int id) = 0;
  virtual void TM(Matrix3 tm, int id) = 0;
};

// Something the host tells of an event (the Delete key).
class EventUser {
 public:
  virtual ~EventUser() = default;
  virtual void Notify() = 0;
};
