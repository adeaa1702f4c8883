#include "host/ref.h"

#include <algorithm>
#include <unordered_set>

// ReferenceMaker

ReferenceMaker::~ReferenceMaker() {
  for (ReferenceTarget*& target : held) {
    ReferenceTarget* released = target;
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
  if (held.size() <= static_cast<size_t>(which)) held.resize(which + 1, nullptr);
  ReferenceTarget* old = held[which];
  if (old == newTarget) {
    SetReference(which, newTarget);
    return REF_SUCCEED;
  }
  // Only a target can be referenced, so only a target can close a loop.
  if (newTarget && dynamic_cast<const ReferenceTarget*>(this) && newTarget->ReachesMaker(this))
    return REF_FAIL;

  held[which] = newTarget;
  if (newTarget) newTarget->AddDependent(this);
  SetReference(which, newTarget);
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
  destroying = true;
  // One maker at a time: a maker's reaction may release other makers.
  while (!dependents.empty()) {
    ReferenceMaker* maker = dependents.front();
    dependents.erase(dependents.begin());
    maker->ForgetTarget(this);
  }
}

void ReferenceTarget::AddDependent(ReferenceMaker* maker) {
  if (std::find(dependents.begin(), dependents.end(), maker) == dependents.end())
    dependents.push_back(maker);
}

void ReferenceTarget::RemoveDependent(ReferenceMaker* maker) {
  auto it = std::find(dependents.begin(), dependents.end(), maker);
  if (it != dependents.end()) dependents.erase(it);
}

void ReferenceTarget::DeleteIfUnreferenced() {
  if (destroying || !dependents.empty() || !DeleteWhenUnreferenced()) return;
  if (notifyDepth > 0) {
    deletionDue = true;
    return;
  }
  DeleteThis();
}

RefResult ReferenceTarget::TestForLoop(const Interval&, ReferenceMaker* maker) {
  return maker != nullptr && ReachesMaker(maker) ? REF_FAIL : REF_SUCCEED;
}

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
  const std::vector<ReferenceMaker*> snapshot = dependents;
  for (ReferenceMaker* maker : snapshot) {
    // A maker may have let go of this target while an earlier one was being told.
    if (std::find(dependents.begin(), dependents.end(), maker) == dependents.end()) continue;
    PartID part = partID;
    RefResult result = maker->NotifyRefChanged(changeInterval, this, part, message);
    if (propagate && result == REF_SUCCEED)
      if (auto* target = dynamic_cast<ReferenceTarget*>(maker))
        target->NotifyDependents(changeInterval, part, message, TRUE);
  }
  --notifyDepth;
  if (notifyDepth == 0 && deletionDue) {
    deletionDue = false;
    if (dependents.empty()) DeleteThis();
  }
  return REF_SUCCEED;
}

void ReferenceTarget::BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap) {
  if (from && to && !remap.FindMapping(from)) remap.AddEntry(from, to);
}

// RemapDir

RefTargetHandle RemapDir::CloneRef(RefTargetHandle from) {
  if (!from) return nullptr;
  if (RefTargetHandle done = FindMapping(from)) return done;
  RefTargetHandle clone = from->Clone(*this);
  if (clone && !FindMapping(from)) AddEntry(from, clone);
  return clone;
}

RefTargetHandle RemapDir::FindMapping(RefTargetHandle from) const {
  for (const auto& [original, clone] : entries)
    if (original == from) return clone;
  return nullptr;
}

void RemapDir::AddEntry(RefTargetHandle from, RefTargetHandle to) { entries.emplace_back(from, to); }
