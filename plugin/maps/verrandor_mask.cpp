/*
 * Multiplies the textures in use into one colour or one value, starting from white, so a map with
 * no texture in use gives plain white. Update copies the flags from the parameter block into
 * arrays; shading and the shader translation read those arrays, so Update has to run before
 * either. A texture's reference number is one above its array index and equals the number in its
 * name and in the parameter id functions.
 */
#include "maps/verrandor_mask.h"

#include <string>

#include "plugin/class_ids.h"
#include "plugin/own_block.h"

namespace verrandor {

namespace {
MSTR MultTextureName(int number) { return _M("MultTexture") + HostString(std::to_string(number)); }
}  // namespace

VerrandorMask::VerrandorMask() { GetVerrandorMaskDesc()->MakeAutoParamBlocks(this); }

VerrandorMask::~VerrandorMask() { DeleteAllRefs(); }

Class_ID VerrandorMask::ClassID() { return VERRANDOR_MASK_CLASS_ID; }

RefTargetHandle VerrandorMask::GetReference(int i) {
  if (i == 0) return pblock;
  return i >= 1 && i <= kMaskTextures ? subTexmaps[i - 1] : nullptr;
}

// A target of another kind is refused: the reference keeps what it held (see own_block.h).
void VerrandorMask::SetReference(int i, RefTargetHandle target) {
  if (i == 0 && IsOwnBlock(target, GetVerrandorMaskParamBlockDesc()))
    pblock = static_cast<IParamBlock2*>(target);
  else if (i >= 1 && i <= kMaskTextures && (target == nullptr || dynamic_cast<Texmap*>(target) != nullptr))
    subTexmaps[i - 1] = static_cast<Texmap*>(target);
}

MSTR VerrandorMask::SubAnimName(int i) {
  if (i == 0) return _M("Pr");
  return i >= 1 ? MultTextureName(i) : MSTR();
}

MSTR VerrandorMask::GetSubTexmapSlotName(int i) { return MultTextureName(i + 1); }

void VerrandorMask::SetSubTexmap(int i, Texmap* map) {
  if (i < 0 || i >= kMaskTextures) return;
  // The slot index counts from 0, references and parameter numbers from 1: slot 2 is reference 3
  // and parameter id MaskTextureParam(3) = 6.
  ReplaceReference(i + 1, map);
  GetVerrandorMaskParamBlockDesc()->InvalidateUI(MaskTextureParam(i + 1));
}

AColor VerrandorMask::EvalColor(ShadeContext& sc) {
  Color product(1.0f, 1.0f, 1.0f);
  for (int k = 0; k < kMaskTextures; ++k) {
    // A skipped slot counts as a factor of 1, even with its Invert flag set.
    if (!useTexture[k] || subTexmaps[k] == nullptr) continue;
    const AColor c = subTexmaps[k]->EvalColor(sc);
    // The texture's alpha is dropped. A red of 0.8 times an inverted red of 0.25 gives 0.8 * 0.75
    // = 0.6.
    const Color factor = invertTexture[k] ? Color(1.0f - c.r, 1.0f - c.g, 1.0f - c.b) : Color(c.r, c.g, c.b);
    product = product * factor;
  }
  return AColor(product, 1.0f);
}

float VerrandorMask::EvalMono(ShadeContext& sc) {
  float product = 1.0f;
  for (int k = 0; k < kMaskTextures; ++k) {
    if (!useTexture[k] || subTexmaps[k] == nullptr) continue;
    const float m = subTexmaps[k]->EvalMono(sc);
    product *= invertTexture[k] ? 1.0f - m : m;
  }
  return product;
}

void VerrandorMask::Update(TimeValue t, Interval& valid) {
  if (pblock == nullptr) return;
  for (int k = 1; k <= kMaskTextures; ++k) {
    pblock->GetValue(MaskUseParam(k), t, useTexture[k - 1], valid);
    pblock->GetValue(MaskInvertParam(k), t, invertTexture[k - 1], valid);
  }
  // Runs after the flags are read, since it tests them. A texture that is switched off is neither
  // updated nor able to narrow valid.
  for (int k = 0; k < kMaskTextures; ++k)
    if (useTexture[k] && subTexmaps[k]) subTexmaps[k]->Update(t, valid);
}

ParamDlg* VerrandorMask::CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) {
  return GetVerrandorMaskDesc()->CreateParamDlgs(hwMtlEdit, imp, this);
}

ReferenceTarget* VerrandorMask::Clone(RemapDir& remap) {
  auto* clone = new VerrandorMask();
  // Copies the base part only. The clone's flag arrays keep their initial values until its own
  // Update reads the cloned block.
  static_cast<MtlBase&>(*clone) = *this;
  // Takes the place of the block that the constructor made for the clone.
  clone->ReplaceReference(0, remap.CloneRef(pblock));
  for (int k = 1; k <= kMaskTextures; ++k)
    if (subTexmaps[k - 1]) clone->ReplaceReference(k, remap.CloneRef(subTexmaps[k - 1]));
  BaseClone(this, clone, remap);
  return clone;
}

// The shader's "tex<k>", "use<k>" and "inv<k>" have the positions of the map's parameters.
void VerrandorMask::WriteShaderParameters(IParamBlock2& shaderBlock, TimeValue t) {
  for (int k = 1; k <= kMaskTextures; ++k) {
    // Texture 3, for example, fills positions 6, 7 and 8.
    shaderBlock.SetValue(MaskTextureParam(k), t, subTexmaps[k - 1]);
    shaderBlock.SetValue(MaskUseParam(k), t, static_cast<int>(useTexture[k - 1]));
    shaderBlock.SetValue(MaskInvertParam(k), t, static_cast<int>(invertTexture[k - 1]));
  }
}

}  // namespace verrandor
