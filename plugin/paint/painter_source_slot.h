#pragma once
// The paint object's cache of one of its 200 source objects: slot i mirrors entry i of the
// source table as it was at the last refresh (node, evaluated object, transforms, box, wire
// colour), with the source's surface samples and collision sphere set.
#include <memory>

#include "engine/scatter_source_entry.h"
#include "host/box3.h"
#include "host/matrix3.h"
#include "paint/sphere_set.h"

class INode;
class Object;

namespace verrandor {

struct PainterSourceSlot {
  INode* node = nullptr;     // null when the entry is empty or its node has no object
  Object* object = nullptr;  // the node's evaluated object
  // The node's object transform times the inverse of its unscaled node transform: the
  // source's pivot offset and node scale. An instance's full transform is offsetTm * its tm.
  Matrix3 offsetTm;
  double totalArea = 0.0;  // the face-area table's total of the source mesh (twice its area)
  // kSurfaceSampleCount samples, present exactly while the slot has a node (unless their
  // allocation failed).
  std::unique_ptr<SurfaceSample[]> surfaceSamples;
  SphereSet sphereSet;
  float wireColor[3] = {};  // the node's wire colour, red, green, blue in 0..1
  Box3 box;                 // the object's deformation box, object space
  Matrix3 boxTm;            // maps the cube from -1 to 1 onto box
  Point3 boxCentre;
};

}  // namespace verrandor
