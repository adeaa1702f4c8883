/*
 * Decides with 1 or 0 whether a node qualifies for a role, judging the object that its evaluation
 * at time 0 yields rather than the node itself. A null node is refused in every role.
 */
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
  // Tested before the conversion, so a proxy is accepted whatever CanConvertToType would answer.
  if (object->ClassID() == MENTALRAY_PROXY_CLASS_ID) return 1;
  return object->CanConvertToType(triObjectClassID) ? 1 : 0;
}

int FilterSurfaceNode(INode* node) {
  if (node == nullptr) return 0;
  Object* object = node->EvalWorldState(0).obj;
  // Unlike a source, a surface needs an object.
  if (object == nullptr) return 0;
  return object->CanConvertToType(triObjectClassID) ? 1 : 0;
}

namespace {
int ObjectOfSuperClass(INode* node, SClass_ID superClass) {
  if (node == nullptr) return 0;
  Object* object = node->EvalWorldState(0).obj;
  return object != nullptr && object->SuperClassID() == superClass ? 1 : 0;
}
}  // namespace

int FilterSplineNode(INode* node) { return ObjectOfSuperClass(node, SHAPE_CLASS_ID); }

int FilterCameraNode(INode* node) { return ObjectOfSuperClass(node, CAMERA_CLASS_ID); }

}  // namespace verrandor
