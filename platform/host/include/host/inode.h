#pragma once
// Scene nodes. So far a node is a reference target with a handle and a name.
#include <cstdint>

#include "host/mstr.h"
#include "host/ref.h"

constexpr SClass_ID BASENODE_CLASS_ID = 0x1;

class INode : public ReferenceTarget {
 public:
  // Every node gets a handle of its own, counting up from 1 in this process.
  INode();
  explicit INode(const MCHAR* name);

  ULONG GetHandle() const { return handle; }
  const MCHAR* GetName() const { return name.c_str(); }
  void SetName(const MCHAR* newName) { name = newName ? newName : _M(""); }

  SClass_ID SuperClassID() override { return BASENODE_CLASS_ID; }

 protected:
  // Nodes belong to the scene, not to the objects that reference them.
  bool DeleteWhenUnreferenced() const override { return false; }

 private:
  uint32_t handle;
  MSTR name;
};
