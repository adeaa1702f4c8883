#include "lists/node_filters.h"

#include "host/inode.h"
#include "host/object.h"
#include "host/triobj.h"
#include "plugin/class_ids.h"

namespace verrandor {

int FilterSourceNode(INode* node) {
  if (node == nullptr) return 0;
  Object* object = node->EvalWorldState(0).obj;
  if (object == nullptr) return 1;
  if (object->ClassID() == MENTALRAY_PROXY_CLASS_ID) return 1;
  return object->CanConvertToType(triObjectClassID) ? 1 : 0;
}

int FilterSurfaceNode(INode* node) {
  if (node == nullptr) return 0;
  Object* object = node->EvalWorldState(0).obj;
  if (object == nullptr) return 0;
  return object->CanConvertToType(triObjectClassID) ? 1 : 0;
}

}  // namespace verrandor
