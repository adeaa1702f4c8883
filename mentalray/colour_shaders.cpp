// The colour shaders: VerrandorTexture, the colour variation of a scattered copy from the seed
// and colour its instance record keeps, and VerrandorMask, the product of up to eight
// sub-shader colours.
#include <algorithm>
#include <cstring>

#include "noctivane.h"
#include "proxy/color_variation.h"
#include "proxy/instance_fallback.h"

#define NOCTIVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace noctivane {
namespace {

using instance_fallback::InstanceValues;

// The seed and colour the geometry shader kept in the scene instance being shaded. An instance
// the geometry shader did not make (the host labels its nodes' instances with their handles),
// or one that cannot be read, gives its node's handle (0 when unknown) and 0.36 grey.
InstanceValues ReadInstanceValues(miState* state) {
  miTag instance = miNULLTAG;
  if (state == nullptr || !mi_query(miQ_SCENE_INSTANCE, nullptr, state->instance, &instance))
    return instance_fallback::NotScattered(0);
  const auto* record = static_cast<const miInstance*>(mi_db_access(instance));
  if (record == nullptr) return instance_fallback::NotScattered(0);
  if (record->label != 0) {
    const miUint node = record->label;
    mi_db_unpin(instance);
    return instance_fallback::NotScattered(node);
  }
  InstanceColourData data;
  std::memcpy(&data, reinterpret_cast<const unsigned char*>(record) + kInstanceColourDataOffset, sizeof data);
  mi_db_unpin(instance);
  InstanceValues values;
  values.seed = data.seed16;
  values.color = Color(data.red16 * COLOUR_FIXED_STEP, data.green16 * COLOUR_FIXED_STEP,
                       data.blue16 * COLOUR_FIXED_STEP);
  return values;
}

// The number of array elements in use that exist (at most `wanted`).
int ElementsInUse(miInteger count, int wanted) { return std::clamp(static_cast<int>(count), 0, wanted); }

}  // namespace
}  // namespace noctivane

using namespace noctivane;

NOCTIVANE_EXPORT int VerrandorTexture_version() { return 1; }

NOCTIVANE_EXPORT miBoolean VerrandorTexture(miColor* result, miState* state, VerrandorTextureParams* params) {
  const miInteger firstColour = *mi_eval_integer(state, &params->i_color);
  const miInteger colourCount = *mi_eval_integer(state, &params->n_color);
  const miInteger firstAmount = *mi_eval_integer(state, &params->i_texamount);
  const miInteger amountCount = *mi_eval_integer(state, &params->n_texamount);

  // Eight colours and amounts; elements the arrays lack weigh nothing.
  // The element storage runs past the records' one-element arrays.
  miColor* const colourElements = params->color;
  miScalar* const amountElements = params->texamount;
  ColorExpParams blend{};
  const int colours = ElementsInUse(colourCount, color_variation::kColors);
  for (int j = 0; j < colours; ++j) {
    const miColor c = *mi_eval_color(state, colourElements + firstColour + j);
    blend.colors[j] = Color(c.r, c.g, c.b);
  }
  const int amounts = ElementsInUse(amountCount, color_variation::kColors);
  for (int j = 0; j < amounts; ++j) blend.amounts[j] = *mi_eval_scalar(state, amountElements + firstAmount + j);
  blend.mixContrast = *mi_eval_scalar(state, &params->mixcontr);
  blend.seed = *mi_eval_integer(state, &params->rndseed);
  blend.useObjectColor = *mi_eval_boolean(state, &params->useobjcol) ? 1 : 0;
  blend.mixWithRnd = *mi_eval_boolean(state, &params->mixrnd) ? 1 : 0;
  blend.mixValue = *mi_eval_scalar(state, &params->mixvalue);

  const InstanceValues instance = ReadInstanceValues(state);
  const AColor colour = color_variation::InstanceColor<double>(blend, instance.seed, instance.color);
  *result = miColor{colour.r, colour.g, colour.b, 1.0f};
  return miTRUE;
}

NOCTIVANE_EXPORT miBoolean VerrandorMask(miColor* result, miState* state, VerrandorMaskParams* params) {
  *result = miColor{1.0f, 1.0f, 1.0f, 1.0f};
  for (VerrandorMaskSlot& slot : params->slots) {
    if (!*mi_eval_boolean(state, &slot.use)) continue;
    const miTag shader = *mi_eval_tag(state, &slot.tex);
    if (shader == miNULLTAG) continue;
    miColor s{};
    if (!mi_call_shader(&s, miSHADER_TEXTURE, state, shader)) continue;
    if (*mi_eval_boolean(state, &slot.inv)) s = miColor{1.0f - s.r, 1.0f - s.g, 1.0f - s.b, s.a};
    result->r *= s.r;
    result->g *= s.g;
    result->b *= s.b;
  }
  result->a = 1.0f;
  return miTRUE;
}
