#pragma once
// The scatter object's cache of one of its 200 source objects: the node and its evaluated
// object, the offset the instance transforms end with, the object's box, the collision sphere
// of its instances and the surface samples of the Points preview. The engine reads the entries;
// the scatter object refreshes them at every computation (scatter/source_entries.h) and keeps
// them between computations.
#include <cstdint>
#include <memory>

#include "engine/node_watch.h"
#include "host/box3.h"
#include "host/interval.h"
#include "host/matrix3.h"
#include "host/point3.h"

class INode;
class Object;

namespace verrandor {

// A point on a source object's surface, in object space, with the material id of its face.
struct SurfaceSample {
  Point3 point;
  int32_t materialId = 0;
};

// Samples per source entry.
inline constexpr int kSurfaceSampleCount = 100000;

struct ScatterSourceEntry {
  INode* node = nullptr;     // null when the entry is empty or its node has no object
  Object* object = nullptr;  // the node's evaluated object
  Matrix3 offsetTm;          // object transform times the inverse of the unscaled node transform
  double totalArea = 0.0;    // the face-area table's total of the source mesh (twice its area)
  // kSurfaceSampleCount samples, made by the first preview computation after the entry got
  // its node and kept while it has one (null before, and when their allocation failed).
  std::unique_ptr<SurfaceSample[]> surfaceSamples;
  // What the samples were made from. A later preview makes them again only when the node told
  // of a change since, the evaluated object is another one, or its time is outside the
  // object's validity then.
  NodeWatch samplesWatch;
  const Object* sampledObject = nullptr;  // null: the samples are to be made
  Interval sampledValidity;
  Box3 deformBox;  // the object's box at time 0
  Matrix3 boxTm;   // maps the cube from -1 to 1 onto deformBox
  Point3 boxCentre;
  Point3 collisionCentre;  // the instance collision sphere, in object space
  float collisionRadius = 0.0f;
};

}  // namespace verrandor
