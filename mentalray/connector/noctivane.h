#pragma once
// The connector's hidden geometry object (connector_object.h). Under mental ray the host's
// translator asks it for its geometry shader: a new wrapper map of "VerrandorMental" whose
// "Node Id" is the handle of the object's node and whose "Time" is animated.
#include "connector_object.h"
#include "host/imrshader_translation.h"

class INode;

namespace noctivane_connector {

class Noctivane : public connector::ConnectorObject, public imrGeomShaderTranslation {
 public:
  Class_ID ClassID() override;
  // String 3 and string 4 of the connector's own table (connector_strings.h).
  void GetClassName(MSTR& name) override;
  MSTR SubAnimName(int i) override;
  using ConnectorObject::GetInterface;
  // The geometry-shader translation part for MR_GEOM_SHADER_TRANSLATION_ID.
  BaseInterface* GetInterface(Interface_ID id) override;
  ReferenceTarget* Clone(RemapDir& remap) override;
  void InitNodeName(MSTR& name) override { name = _M("NoctivaneConnector_"); }
  // Valid at t only, so that the translator asks again for every frame.
  Interval ObjectValidity(TimeValue t) override { return Interval(t, t); }

  // A new wrapper map, or null when the host makes none, no node holds the object, or the
  // wrapper lacks "Node Id" or "Time" (the wrapper is then freed). The caller owns the map.
  Texmap* GetGeomShader() override;
  Point3 GetScale() override { return Point3(1.0f, 1.0f, 1.0f); }
};

// The first node holding the object, searched depth first from the scene's root node (a node
// before its children, children in order), or null.
INode* FindNodeOfObject(Object* object);

}  // namespace noctivane_connector
