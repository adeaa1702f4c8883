#pragma once
// Scene pieces the benchmark programs share: nodes of the host's plane and box primitives.
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"

namespace bench_scene {

// A plane in XY, `size` wide and long, of widthSegments x lengthSegments quads (two triangles
// each).
inline INode* MakePlaneNode(float size, int widthSegments, int lengthSegments) {
  Interface* core = GetCOREInterface();
  auto* plane =
      static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kPlaneObjectClassID));
  IParamBlock2* params = plane->GetParamBlock(0);
  params->SetValue(kPlaneWidth, 0, size);
  params->SetValue(kPlaneLength, 0, size);
  params->SetValue(kPlaneWidthSegments, 0, widthSegments);
  params->SetValue(kPlaneLengthSegments, 0, lengthSegments);
  return core->CreateObjectNode(plane);
}

// A plane in XY, `size` wide and long, of segments x segments quads.
inline INode* MakePlaneNode(float size, int segments) {
  return MakePlaneNode(size, segments, segments);
}

// A box standing on z = 0 (the primitive's default size when size is 0).
inline INode* MakeBoxNode(float size = 0.0f) {
  Interface* core = GetCOREInterface();
  auto* box = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  if (size > 0.0f)
    for (int dimension : {kBoxLength, kBoxWidth, kBoxHeight})
      box->GetParamBlock(0)->SetValue(dimension, 0, size);
  return core->CreateObjectNode(box);
}

}  // namespace bench_scene
