#pragma once
// Walks below a node of the scene: depth first, each node before its children, the children in
// index order, the start node itself left out. Kept on an explicit stack, so that a hierarchy
// of any depth is walked without deep recursion.
#include <vector>

#include "host/inode.h"

namespace verrandor {

// visit(node) answers whether to walk on into the node's children.
template <class Visit>
void WalkNodesBelow(INode* start, Visit visit) {
  if (start == nullptr) return;
  std::vector<INode*> pending;
  for (int i = start->NumberOfChildren() - 1; i >= 0; --i) pending.push_back(start->GetChildNode(i));
  while (!pending.empty()) {
    INode* node = pending.back();
    pending.pop_back();
    if (node == nullptr || !visit(node)) continue;
    for (int i = node->NumberOfChildren() - 1; i >= 0; --i) pending.push_back(node->GetChildNode(i));
  }
}

}  // namespace verrandor
