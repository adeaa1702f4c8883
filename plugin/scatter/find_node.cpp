/*
 * Searches the node tree by recursion; the first match ends the search at once, and a null start
 * or object finds nothing.
 */
#include "scatter/find_node.h"

#include "host/inode.h"

namespace verrandor {

INode* FindNodeOfObject(const ReferenceTarget* object, INode* start) {
  if (start == nullptr || object == nullptr) return nullptr;
  if (start->GetObjectRef() == object) return start;
  for (int i = 0; i < start->NumberOfChildren(); ++i)
    if (INode* found = FindNodeOfObject(object, start->GetChildNode(i))) return found;
  return nullptr;
}

}  // namespace verrandor
