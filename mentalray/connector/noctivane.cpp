/*
 * Connects the scene object to the mental ray geometry shader. The translation interface handed
 * out by GetInterface leads to GetGeomShader, which creates the wrapper, looks up this object's
 * node with FindNodeOfObject and passes the handle to SetShaderParameters. Nothing is cached, so
 * the node is searched for anew at each request.
 */
#include "noctivane.h"

#include <new>
#include <vector>

#include "connector_strings.h"
#include "host/animatable.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/texmap.h"
#include "noctivane_ids.h"
#include "connector_strings.h"

namespace noctivane_connector {

namespace {

constexpr ParamID kNodeIdParam = 0;
constexpr ParamID kTimeParam = 1;

// "Node Id" at time 0, then the two keys of "Time" in animate mode, the user's animate mode
// kept. False when the block lacks one of them.
bool SetShaderParameters(IParamBlock2& block, ULONG nodeHandle) {
  if (!block.SetValue(kNodeIdParam, 0, static_cast<int>(nodeHandle))) return false;
  // Suspending saves the user's mode, and ResumeAnimate restores it even when a key fails. With
  // animate mode off, the second SetValue would replace the first value for all time instead of
  // adding a key.
  SuspendAnimate();
  AnimateOn();
  const bool keyed = block.SetValue(kTimeParam, -kTimeKeyTicks, -kTimeKeyValue) &&
                     block.SetValue(kTimeParam, kTimeKeyTicks, kTimeKeyValue);
  ResumeAnimate();
  return keyed;
}

}  // namespace

Class_ID Noctivane::ClassID() { return NOCTIVANE_CLASS_ID; }

void Noctivane::GetClassName(MSTR& name) {
  const MCHAR* text = connector::GetString(connector::IDS_CLASS_NAME);
  name = text ? text : _M("");
}

MSTR Noctivane::SubAnimName(int) {
  const MCHAR* text = connector::GetString(connector::IDS_PARAMS);
  return text ? MSTR(text) : MSTR();
}

BaseInterface* Noctivane::GetInterface(Interface_ID id) {
  if (id == MR_GEOM_SHADER_TRANSLATION_ID) return static_cast<imrGeomShaderTranslation*>(this);
  return ConnectorObject::GetInterface(id);
}

ReferenceTarget* Noctivane::Clone(RemapDir& remap) {
  // A failed allocation skips BaseClone and gives null.
  auto* clone = new (std::nothrow) Noctivane;
  if (clone) BaseClone(this, clone, remap);
  return clone;
}

Texmap* Noctivane::GetGeomShader() {
  auto* wrapper =
      static_cast<Texmap*>(GetCOREInterface()->CreateInstance(TEXMAP_CLASS_ID, MENTAL_SHADER_WRAPPER_CLASS_ID));
  if (wrapper == nullptr) return nullptr;
  INode* node = FindNodeOfObject(this);
  IParamBlock2* block = wrapper->GetParamBlock(0);
  // Success hands the wrapper to the caller; a missing node, block or parameter falls through to
  // DeleteThis, so no half-set map gets out.
  if (node != nullptr && block != nullptr && SetShaderParameters(*block, node->GetHandle())) return wrapper;
  wrapper->DeleteThis();
  return nullptr;
}

INode* FindNodeOfObject(Object* object) {
  // An explicit stack: a deep hierarchy cannot exhaust the call stack.
  std::vector<INode*> pending{GetCOREInterface()->GetRootNode()};
  while (!pending.empty()) {
    INode* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (node->GetObjectRef() == object) return node;
    // Pushed last to first because the stack pops from its end: children A, B, C go in as C, B, A,
    // and A's whole subtree is visited before B.
    for (int i = node->NumberOfChildren() - 1; i >= 0; --i) pending.push_back(node->GetChildNode(i));
  }
  return nullptr;
}

}  // namespace noctivane_connector
