#pragma once
// The common base of the scatter and paint objects: every live object is linked into one
// process-wide list, which the render hand-off walks.
#include "host/object.h"
#include "host/pick_mode.h"

class INode;

namespace verrandor {

class VerrandorBaseObject : public GeomObject {
 public:
  // Links the object in at the head of the list of live objects.
  VerrandorBaseObject();
  // Unlinks it.
  ~VerrandorBaseObject() override;

  // Parameter 0 at the host's current time: 0 off, 1 on, 2 the opposite of its value; any
  // other mode changes nothing.
  virtual void SetOn(int mode) = 0;
  virtual bool IsOn() = 0;
  // Asks for a render node per source node.
  virtual void AddRenderNodes() = 0;
  // Adds nodes to the source table, as one undo step.
  virtual BOOL AddObjects(const INodeTab& nodes) = 0;
  virtual BOOL AddObject(INode* node) = 0;
  // Fills the object's animation settings from its parameters.
  virtual void ReadAnimSettings() = 0;

  VerrandorBaseObject* nextObject = nullptr;
  VerrandorBaseObject* prevObject = nullptr;
  // Link of the render list, rebuilt for each render.
  VerrandorBaseObject* nextRendered = nullptr;
};

// The newest live object, or null.
extern VerrandorBaseObject* objectListHead;

}  // namespace verrandor
