#pragma once
// The class descriptor of the colour-variation map VerrandorTex, and its parameter block.
#include "maps/map_class_desc.h"

namespace verrandor {

enum VerrandorTexParam : ParamID {
  kTexColor = 0,           // "Color", 8 colours
  kTexAmount = 1,          // "Amount", 8 weights, 0 to 100
  kTexSeed = 2,            // "Seed", 0 to 65535
  kTexUseObjectColor = 3,  // "Use_Object_Color"
  kTexMixWithRnd = 4,      // "Mix_with_Rnd"
  kTexMixContrast = 5,     // "Mix_Contrast", 0.01 to 1000
  kTexMixValue = 6,        // "Mix Value", 0 to 1
};

// The rollout's dialog (resources), with the preview grid inside its "Color Result" box.
constexpr int kTexDialog = 124;

class VerrandorTexClassDesc : public MapClassDesc {
 public:
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("VerrandorTexture"); }
  const MCHAR* InternalName() override { return _M("VerrandorTexture"); }
  Class_ID ClassID() override;
};

// The one descriptor, made on first request together with the block declaration.
VerrandorTexClassDesc* GetVerrandorTexDesc();
ParamBlockDesc2* GetVerrandorTexParamBlockDesc();

}  // namespace verrandor
