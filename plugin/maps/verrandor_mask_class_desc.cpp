/*
 * Declares the mask map to the host: one class descriptor and one parameter block description,
 * built together on first request and shared by all mask maps. The block's parameters come from a
 * loop over the textures, which derives parameter ids, dialog control ids and reference numbers
 * from the texture's number.
 */
#include "maps/verrandor_mask_class_desc.h"

#include <memory>
#include <string>

#include "host/mstr.h"
#include "maps/verrandor_mask.h"
#include "plugin/class_ids.h"

namespace verrandor {

namespace {
constexpr MapID kBaseParamMap = 0;

// The internal names "Texture1", "Use1", "Inv1" ... "Inv8", which the declarations point at.
struct ParamNames {
  // The declarations keep pointers into these strings, so they must stay alive and unchanged as
  // long as the block description is in use.
  MSTR texture[kMaskTextures], use[kMaskTextures], invert[kMaskTextures];
  ParamNames() {
    for (int k = 1; k <= kMaskTextures; ++k) {
      texture[k - 1] = _M("Texture") + HostString(std::to_string(k));
      use[k - 1] = _M("Use") + HostString(std::to_string(k));
      invert[k - 1] = _M("Inv") + HostString(std::to_string(k));
    }
  }
};

// The owner is passed in because GetVerrandorMaskDesc() would enter the static's initialization
// again while it is still running.
ParamBlockDesc2* MakeVerrandorMaskParamBlockDesc(ClassDesc2* owner, const ParamNames& names) {
  const ParamBlockHeader header{0, _M("parameters"), owner, P_AUTO_CONSTRUCT | P_AUTO_UI, 0, 0};
  std::vector<ParamRollout> rollouts{{kBaseParamMap, kMaskDialog, _M("Base Param"), 0, nullptr}};
  std::vector<ParamDef> params;
  for (int k = 1; k <= kMaskTextures; ++k) {
    // Each texture takes three control ids, matching the dialog's rows: texture 2 has row 3, so
    // its button is 1114, Use 1115 and Invert 1116.
    const int row = 3 * (k - 1);
    params.push_back({.id = MaskTextureParam(k), .internalName = names.texture[k - 1].c_str(), .type = TYPE_TEXMAP,
                      .flags = P_OWNERS_REF, .control = TexmapButton(1111 + row), .ownerRefNo = k});
    params.push_back({.id = MaskUseParam(k), .internalName = names.use[k - 1].c_str(), .type = TYPE_BOOL,
                      .defaultValue = 1, .control = CheckBox(1112 + row)});
    params.push_back({.id = MaskInvertParam(k), .internalName = names.invert[k - 1].c_str(), .type = TYPE_BOOL,
                      .defaultValue = 0, .control = CheckBox(1113 + row)});
  }
  return new ParamBlockDesc2(header, std::move(rollouts), std::move(params));
}

// Members are built in the order written, and blockDesc needs the other two, so it must stay last.
// It is also destroyed first, before the names it points at.
struct Descriptors {
  VerrandorMaskClassDesc classDesc;
  ParamNames names;
  std::unique_ptr<ParamBlockDesc2> blockDesc;
  Descriptors() : blockDesc(MakeVerrandorMaskParamBlockDesc(&classDesc, names)) {}
};

Descriptors& TheDescriptors() {
  static Descriptors descriptors;
  return descriptors;
}
}  // namespace

// A void pointer carries no type, so the cast settles which base's address is handed out; the map
// has more than one base.
void* VerrandorMaskClassDesc::Create(BOOL) { return static_cast<Animatable*>(new VerrandorMask()); }
Class_ID VerrandorMaskClassDesc::ClassID() { return VERRANDOR_MASK_CLASS_ID; }

VerrandorMaskClassDesc* GetVerrandorMaskDesc() { return &TheDescriptors().classDesc; }
ParamBlockDesc2* GetVerrandorMaskParamBlockDesc() { return TheDescriptors().blockDesc.get(); }

}  // namespace verrandor
