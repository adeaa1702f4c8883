#pragma once
// --collapse: collapses a scatter object's instances into one mesh node, as a user would: the
// object's rollouts are opened and its "Collapse to Single Mesh" button pressed. A warning of a
// large result is answered Yes, the default button.
#include <cstdio>
#include <string>

// Prints the node made, with its face and vertex counts, or that nothing was made; false with
// the reason when there is no such node or its object has no such button.
bool CollapseToSingleMesh(const std::string& objectNode, FILE* out, std::string& error);
