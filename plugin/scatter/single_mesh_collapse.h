#pragma once
// "Collapse to Single Mesh", shared by the scatter object and the paint object: copies of up
// to 200 source objects, each at the world transforms of its instances, become one mesh in one
// new node, with the map channels carried over and the sources' materials gathered into one
// Multi/Sub-Object material.
#include <array>
#include <vector>

#include "host/interval.h"
#include "host/matrix3.h"

class INode;
class Mtl;
class Object;

namespace verrandor {

inline constexpr int kCollapseSourceCount = 200;

// One source of a collapse.
struct CollapseSource {
  Object* object = nullptr;      // the source's object; null: the source takes no part
  Mtl* material = nullptr;       // the material of the source's node
  std::vector<Matrix3> copies;   // the world transform of each copy, in the order they go in
};
using CollapseSources = std::array<CollapseSource, kCollapseSourceCount>;

// Converts every source's object to a mesh at t (sources that cannot convert take no part),
// counts the result, asks the user first when it has more than 100000 faces or vertices, and
// makes it: the copies source by source in index order, each source's faces pointing at the
// gathered materials (gathered even for a source without copies). The node has an identity
// transform at t and, when any material was gathered, a new Multi/Sub-Object material.
// Answers the node, or null when the user said No, when the result is larger than one mesh
// holds (logged, error 6) or memory ran out (error 6); the scene is then unchanged.
INode* CollapseIntoOneNode(const CollapseSources& sources, TimeValue t);

}  // namespace verrandor
