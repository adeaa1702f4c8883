#pragma once
// References: a ReferenceMaker holds numbered references to ReferenceTargets; each target
// knows its dependents (the makers that reference it) and tells them of its changes.
//
// Decisions of this host:
// - A maker is listed once among a target's dependents, however many of its references
//   point at the target; dependents are listed in the order they first referenced it.
// - A target whose last dependent lets go of it deletes itself (DeleteThis), unless it says
//   it is owned elsewhere (DeleteWhenUnreferenced; nodes belong to the scene). A deletion
//   due while the target is sending notifications waits until they return.
// - A target that is destroyed while referenced clears every reference to it: each maker's
//   SetReference(i, nullptr), then NotifyRefChanged with REFMSG_TARGET_DELETED. The target
//   handed over then is being destroyed: makers may compare it, never call it.
// - A maker's references are released when it is destroyed.
// - ReplaceReference refuses (REF_FAIL) a reference that would close a loop (the target
//   already depends on the maker) and an index outside 0..NumRefs()-1.
// - A maker refuses a target it cannot hold (one of another class, which only a damaged
//   scene file gives it) by not storing it: its SetReference leaves the reference as it was
//   or empty. ReplaceReference tells by asking GetReference afterwards: when that is not the
//   new target, the maker keeps its old target (the host hands it back through SetReference),
//   the new target gains no dependent, and the answer is REF_FAIL. This is how a refusal
//   reaches the scene-file loader, which then refuses the file.
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/animatable.h"
#include "host/interval.h"
#include "host/save_load.h"

class ReferenceMaker;
class ReferenceTarget;
class RemapDir;
using RefTargetHandle = ReferenceTarget*;
using RefMakerHandle = ReferenceMaker*;

using RefResult = int;
constexpr RefResult REF_FAIL = 0;
constexpr RefResult REF_SUCCEED = 1;

using PartID = ULONG;
constexpr PartID PART_ALL = 0xFFFFFFFF;

// Messages. REFMSG_CHANGE has the value the plug-ins compare with; the others are this
// host's own.
using RefMessage = unsigned int;
constexpr RefMessage REFMSG_TARGET_DELETED = 0x30;
constexpr RefMessage REFMSG_CHANGE = 0x50;

// The super class of plain reference targets (such as curve controls).
constexpr SClass_ID REF_TARGET_CLASS_ID = 0x100;

class ReferenceMaker : public Animatable {
 public:
  ReferenceMaker() = default;
  ReferenceMaker(const ReferenceMaker&) = delete;
  ReferenceMaker& operator=(const ReferenceMaker&) = delete;
  ~ReferenceMaker() override;

  virtual int NumRefs() { return 0; }
  virtual RefTargetHandle GetReference(int) { return nullptr; }
  // Stores a reference; the host calls it, makers never call it themselves. A maker that
  // does not store the target refuses it (see the decisions above).
  virtual void SetReference(int, RefTargetHandle) {}

  // Makes reference `which` point at newTarget (which may be null): this maker leaves the
  // old target's dependents and joins the new one's. With deleteOld, an old target left
  // without dependents deletes itself. REF_FAIL, and nothing changed, for an index out of
  // range, a loop, or a target the maker refuses.
  RefResult ReplaceReference(int which, RefTargetHandle newTarget, BOOL deleteOld = TRUE);
  RefResult DeleteReference(int which) { return ReplaceReference(which, nullptr); }
  RefResult DeleteAllRefs();

  // Called by a target this maker references when it changes (or is deleted).
  virtual RefResult NotifyRefChanged(const Interval& /*changeInterval*/, RefTargetHandle /*target*/,
                                     PartID& /*partID*/, RefMessage /*message*/) {
    return REF_SUCCEED;
  }

  // The object's own data in a scene file; references are saved by the host.
  virtual IOResult Save(ISave*) { return IO_OK; }
  virtual IOResult Load(ILoad*) { return IO_OK; }
  // While loading: the current reference index of a reference saved under index `saved`,
  // or -1 when the object no longer has it.
  virtual int RemapRefOnLoad(int saved) { return saved; }

 private:
  friend class ReferenceTarget;
  // Clears every reference to a target that is being destroyed.
  void ForgetTarget(ReferenceTarget* target);
  bool HoldsReferenceTo(const ReferenceTarget* target) const;
  // What each reference index points at, kept by the host beside the maker's own members
  // so that references can be released without calling the maker.
  std::vector<ReferenceTarget*> held;
};

class ReferenceTarget : public ReferenceMaker {
 public:
  ~ReferenceTarget() override;

  // Dependents in a stable order (see the decisions above).
  int NumDependents() const { return static_cast<int>(dependents.Size()); }
  ReferenceMaker* GetDependent(int i) const { return dependents.At(static_cast<size_t>(i)); }

  // REF_FAIL when a reference from the maker to this target would close a loop (the maker is
  // this target or reachable through its references), else REF_SUCCEED.
  RefResult TestForLoop(const Interval& refInterval, ReferenceMaker* maker);

  // Tells every dependent of a change (NotifyRefChanged with this target). With propagate,
  // a dependent that is itself a target and answers REF_SUCCEED passes the message on to
  // its own dependents, naming itself as the target.
  RefResult NotifyDependents(const Interval& changeInterval, PartID partID, RefMessage message,
                             BOOL propagate = TRUE);

  // A copy of the object; references to other targets go through the remap so that every
  // target is cloned once. Classes that can be copied override it.
  virtual ReferenceTarget* Clone(RemapDir&) { return nullptr; }
  // Copies what the host keeps for every target to a clone and records the pair in the remap.
  virtual void BaseClone(ReferenceTarget* from, ReferenceTarget* to, RemapDir& remap);

 protected:
  // False for targets that something other than their dependents owns.
  virtual bool DeleteWhenUnreferenced() const { return true; }

 private:
  friend class ReferenceMaker;
  void AddDependent(ReferenceMaker* maker);
  void RemoveDependent(ReferenceMaker* maker);
  void DeleteIfUnreferenced();
  // True when `maker` is this target or reachable through its references.
  bool ReachesMaker(const ReferenceMaker* maker) const;

  // The dependents in the order they joined. Joining, leaving and asking whether a maker is
  // one take constant time (amortised) however many there are: a target may have a dependent
  // for each of a million nodes.
  class DependentList {
   public:
    size_t Size() const { return live; }
    bool Contains(const ReferenceMaker* maker) const { return SlotOf(maker) != kNone; }
    // Appends the maker; nothing when it is listed already.
    void Add(ReferenceMaker* maker);
    // Nothing when the maker is not listed.
    void Remove(const ReferenceMaker* maker);
    // The i-th dependent, 0 <= i < Size().
    ReferenceMaker* At(size_t i) const;
    // Removes the first dependent and answers it; null when there is none.
    ReferenceMaker* TakeFirst();
    // The dependents as they are now.
    std::vector<ReferenceMaker*> Snapshot() const;

   private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // Up to this many dependents are found by a scan of the slots; more get an index.
    static constexpr size_t kScanned = 16;
    size_t SlotOf(const ReferenceMaker* maker) const;
    void Vacate(size_t slot);
    // Drops the holes that leaving makers left, keeping the order of the others.
    void CloseHoles() const;

    // In a list with an index, a maker that leaves leaves a null hole behind: closed up once
    // the holes outnumber the dependents, or when a dependent is asked for by its position. A
    // shorter list closes up at once, so that reading it never writes (threads may read a
    // parameter block's owner at the same time).
    mutable std::vector<ReferenceMaker*> slots;
    mutable std::unique_ptr<std::unordered_map<const ReferenceMaker*, size_t>> slotIndex;
    mutable size_t first = 0;  // every slot before it is a hole
    size_t live = 0;
  };

  DependentList dependents;
  int notifyDepth = 0;
  bool deletionDue = false;
  bool destroying = false;
};

// The host's record of a cloning: which target became which.
class RemapDir {
 public:
  // The clone of `from` in this cloning, made on first request (null for null).
  RefTargetHandle CloneRef(RefTargetHandle from);
  RefTargetHandle FindMapping(RefTargetHandle from) const;
  void AddEntry(RefTargetHandle from, RefTargetHandle to);

 private:
  std::vector<std::pair<RefTargetHandle, RefTargetHandle>> entries;
};
