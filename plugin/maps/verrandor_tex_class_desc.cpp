/*
 * Declares the colour-variation map to the host: its class descriptor and the parameter block
 * description with the controls of its rollout. Both live in one static object, created on first
 * request and shared by all maps of this class. The colours and the amounts are tables, each under
 * a single parameter id, so each table needs a list of control ids with its entries in order.
 * These ids have to agree with those in the dialog template.
 */
#include "maps/verrandor_tex_class_desc.h"

#include <memory>

#include "maps/verrandor_tex.h"
#include "plugin/class_ids.h"

namespace verrandor {

namespace {
constexpr MapID kBaseParamMap = 0;

ParamControl ColorSwatches() {
  ParamControl control{ParamControlType::ColorSwatch, {}};
  // Entry i belongs to swatch 1022 + i, so the eight colours use 1022 to 1029.
  for (int i = 0; i < kColorExpColors; ++i) control.ids.push_back(1022 + i);
  return control;
}

ParamControl AmountSpinners() {
  ParamControl control{ParamControlType::Spinner, {}};
  // Each amount adds two ids, the edit before its spinner: entry 2 gets 1097 and 1098. The last
  // pair is 1107 and 1108.
  for (int i = 0; i < kColorExpColors; ++i) control.ids.insert(control.ids.end(), {1093 + 2 * i, 1094 + 2 * i});
  return control;
}

// Uses the owner it is given, as GetVerrandorTexDesc() would re-enter the static under
// construction. Amounts default to 0 here; the map's constructor then raises the first two to 1.
// The two check boxes are the only parameters not marked animatable.
ParamBlockDesc2* MakeVerrandorTexParamBlockDesc(ClassDesc2* owner) {
  const ParamBlockHeader header{0, _M("parameters"), owner, P_AUTO_CONSTRUCT | P_AUTO_UI, 0, 0};
  std::vector<ParamRollout> rollouts{{kBaseParamMap, kTexDialog, _M("Base Param"), 0, nullptr}};
  // Track view shows "Mix Value" under the display name "Amount8".
  std::vector<ParamDef> params{
      {.id = kTexColor, .internalName = _M("Color"), .type = TYPE_RGBA_TAB, .tabSize = kColorExpColors,
       .flags = P_ANIMATABLE, .defaultValue = Color(), .localName = _M("Color1"), .control = ColorSwatches()},
      {.id = kTexAmount, .internalName = _M("Amount"), .type = TYPE_FLOAT_TAB, .tabSize = kColorExpColors,
       .flags = P_ANIMATABLE, .defaultValue = 0.0f, .range = ParamRange(0.0f, 100.0f), .localName = _M("Amount1"),
       .control = AmountSpinners()},
      {.id = kTexSeed, .internalName = _M("Seed"), .type = TYPE_INT, .flags = P_ANIMATABLE, .defaultValue = 12345,
       .range = ParamRange(0, 65535), .localName = _M("Seed"), .control = Spinner(1090, 1091)},
      {.id = kTexUseObjectColor, .internalName = _M("Use_Object_Color"), .type = TYPE_BOOL, .defaultValue = 0,
       .control = CheckBox(1114)},
      {.id = kTexMixWithRnd, .internalName = _M("Mix_with_Rnd"), .type = TYPE_BOOL, .defaultValue = 0,
       .control = CheckBox(1115)},
      {.id = kTexMixContrast, .internalName = _M("Mix_Contrast"), .type = TYPE_FLOAT, .flags = P_ANIMATABLE,
       .defaultValue = 1.0f, .range = ParamRange(0.01f, 1000.0f), .localName = _M("Mix Contrast"),
       .control = Spinner(1092, 1109)},
      {.id = kTexMixValue, .internalName = _M("Mix Value"), .type = TYPE_FLOAT, .flags = P_ANIMATABLE,
       .defaultValue = 0.5f, .range = ParamRange(0.0f, 1.0f), .localName = _M("Amount8"), .control = Spinner(1110, 1111)},
  };
  return new ParamBlockDesc2(header, std::move(rollouts), std::move(params));
}

// classDesc must stay ahead of blockDesc, whose construction takes its address.
struct Descriptors {
  VerrandorTexClassDesc classDesc;
  std::unique_ptr<ParamBlockDesc2> blockDesc;
  Descriptors() : blockDesc(MakeVerrandorTexParamBlockDesc(&classDesc)) {}
};

Descriptors& TheDescriptors() {
  static Descriptors descriptors;
  return descriptors;
}
}  // namespace

// Hands out the address of the Animatable part, since the void pointer itself cannot tell the
// map's bases apart.
void* VerrandorTexClassDesc::Create(BOOL) { return static_cast<Animatable*>(new VerrandorTex()); }
Class_ID VerrandorTexClassDesc::ClassID() { return VERRANDOR_TEX_CLASS_ID; }

VerrandorTexClassDesc* GetVerrandorTexDesc() { return &TheDescriptors().classDesc; }
ParamBlockDesc2* GetVerrandorTexParamBlockDesc() { return TheDescriptors().blockDesc.get(); }

}  // namespace verrandor
