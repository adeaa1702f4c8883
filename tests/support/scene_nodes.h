#pragma once
// Scene nodes of the host's primitives for tests: an object placed by a transform, a box and a
// plane with their sizes.
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"

namespace verrandor::test_scene {

// A node of the scene holding object, placed by tm.
inline INode* PlacedNode(Object* object, const Matrix3& tm = Matrix3()) {
  INode* node = GetCOREInterface()->CreateObjectNode(object);
  node->SetNodeTM(0, tm);
  return node;
}

// A box standing on z = 0: width along X, length along Y; no map channels.
inline INode* BoxNode(float width, float length, float height, const Matrix3& tm = Matrix3()) {
  auto* box = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  IParamBlock2* params = box->GetParamBlock(0);
  params->SetValue(kBoxWidth, 0, width);
  params->SetValue(kBoxLength, 0, length);
  params->SetValue(kBoxHeight, 0, height);
  return PlacedNode(box, tm);
}

// A plane in XY facing +Z: width along X, length along Y, segments on both sides, UVs 0..1 in
// channel 1.
inline INode* PlaneNode(float width, float length, int segments = 1, const Matrix3& tm = Matrix3()) {
  auto* plane = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID));
  IParamBlock2* params = plane->GetParamBlock(0);
  params->SetValue(kPlaneWidth, 0, width);
  params->SetValue(kPlaneLength, 0, length);
  params->SetValue(kPlaneWidthSegments, 0, segments);
  params->SetValue(kPlaneLengthSegments, 0, segments);
  return PlacedNode(plane, tm);
}

}  // namespace verrandor::test_scene
