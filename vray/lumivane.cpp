/*
 * Connects the hidden geometry object to V-Ray. The renderer gets the render-object part through
 * GetInterface and then has it make a LumivaneInstance, which does the work of each frame.
 * Starting a render clears the record of reported mesh files, so a file that is still unreadable
 * is logged again.
 */
#include "lumivane.h"

#include <new>

#include "lumivane_ids.h"
#include "lumivane_instance.h"
#include "record_mesh.h"
#include "scatter_proxy_binding.h"

namespace lumivane {

Class_ID Lumivane::ClassID() { return LUMIVANE_CLASS_ID; }

void* Lumivane::GetInterface(ULONG id) {
  // The cast moves the pointer to the second base class. It hands out a part of this object, so
  // ReleaseInterface has nothing to free for this id.
  if (id == VRENDER_OBJECT_INTERFACE_ID) return static_cast<VRenderObject*>(this);
  return GeomObject::GetInterface(id);
}

void Lumivane::ReleaseInterface(ULONG id, void* i) {
  if (id != VRENDER_OBJECT_INTERFACE_ID) GeomObject::ReleaseInterface(id, i);
}

ReferenceTarget* Lumivane::Clone(RemapDir& remap) {
  auto* clone = new (std::nothrow) Lumivane;
  if (clone) BaseClone(this, clone, remap);
  return clone;
}

int Lumivane::init(const ObjectState& os, INode* node, VUtils::VRayCore* vray) {
  VRenderObject::init(os, node, vray);
  return 1;
}

VUtils::VRenderInstance* Lumivane::newRenderInstance(INode* node, VUtils::VRayCore* vray, int renderID) {
  return new (std::nothrow) LumivaneInstance(this, node, vray, renderID);
}

void Lumivane::deleteRenderInstance(VUtils::VRenderInstance* ri) { delete ri; }

void Lumivane::renderBegin(TimeValue t, VUtils::VRayCore* vray) {
  VRenderObject::renderBegin(t, vray);
  ForgetReportedMeshFiles();
}

void Lumivane::frameEnd(VUtils::VRayCore* vray) {
  VRenderObject::frameEnd(vray);
  scatterProxy.freeScatterProxy();
}

}  // namespace lumivane
