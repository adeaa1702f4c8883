/*
 * Links the objects to render through their own nextRendered fields, so the list allocates
 * nothing. ReadRenderHiddenFlag has to run before RebuildRenderList, because hidden nodes are
 * tested against the flag it stores.
 */
#include "handoff/render_list.h"

#include "host/inode.h"
#include "host/interface.h"
#include "scatter/verrandor_base_object.h"

namespace verrandor {

VerrandorBaseObject* renderListHead = nullptr;
bool renderHiddenObjects = false;

void ReadRenderHiddenFlag() {
  RendParams params;
  GetCOREInterface()->SetupRendParams(params, nullptr);
  renderHiddenObjects = params.rendHidden != FALSE;
}

void AddToRenderList(VerrandorBaseObject* object) {
  if (!object->IsOn()) return;
  for (int i = 0; i < object->NumDependents(); ++i) {
    ReferenceMaker* dependent = object->GetDependent(i);
    if (dependent->SuperClassID() != BASENODE_CLASS_ID) continue;
    auto* node = static_cast<INode*>(dependent);
    if (node->IsHidden() && !renderHiddenObjects) continue;
    object->nextRendered = renderListHead;
    renderListHead = object;
    // One qualifying node is enough: going on could push the object again and link it to itself.
    return;
  }
}

void RebuildRenderList() {
  renderListHead = nullptr;
  for (VerrandorBaseObject* object = objectListHead; object != nullptr; object = object->nextObject)
    AddToRenderList(object);
}

}  // namespace verrandor
