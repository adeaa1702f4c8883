#pragma once
// Which nodes may become source objects or paint surfaces.
#include "win/windows.h"

class INode;

namespace verrandor {

// Source objects: anything that can become a triangle mesh, mental ray proxies, and nodes
// without an object.
int FilterSourceNode(INode* node);
// Paint surfaces: objects that can become a triangle mesh.
int FilterSurfaceNode(INode* node);

}  // namespace verrandor
