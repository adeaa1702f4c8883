// The host's standard material.
#include "chunk_io.h"
#include "host/interface.h"
#include "host/mtl.h"
#include "host_classes.h"
#include "param_block_object.h"

namespace {

enum : USHORT { kNameChunk = 0x3200 };

// Keeps its parameters in a param block and a copy of two of them in plain members. Update must
// run before Shade, which reads only the members.
class StandardMtl : public ParamBlockObject<Mtl> {
 public:
  // Asking for the class description first also makes sure its block description has been built
  // before the blocks are made from it.
  StandardMtl() { static_cast<ClassDesc2*>(StandardMtlClassDesc())->MakeAutoParamBlocks(this); }

  Class_ID ClassID() override { return kStandardMtlClassID; }
  void GetClassName(MSTR& name) override { name = _M("Standard"); }
  // Asks the block at the current time instead of returning the member, so the answer does not
  // depend on the last Update.
  Color GetDiffuse(int, BOOL) override {
    return pblock ? pblock->GetColor(kStandardMtlDiffuse, GetCOREInterface()->GetTime()) : Mtl::GetDiffuse();
  }

  // Reads the diffuse colour and map at t for Shade, and updates the map.
  void Update(TimeValue t, Interval& valid) override {
    if (!pblock) return;
    // The same interval goes to the colour read and to the map's update, so both can limit how
    // long the result holds.
    pblock->GetValue(kStandardMtlDiffuse, t, diffuse, valid);
    diffuseMap = pblock->GetTexmap(kStandardMtlDiffuseMap, t);
    if (diffuseMap) diffuseMap->Update(t, valid);
  }
  void Shade(ShadeContext& sc) override {
    // A map replaces the colour; the two are not multiplied.
    sc.out.c = diffuseMap ? Color(diffuseMap->EvalColor(sc)) : diffuse;
  }

  int NumSubTexmaps() override { return 1; }
  Texmap* GetSubTexmap(int i) override {
    return pblock && i == 0 ? pblock->GetTexmap(kStandardMtlDiffuseMap) : nullptr;
  }
  void SetSubTexmap(int i, Texmap* map) override {
    // Slots other than 0 are ignored.
    if (pblock && i == 0) pblock->SetValue(kStandardMtlDiffuseMap, 0, map);
  }
  MSTR GetSubTexmapSlotName(int i) override { return i == 0 ? MSTR(_M("Diffuse")) : MSTR(); }

  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = CloneWithBlock(new StandardMtl, remap);
    clone->SetName(GetName());
    return clone;
  }
  // Writes the name alone; the block's values are not part of this chunk.
  IOResult Save(ISave* isave) override {
    chunk_io::PutStringChunk(isave, kNameChunk, GetName());
    return IO_OK;
  }
  IOResult Load(ILoad* iload) override {
    while (iload->OpenChunk() == IO_OK) {
      if (iload->CurChunkID() == kNameChunk) SetName(chunk_io::GetString(iload));
      iload->CloseChunk();
    }
    return iload->Failed() ? IO_ERROR : IO_OK;
  }

 private:
  // What Shade reads, as the last Update left it.
  Color diffuse = Color(0.5f, 0.5f, 0.5f);
  // Fetched again at each Update that finds a block.
  Texmap* diffuseMap = nullptr;
};

}  // namespace

ClassDesc* StandardMtlClassDesc() {
  // The description comes before the block because the block's header takes its address. Both are
  // built on the first call and then kept.
  static HostClassDesc<StandardMtl> desc(_M("Standard"), MATERIAL_CLASS_ID, kStandardMtlClassID);
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {},
                               {{.id = kStandardMtlDiffuse,
                                 .internalName = _M("diffuse"),
                                 .type = TYPE_RGBA,
                                 .flags = P_ANIMATABLE,
                                 .defaultValue = Color(0.5f, 0.5f, 0.5f)},
                                {.id = kStandardMtlDiffuseMap, .internalName = _M("diffuseMap"), .type = TYPE_TEXMAP}});
  return &desc;
}
