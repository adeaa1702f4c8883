#pragma once
// The connector's hidden geometry object (connector_object.h): under V-Ray its render-object
// part makes the render node's render instance.
#include "connector_object.h"
#include "vray/vrender_object.h"

namespace lumivane {

class Lumivane : public connector::ConnectorObject, public VRenderObject {
 public:
  Class_ID ClassID() override;
  void* GetInterface(ULONG id) override;
  void ReleaseInterface(ULONG id, void* i) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  void InitNodeName(MSTR& name) override { name = _M("LumivaneConnector_"); }
  Interval ObjectValidity(TimeValue) override { return FOREVER; }

  // Render-object part.
  int init(const ObjectState& os, INode* node, VUtils::VRayCore* vray) override;
  VUtils::VRenderInstance* newRenderInstance(INode* node, VUtils::VRayCore* vray, int renderID) override;
  void deleteRenderInstance(VUtils::VRenderInstance* ri) override;
  void renderBegin(TimeValue t, VUtils::VRayCore* vray) override;
  void frameEnd(VUtils::VRayCore* vray) override;
};

}  // namespace lumivane
