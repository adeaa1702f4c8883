#pragma once
// "Collapse to Single Mesh" of a scatter object: its render instances at the current time, less
// those collisions remove, become one mesh node, which is then the only selected node.
namespace verrandor {

class Verrandor;

// The scatter object itself is left unchanged; no undo step is recorded. When the user
// declines the warning of a large result, or memory runs out, nothing is made.
void CollapseToSingleMesh(Verrandor& object);

}  // namespace verrandor
