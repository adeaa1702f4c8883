/*
 * Keeps the live objects in a doubly linked list that starts at objectListHead, so unlinking one
 * needs no search.
 */
#include "scatter/verrandor_base_object.h"

namespace verrandor {

VerrandorBaseObject* objectListHead = nullptr;

VerrandorBaseObject::VerrandorBaseObject() {
  nextObject = objectListHead;
  if (objectListHead) objectListHead->prevObject = this;
  objectListHead = this;
}

VerrandorBaseObject::~VerrandorBaseObject() {
  // No predecessor means this object is the head.
  if (prevObject)
    prevObject->nextObject = nextObject;
  else
    objectListHead = nextObject;
  if (nextObject) nextObject->prevObject = prevObject;
}

}  // namespace verrandor
