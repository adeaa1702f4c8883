#pragma once
// Which nodes may become source objects, paint surfaces, splines and cameras of the scatter
// object.
#include "win/windows.h"

class INode;

namespace verrandor {

// Source objects: anything that can become a triangle mesh, mental ray proxies, and nodes
// without an object.
int FilterSourceNode(INode* node);
// Paint surfaces: objects that can become a triangle mesh.
int FilterSurfaceNode(INode* node);
// Splines and cameras (the scatter object's spline and camera pick buttons): nodes whose
// object is a shape, or a camera.
int FilterSplineNode(INode* node);
int FilterCameraNode(INode* node);

}  // namespace verrandor
