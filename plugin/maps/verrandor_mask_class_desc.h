#pragma once
// The class descriptor of the mask map VerrandorMask, and its parameter block: for each of
// the eight textures k = 1..8, "Texture<k>" (held in the map's reference k), "Use<k>" and
// "Inv<k>".
#include "maps/map_class_desc.h"

namespace verrandor {

constexpr int kMaskTextures = 8;

// The parameter ids of texture k (1..8).
constexpr ParamID MaskTextureParam(int k) { return static_cast<ParamID>(3 * (k - 1)); }
constexpr ParamID MaskUseParam(int k) { return static_cast<ParamID>(3 * (k - 1) + 1); }
constexpr ParamID MaskInvertParam(int k) { return static_cast<ParamID>(3 * (k - 1) + 2); }

constexpr int kMaskDialog = 129;

class VerrandorMaskClassDesc : public MapClassDesc {
 public:
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("VerrandorMask"); }
  const MCHAR* InternalName() override { return _M("VerrandorMask"); }
  Class_ID ClassID() override;
};

// The one descriptor, made on first request together with the block declaration.
VerrandorMaskClassDesc* GetVerrandorMaskDesc();
ParamBlockDesc2* GetVerrandorMaskParamBlockDesc();

}  // namespace verrandor
