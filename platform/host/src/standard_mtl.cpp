// The host's standard material.
#include "chunk_io.h"
#include "host/interface.h"
#include "host/mtl.h"
#include "host_classes.h"
#include "param_block_object.h"

namespace {

enum : USHORT { kNameChunk = 0x3200 };

class StandardMtl : public ParamBlockObject<Mtl> {
 public:
  StandardMtl() { static_cast<ClassDesc2*>(StandardMtlClassDesc())->MakeAutoParamBlocks(this); }

  Class_ID ClassID() override { return kStandardMtlClassID; }
  void GetClassName(MSTR& name) override { name = _M("Standard"); }
  Color GetDiffuse(int, BOOL) override {
    return pblock ? pblock->GetColor(kStandardMtlDiffuse, GetCOREInterface()->GetTime()) : Mtl::GetDiffuse();
  }

  ReferenceTarget* Clone(RemapDir& remap) override {
    auto* clone = CloneWithBlock(new StandardMtl, remap);
    clone->SetName(GetName());
    return clone;
  }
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
};

}  // namespace

ClassDesc* StandardMtlClassDesc() {
  static HostClassDesc<StandardMtl> desc(_M("Standard"), MATERIAL_CLASS_ID, kStandardMtlClassID);
  static ParamBlockDesc2 block(HostBlockHeader(&desc), {}, {[] {
                                 ParamDef diffuse;
                                 diffuse.id = kStandardMtlDiffuse;
                                 diffuse.internalName = _M("diffuse");
                                 diffuse.type = TYPE_RGBA;
                                 diffuse.flags = P_ANIMATABLE;
                                 diffuse.defaultValue = Color(0.5f, 0.5f, 0.5f);
                                 return diffuse;
                               }()});
  return &desc;
}
