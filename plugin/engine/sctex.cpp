#include "engine/sctex.h"

#include "host/inode.h"

namespace verrandor {

SCTex::SCTex(INode* node, TimeValue t) : time(t), targetNode(node) {
  // The shade context base starts as the engine needs it: mode 0, maps on and filtered, no
  // shadow, front face, material 0, no lights, ray level 0, an empty shade output.
  if (node != nullptr) objectTm = node->GetObjectTM(t);
  objectTmInverse = Inverse(objectTm);
  objectTmNoTrans = objectTm;
  objectTmNoTrans.NoTrans();
  objectTmInverseNoTrans = objectTmInverse;
  objectTmInverseNoTrans.NoTrans();
}

Object* SCTex::GetEvalObject() {
  return targetNode != nullptr ? targetNode->GetObjectRef() : nullptr;
}

void SCTex::ObjectBox(Point3& min, Point3& max) {
  min = Point3();
  max = Point3(boxSize, boxSize, boxSize);
}

Point3 SCTex::PointTo(const Point3& p, RefFrame to) {
  switch (to) {
    case REF_CAMERA:
    case REF_WORLD: return p;
    case REF_OBJECT: return p * objectTmInverse;
  }
  return Point3();
}

Point3 SCTex::PointFrom(const Point3& p, RefFrame from) {
  switch (from) {
    case REF_CAMERA:
    case REF_WORLD: return p;
    case REF_OBJECT: return p * objectTm;
  }
  return Point3();
}

Point3 SCTex::VectorTo(const Point3& v, RefFrame to) {
  switch (to) {
    case REF_CAMERA:
    case REF_WORLD: return v;
    case REF_OBJECT: return v * objectTmInverseNoTrans;
  }
  return Point3();
}

Point3 SCTex::VectorFrom(const Point3& v, RefFrame from) {
  switch (from) {
    case REF_CAMERA:
    case REF_WORLD: return v;
    case REF_OBJECT: return v * objectTmNoTrans;
  }
  return Point3();
}

}  // namespace verrandor
