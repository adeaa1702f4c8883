#pragma once
// The mask map: the channel-by-channel product of up to eight texture maps, each switched on
// or off and optionally inverted. Under mental ray it is translated to the shader
// "VerrandorMask".
#include "maps/shader_translated_map.h"
#include "maps/verrandor_mask_class_desc.h"

namespace verrandor {

class VerrandorMask : public ShaderTranslatedMap {
 public:
  VerrandorMask();
  ~VerrandorMask() override;

  Class_ID ClassID() override;
  void GetClassName(MSTR& name) override { name = _M("VerrandorMask"); }

  // Render threads: these read only the textures and the flags of the last Update.
  AColor EvalColor(ShadeContext& sc) override;
  float EvalMono(ShadeContext& sc) override;

  // Reads the Use and Inv flags at t, then updates the textures in use.
  void Update(TimeValue t, Interval& valid) override;
  ParamDlg* CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) override;
  ReferenceTarget* Clone(RemapDir& remap) override;

  // Reference 0 is the block, 1..8 the textures.
  int NumRefs() override { return 1 + kMaskTextures; }
  RefTargetHandle GetReference(int i) override;
  void SetReference(int i, RefTargetHandle target) override;
  int NumSubs() override { return 1 + kMaskTextures; }
  Animatable* SubAnim(int i) override { return GetReference(i); }
  MSTR SubAnimName(int i) override;

  int NumSubTexmaps() override { return kMaskTextures; }
  Texmap* GetSubTexmap(int i) override { return i >= 0 && i < kMaskTextures ? subTexmaps[i] : nullptr; }
  void SetSubTexmap(int i, Texmap* map) override;
  int SubTexmapOn(int) override { return 1; }
  MSTR GetSubTexmapSlotName(int i) override;

  Texmap* subTexmaps[kMaskTextures] = {};
  int32_t useTexture[kMaskTextures] = {1, 1, 1, 1, 1, 1, 1, 1};
  int32_t invertTexture[kMaskTextures] = {};

 protected:
  // Translated to "VerrandorMask": every texture (also when empty or switched off) with its
  // flags, at the translation's time.
  const MCHAR* ShaderName() override { return _M("VerrandorMask"); }
  void WriteShaderParameters(IParamBlock2& shaderBlock, TimeValue t) override;
};

}  // namespace verrandor
