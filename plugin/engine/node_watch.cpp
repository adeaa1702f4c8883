/*
 * Holds two node references and an atomic flag that every message reaching NotifyRefChanged raises
 * and Watch lowers.
 */
#include "engine/node_watch.h"

#include "host/inode.h"

namespace verrandor {

NodeWatch::~NodeWatch() { DeleteAllRefs(); }

void NodeWatch::Watch(INode* first, INode* second) {
  ReplaceReference(0, first);
  ReplaceReference(1, second);
  // Cleared last, so that a message arriving while the references are swapped doesn't mark the new
  // watch as changed.
  changed.store(false);
}

RefTargetHandle NodeWatch::GetReference(int i) { return i >= 0 && i < 2 ? refs[i] : nullptr; }

void NodeWatch::SetReference(int i, RefTargetHandle target) {
  if (i >= 0 && i < 2) refs[i] = target;
}

RefResult NodeWatch::NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) {
  changed.store(true);
  return REF_SUCCEED;
}

}  // namespace verrandor
