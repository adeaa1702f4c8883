/*
 * Keeps both ends of a reference in step: the targets a maker holds, and each target's list of
 * makers that depend on it. ReplaceReference records a change on both sides and passes the pointer
 * to the maker's own storage through SetReference. A maker stands once in a target's list however
 * many slots hold that target, so it leaves the list with its last slot. Changes travel from a
 * target through NotifyDependents to its makers and on through makers that are targets too.
 */
#include "host/ref.h"

#include <algorithm>
#include <unordered_set>

// ReferenceMaker

ReferenceMaker::~ReferenceMaker() {
  for (ReferenceTarget*& target : held) {
    ReferenceTarget* released = target;
    // The slot is emptied before the search, so a target held in slots 0 and 2 is released at slot
    // 2 and not twice.
    target = nullptr;
    if (released && !HoldsReferenceTo(released)) {
      released->RemoveDependent(this);
      released->DeleteIfUnreferenced();
    }
  }
}

bool ReferenceMaker::HoldsReferenceTo(const ReferenceTarget* target) const {
  return std::find(held.begin(), held.end(), target) != held.end();
}

RefResult ReferenceMaker::ReplaceReference(int which, RefTargetHandle newTarget, BOOL deleteOld) {
  if (which < 0 || which >= NumRefs()) return REF_FAIL;
  // held grows on demand because NumRefs may rise after construction; new slots start as null.
  if (held.size() <= static_cast<size_t>(which)) held.resize(which + 1, nullptr);
  ReferenceTarget* old = held[which];
  if (old == newTarget) {
    SetReference(which, newTarget);
    return REF_SUCCEED;
  }
  // Only a target can be referenced, so only a target can close a loop.
  if (newTarget && dynamic_cast<const ReferenceTarget*>(this) && newTarget->ReachesMaker(this))
    return REF_FAIL;

  // held is set before SetReference, so code called from there already finds the new target
  // through HoldsReferenceTo. The old target stays a dependent's target until the new one is
  // accepted.
  held[which] = newTarget;
  if (newTarget) newTarget->AddDependent(this);
  SetReference(which, newTarget);
  // SetReference returns nothing, so a refusal shows only when the pointer is read back.
  if (GetReference(which) != newTarget) {
    // Refused: the maker gets its old target back, and the new one loses this dependent.
    held[which] = old;
    if (newTarget && !HoldsReferenceTo(newTarget)) newTarget->RemoveDependent(this);
    SetReference(which, old);
    return REF_FAIL;
  }
  if (old && !HoldsReferenceTo(old)) {
    old->RemoveDependent(this);
    if (deleteOld) old->DeleteIfUnreferenced();
  }
  return REF_SUCCEED;
}

RefResult ReferenceMaker::DeleteAllRefs() {
  for (int i = 0; i < NumRefs(); ++i) DeleteReference(i);
  return REF_SUCCEED;
}

// Called by the target's destructor, which has already taken this maker off its list, so only the
// slots are cleared here. They are all empty before the one notification goes out.
void ReferenceMaker::ForgetTarget(ReferenceTarget* target) {
  for (size_t i = 0; i < held.size(); ++i) {
    if (held[i] != target) continue;
    held[i] = nullptr;
    SetReference(static_cast<int>(i), nullptr);
  }
  PartID part = PART_ALL;
  NotifyRefChanged(FOREVER, target, part, REFMSG_TARGET_DELETED);
}

// ReferenceTarget

ReferenceTarget::~ReferenceTarget() {
  // Keeps DeleteIfUnreferenced from deleting the target a second time when its last maker lets go
  // during the loop below.
  destroying = true;
  // One maker at a time: a maker's reaction may release other makers.
  while (ReferenceMaker* maker = dependents.TakeFirst()) maker->ForgetTarget(this);
}

void ReferenceTarget::AddDependent(ReferenceMaker* maker) { dependents.Add(maker); }

void ReferenceTarget::RemoveDependent(ReferenceMaker* maker) { dependents.Remove(maker); }

void ReferenceTarget::DeleteIfUnreferenced() {
  if (destroying || dependents.Size() != 0 || !DeleteWhenUnreferenced()) return;
  // A deletion now would pull the object from under a running NotifyDependents, so the outermost
  // such call carries it out.
  if (notifyDepth > 0) {
    deletionDue = true;
    return;
  }
  DeleteThis();
}

RefResult ReferenceTarget::TestForLoop(const Interval&, ReferenceMaker* maker) {
  return maker != nullptr && ReachesMaker(maker) ? REF_FAIL : REF_SUCCEED;
}

// Searches downward through held targets with its own stack, not by recursion. The visited set
// expands a shared target once: if A holds B and C, and both hold D, D is pushed once. A target
// reaches itself, so a self-reference counts as a loop.
bool ReferenceTarget::ReachesMaker(const ReferenceMaker* maker) const {
  std::vector<const ReferenceMaker*> pending{this};
  std::unordered_set<const ReferenceMaker*> visited{this};
  while (!pending.empty()) {
    const ReferenceMaker* current = pending.back();
    pending.pop_back();
    if (current == maker) return true;
    for (const ReferenceTarget* next : current->held)
      if (next && visited.insert(next).second) pending.push_back(next);
  }
  return false;
}

RefResult ReferenceTarget::NotifyDependents(const Interval& changeInterval, PartID partID,
                                            RefMessage message, BOOL propagate) {
  ++notifyDepth;
  // The loop runs over a copy because makers may add or remove dependents while they are told.
  const std::vector<ReferenceMaker*> snapshot = dependents.Snapshot();
  for (ReferenceMaker* maker : snapshot) {
    // A maker may have let go of this target while an earlier one was being told.
    if (!dependents.Contains(maker)) continue;
    // Each maker starts from the caller's partID; what it leaves in part goes up only through that
    // maker.
    PartID part = partID;
    RefResult result = maker->NotifyRefChanged(changeInterval, this, part, message);
    if (propagate && result == REF_SUCCEED)
      if (auto* target = dynamic_cast<ReferenceTarget*>(maker))
        target->NotifyDependents(changeInterval, part, message, TRUE);
  }
  --notifyDepth;
  if (notifyDepth == 0 && deletionDue) {
    deletionDue = false;
    // The count is checked again because a maker may have attached since the deletion was put off.
    // Nothing may touch the object after DeleteThis.
    if (dependents.Size() == 0) DeleteThis();
  }
  return REF_SUCCEED;
}

// ReferenceTarget::DependentList

size_t ReferenceTarget::DependentList::SlotOf(const ReferenceMaker* maker) const {
  // Short lists are scanned and have no holes; longer ones use slotIndex, which has no entry for a
  // vacated slot.
  if (slotIndex) {
    const auto found = slotIndex->find(maker);
    return found == slotIndex->end() ? kNone : found->second;
  }
  if (maker == nullptr) return kNone;
  for (size_t i = first; i < slots.size(); ++i)
    if (slots[i] == maker) return i;
  return kNone;
}

void ReferenceTarget::DependentList::Add(ReferenceMaker* maker) {
  if (maker == nullptr || SlotOf(maker) != kNone) return;
  slots.push_back(maker);
  ++live;
  if (slotIndex) {
    slotIndex->emplace(maker, slots.size() - 1);
  } else if (live > kScanned) {
    slotIndex = std::make_unique<std::unordered_map<const ReferenceMaker*, size_t>>();
    for (size_t i = first; i < slots.size(); ++i)
      if (slots[i] != nullptr) slotIndex->emplace(slots[i], i);
  }
}

void ReferenceTarget::DependentList::Remove(const ReferenceMaker* maker) {
  const size_t slot = SlotOf(maker);
  if (slot != kNone) Vacate(slot);
}

ReferenceMaker* ReferenceTarget::DependentList::TakeFirst() {
  if (!slotIndex && slots.empty()) return nullptr;
  while (first < slots.size() && slots[first] == nullptr) ++first;
  if (first == slots.size()) return nullptr;
  // Copied first, because Vacate may clear this slot or move others into it.
  ReferenceMaker* maker = slots[first];
  Vacate(first);
  return maker;
}

void ReferenceTarget::DependentList::Vacate(size_t slot) {
  --live;
  if (!slotIndex) {
    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(slot));
    return;
  }
  slotIndex->erase(slots[slot]);
  slots[slot] = nullptr;
  // Holes are closed only when they outnumber the live makers, which spreads the cost over many
  // removals. With 40 indexed slots, the 21st removal leaves 19 live and 21 holes and triggers it.
  if (slots.size() - live > live) CloseHoles();
}

// Position i counts live makers and must be below their number; a removal shifts the later ones.
ReferenceMaker* ReferenceTarget::DependentList::At(size_t i) const {
  if (slots.size() != live) CloseHoles();
  return slots[i];
}

std::vector<ReferenceMaker*> ReferenceTarget::DependentList::Snapshot() const {
  std::vector<ReferenceMaker*> makers;
  makers.reserve(live);
  for (size_t i = first; i < slots.size(); ++i)
    if (slots[i] != nullptr) makers.push_back(slots[i]);
  return makers;
}

// Keeps the makers' order. The index is dropped once a scan will do, or else given the new
// positions.
void ReferenceTarget::DependentList::CloseHoles() const {
  slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
  first = 0;
  if (slots.size() <= kScanned)
    slotIndex.reset();
  else if (slotIndex)
    for (size_t i = 0; i < slots.size(); ++i) (*slotIndex)[slots[i]] = i;
}

void ReferenceTarget::BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap) {
  if (from && to && !remap.FindMapping(from)) remap.AddEntry(from, to);
}

// RemapDir

RefTargetHandle RemapDir::CloneRef(RefTargetHandle from) {
  if (!from) return nullptr;
  // A target reached by several references is cloned once, and they all get the same clone.
  if (RefTargetHandle done = FindMapping(from)) return done;
  RefTargetHandle clone = from->Clone(*this);
  // Clone may have entered the pair itself through BaseClone, so it is looked up again before
  // being added.
  if (clone && !FindMapping(from)) AddEntry(from, clone);
  return clone;
}

RefTargetHandle RemapDir::FindMapping(RefTargetHandle from) const {
  for (const auto& [original, clone] : entries)
    if (original == from) return clone;
  return nullptr;
}

void RemapDir::AddEntry(RefTargetHandle from, RefTargetHandle to) { entries.emplace_back(from, to); }
