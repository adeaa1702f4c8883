// The host's Multi/Sub-Object material.
#include <cstdint>
#include <vector>

#include "chunk_io.h"
#include "host/interface.h"
#include "host/mtl.h"
#include "host/shade_context.h"
#include "host_classes.h"

namespace {

enum : USHORT { kNameChunk = 0x3200, kSlotCountChunk = 0x3210, kSlotNameChunk = 0x3220 };

// A scene file cannot ask for more slots than this.
constexpr int32_t kMostSlotsLoaded = 1 << 16;

// Each slot pairs a name with a material held as a reference, so sub-material i, slot i and
// reference i share one number. Getters answer an index outside the slots with null or an empty
// name, and setters ignore it.
class MultiSubMtl : public MultiMtl {
 public:
  Class_ID ClassID() override { return Class_ID(MULTI_CLASS_ID, 0); }
  void GetClassName(MSTR& name) override { name = _M("Multi/Sub-Object"); }

  int NumSubMtls() override { return static_cast<int>(slots.size()); }
  Mtl* GetSubMtl(int i) override { return InSlots(i) ? slots[i].material : nullptr; }
  MSTR GetSubMtlSlotName(int i) override { return InSlots(i) ? slots[i].name : MSTR(); }

  // A negative count empties the material. Growing adds slots with no material and no name.
  void SetNumSubMtls(int count) override {
    if (count < 0) count = 0;
    // Dropped slots give up their references from the last down, before the resize, while
    // reference calls can still find them. Going from 5 slots to 3 deletes references 4 and 3.
    for (int i = static_cast<int>(slots.size()); i-- > count;) DeleteReference(i);
    slots.resize(static_cast<size_t>(count));
  }
  void SetSubMtlAndName(int i, Mtl* material, const MSTR& name) override {
    if (!InSlots(i)) return;
    ReplaceReference(i, material);
    slots[i].name = name;
  }

  Color GetDiffuse(int mtlNum, BOOL backFace) override {
    Mtl* sub = SlotOf(mtlNum);
    // The id is passed on whole, not reduced to a slot number, so a nested material of this class
    // takes its own remainder from it.
    return sub ? sub->GetDiffuse(mtlNum, backFace) : Mtl::GetDiffuse();
  }
  void Update(TimeValue t, Interval& valid) override {
    for (const Slot& slot : slots)
      if (slot.material) slot.material->Update(t, valid);
  }
  // The sub-material of the face's material id shades it; an empty slot shades mid grey.
  void Shade(ShadeContext& sc) override {
    if (Mtl* sub = SlotOf(sc.mtlNum))
      sub->Shade(sc);
    else
      Mtl::Shade(sc);
  }

  int NumRefs() override { return static_cast<int>(slots.size()); }
  RefTargetHandle GetReference(int i) override { return InSlots(i) ? slots[i].material : nullptr; }
  void SetReference(int i, RefTargetHandle target) override {
    // The cast turns a target that is not a material into null.
    if (InSlots(i)) slots[i].material = dynamic_cast<Mtl*>(target);
  }

  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = new MultiSubMtl;
    clone->SetName(GetName());
    // The slots must exist first, because SetSubMtlAndName ignores an index outside them.
    clone->SetNumSubMtls(NumSubMtls());
    for (int i = 0; i < NumSubMtls(); ++i)
      clone->SetSubMtlAndName(i, static_cast<Mtl*>(remap.CloneRef(slots[i].material)), slots[i].name);
    BaseClone(this, clone, remap);
    return clone;
  }

  // The slot count comes first, so that the references restored after the data find their
  // slots.
  IOResult Save(ISave* isave) override {
    chunk_io::PutStringChunk(isave, kNameChunk, GetName());
    chunk_io::PutChunk(isave, kSlotCountChunk, static_cast<int32_t>(slots.size()));
    for (const Slot& slot : slots) chunk_io::PutStringChunk(isave, kSlotNameChunk, slot.name);
    return IO_OK;
  }
  IOResult Load(ILoad* iload) override {
    size_t named = 0;
    // Each chunk is closed after the switch, so a case must leave by break and not by return.
    // Chunks with another id are skipped.
    while (iload->OpenChunk() == IO_OK) {
      switch (iload->CurChunkID()) {
        case kNameChunk: SetName(chunk_io::GetString(iload)); break;
        case kSlotCountChunk: {
          if (!chunk_io::ExpectLength(iload, sizeof(int32_t), "Multi/Sub-Object slot count")) break;
          const auto count = chunk_io::Get<int32_t>(iload);
          // Both 0 and 65536 are accepted. A count outside that range leaves the slots as they
          // were.
          if (count < 0 || count > kMostSlotsLoaded)
            iload->SetError("Multi/Sub-Object slot count " + std::to_string(count) + " out of range");
          else
            SetNumSubMtls(count);
          break;
        }
        case kSlotNameChunk:
          // Names carry no index and go to the slots in file order, so the count chunk has to come
          // before them. Names beyond the last slot are dropped.
          if (named < slots.size()) slots[named].name = chunk_io::GetString(iload);
          ++named;
          break;
        default: break;
      }
      iload->CloseChunk();
    }
    return iload->Failed() ? IO_ERROR : IO_OK;
  }

 private:
  struct Slot {
    Mtl* material = nullptr;
    MSTR name;
  };
  bool InSlots(int i) const { return i >= 0 && i < static_cast<int>(slots.size()); }
  // The material of the slot a material id shows (id mod the slot count), or null.
  Mtl* SlotOf(int mtlNum) const {
    // With 5 slots, id 7 shows slot 2. A negative id counts as 0, and the empty check keeps the
    // remainder from dividing by zero.
    return slots.empty() ? nullptr : slots[static_cast<size_t>(mtlNum < 0 ? 0 : mtlNum) % slots.size()].material;
  }

  std::vector<Slot> slots;
};

}  // namespace

ClassDesc* MultiMtlClassDesc() {
  static HostClassDesc<MultiSubMtl> desc(_M("Multi/Sub-Object"), MATERIAL_CLASS_ID, Class_ID(MULTI_CLASS_ID, 0));
  return &desc;
}

MultiMtl* NewDefaultMultiMtl() { return new MultiSubMtl; }
