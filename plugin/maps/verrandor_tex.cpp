/*
 * Colours a hit by the instance it belongs to. Update copies the parameter block into params, and
 * both shading and the shader translation work from that copy, so Update has to run before them.
 * EvalColor tries the shade context first, then the procedure looked up at construction, then a
 * fixed colour. The dialog procedure is a member of the map but is also registered in the shared
 * block description, which ties its lifetime to the destructor's clean-up.
 */
#include "maps/verrandor_tex.h"

#include "maps/eval_color_exp_lookup.h"
#include "maps/verrandor_tex_class_desc.h"
#include "plugin/class_ids.h"
#include "plugin/own_block.h"
#include "proxy/color_variation.h"

namespace verrandor {

namespace {
constexpr AColor kNoInstanceColor(1.0f, 0.0f, 0.0f, 1.0f);  // red: no renderer tells the instance

// The colours a new map starts with.
void SetNewMapColors(IParamBlock2& block) {
  // Only the first two colours get an amount; the other six keep the declared default of 0.
  block.SetValue(kTexColor, 0, Color(0.0f, 0.6f, 0.0f), 0);
  block.SetValue(kTexAmount, 0, 1.0f, 0);
  block.SetValue(kTexColor, 0, Color(0.7f, 0.5f, 0.2f), 1);
  block.SetValue(kTexAmount, 0, 1.0f, 1);
}
}  // namespace

ColorExpParams ReadColorExpParams(IParamBlock2& block, TimeValue t, Interval& valid) {
  ColorExpParams read{};
  for (int i = 0; i < kColorExpColors; ++i) {
    block.GetValue(kTexColor, t, read.colors[i], valid, i);
    block.GetValue(kTexAmount, t, read.amounts[i], valid, i);
  }
  int seed = 0, useObjectColor = 0, mixWithRnd = 0;
  block.GetValue(kTexSeed, t, seed, valid);
  block.GetValue(kTexMixContrast, t, read.mixContrast, valid);
  block.GetValue(kTexMixValue, t, read.mixValue, valid);
  block.GetValue(kTexUseObjectColor, t, useObjectColor, valid);
  block.GetValue(kTexMixWithRnd, t, mixWithRnd, valid);
  read.seed = seed;
  // Whatever non-zero value the block holds, the flag passed on is exactly 1.
  read.useObjectColor = useObjectColor != 0 ? 1 : 0;
  read.mixWithRnd = mixWithRnd != 0 ? 1 : 0;
  return read;
}

VerrandorTex::VerrandorTex() : evalColorExp(FindEvalColorExp()) {
  GetVerrandorTexDesc()->MakeAutoParamBlocks(this);
  if (pblock) SetNewMapColors(*pblock);
}

VerrandorTex::~VerrandorTex() {
  // The rollout description keeps the procedure for the next rollout it opens.
  ParamBlockDesc2* blockDesc = GetVerrandorTexParamBlockDesc();
  // dlgProc goes away with this map, so the shared description must not keep its address. The
  // comparison leaves the entry alone when another map has since installed its own procedure.
  if (blockDesc->GetUserDlgProc(0) == &dlgProc) blockDesc->SetUserDlgProc(0, nullptr);
  DeleteAllRefs();
}

Class_ID VerrandorTex::ClassID() { return VERRANDOR_TEX_CLASS_ID; }

void VerrandorTex::SetReference(int i, RefTargetHandle target) {
  if (i == 0 && IsOwnBlock(target, GetVerrandorTexParamBlockDesc())) pblock = static_cast<IParamBlock2*>(target);
}

AColor VerrandorTex::EvalColor(ShadeContext& sc) {
  Point3 instanceColor;
  int32_t instanceSeed = 0;
  // The context writes through the two addresses, so the locals are used only when it reports an
  // answer.
  if (sc.Execute(INSTANCE_COLOR_QUERY, reinterpret_cast<ULONG_PTR>(&instanceColor),
                 reinterpret_cast<ULONG_PTR>(&instanceSeed), 0) != 0)
    return color_variation::InstanceColor(params, instanceSeed, Color(instanceColor.x, instanceColor.y, instanceColor.z));
  if (evalColorExp == nullptr) return kNoInstanceColor;
  AColor result;
  const AColor* answered = evalColorExp(&result, &sc, &params);
  // A returned pointer takes precedence; on null, the colour is taken from the local passed as
  // output.
  return answered ? *answered : result;
}

float VerrandorTex::EvalMono(ShadeContext& sc) {
  const AColor c = EvalColor(sc);
  // The plain average of the three channels, without alpha: (0.7, 0.5, 0.2) gives 1.4 / 3, about
  // 0.467.
  return (c.r + c.g + c.b) * 0.33333334f;
}

void VerrandorTex::Update(TimeValue t, Interval& valid) {
  if (pblock) params = ReadColorExpParams(*pblock, t, valid);
  // The parameters are already stored by now, so a map without an open rollout is fully updated
  // here.
  if (dlgProc.rolloutWnd == nullptr) return;
  if (HDC dc = GetDC(dlgProc.rolloutWnd)) {
    DrawColorResult(dc);
    ReleaseDC(dlgProc.rolloutWnd, dc);
  }
}

ParamDlg* VerrandorTex::CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) {
  // The procedure goes in first, so that the rollout's window reaches this map alone.
  GetVerrandorTexParamBlockDesc()->SetUserDlgProc(0, &dlgProc);
  return GetVerrandorTexDesc()->CreateParamDlgs(hwMtlEdit, imp, this);
}

ReferenceTarget* VerrandorTex::Clone(RemapDir& remap) {
  auto* clone = new VerrandorTex();
  static_cast<MtlBase&>(*clone) = *this;
  // The starting colours set by the clone's constructor go with the block replaced here. The
  // clone's params stay zero until its first Update.
  clone->ReplaceReference(0, remap.CloneRef(pblock));
  BaseClone(this, clone, remap);
  return clone;
}

void VerrandorTex::WriteShaderParameters(IParamBlock2& shaderBlock, TimeValue) {
  // These are positions in the shader's declaration, 0 to 6, so their order must not change. The
  // order of the writes below is free.
  enum : ParamID { kColorArg, kTexAmountArg, kRndSeedArg, kUseObjColArg, kMixRndArg, kMixContrArg, kMixValueArg };
  // The table is sized before its entries are written by index.
  shaderBlock.SetCount(kColorArg, kColorExpColors);
  for (int i = 0; i < kColorExpColors; ++i) shaderBlock.SetValue(kColorArg, 0, params.colors[i], i);
  shaderBlock.SetCount(kTexAmountArg, kColorExpColors);
  for (int i = 0; i < kColorExpColors; ++i) shaderBlock.SetValue(kTexAmountArg, 0, params.amounts[i], i);
  shaderBlock.SetValue(kRndSeedArg, 0, static_cast<int>(params.seed));
  shaderBlock.SetValue(kMixContrArg, 0, params.mixContrast);
  shaderBlock.SetValue(kMixValueArg, 0, params.mixValue);
  shaderBlock.SetValue(kUseObjColArg, 0, static_cast<int>(params.useObjectColor));
  shaderBlock.SetValue(kMixRndArg, 0, static_cast<int>(params.mixWithRnd));
}

}  // namespace verrandor
