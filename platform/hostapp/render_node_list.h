#pragma once
// --list-nodes: the nodes that a render put on layers of their own (the render nodes), with
// their handles, objects and materials.
#include <cstdio>

// Prints every node that is not on the scene's default layer, layer by layer.
void PrintLayeredNodes(std::FILE* out);
