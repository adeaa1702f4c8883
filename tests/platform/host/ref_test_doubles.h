/*
 * Provides reference makers and targets that store their references in a plain vector and make
 * host activity visible: messages are logged with their sender, and destructions are counted
 * through a pointer that the test owns. Clones share that counter with their original, so it
 * covers the whole family.
 */
#pragma once
// Small reference makers and targets for the host's reference, undo and parameter block tests.
#include <string>
#include <vector>

#include "host/ref.h"
#include "host/texmap.h"

// A maker with a fixed number of references that records the messages it receives.
class RecordingMaker : public ReferenceMaker {
 public:
  explicit RecordingMaker(int refCount = 2) : refs(refCount, nullptr) {}
  // Must happen in this destructor: once it has finished, the refs vector is gone and virtual
  // calls no longer reach this class's NumRefs and GetReference.
  ~RecordingMaker() override { DeleteAllRefs(); }
  int NumRefs() override { return static_cast<int>(refs.size()); }
  RefTargetHandle GetReference(int i) override { return refs[i]; }
  // Only stores the pointer; making the link known to the target is left to the caller, so tests
  // should go through ReplaceReference.
  void SetReference(int i, RefTargetHandle target) override { refs[i] = target; }
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) override {
    messages.push_back({target, message});
    return answer;
  }
  struct Message {
    RefTargetHandle target;
    RefMessage message;
  };
  std::vector<RefTargetHandle> refs;
  std::vector<Message> messages;
  // A test can change this to see how the host treats a maker that answers something else.
  RefResult answer = REF_SUCCEED;
};

// A target that is also a maker, counts its destruction, and can be cloned.
class CountedTarget : public ReferenceTarget {
 public:
  explicit CountedTarget(int* destroyed = nullptr, int refCount = 1) : destroyed(destroyed), refs(refCount, nullptr) {}
  ~CountedTarget() override {
    DeleteAllRefs();
    // The counter may be null; if given, it must outlive the target and all its clones.
    if (destroyed) ++*destroyed;
  }
  int NumRefs() override { return static_cast<int>(refs.size()); }
  RefTargetHandle GetReference(int i) override { return refs[i]; }
  void SetReference(int i, RefTargetHandle target) override { refs[i] = target; }
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) override {
    messages.push_back({target, message});
    return REF_SUCCEED;
  }
  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = new CountedTarget(destroyed, NumRefs());
    // Links through ReplaceReference and not by writing refs, so the cloned target learns of its
    // new dependent. The clone is built with the same number of slots, all null at first.
    for (int i = 0; i < NumRefs(); ++i) clone->ReplaceReference(i, remap.CloneRef(refs[i]));
    BaseClone(this, clone, remap);
    return clone;
  }
  int* destroyed;
  std::vector<RefTargetHandle> refs;
  std::vector<RecordingMaker::Message> messages;
};

class CountedTexmap : public Texmap {
 public:
  explicit CountedTexmap(int* destroyed = nullptr) : destroyed(destroyed) {}
  ~CountedTexmap() override {
    if (destroyed) ++*destroyed;
  }
  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = new CountedTexmap(destroyed);
    BaseClone(this, clone, remap);
    return clone;
  }
  int* destroyed;
};
