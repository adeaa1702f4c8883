// The per-instance colour function the colour-variation map calls while V-Ray shades a hit:
// the seed and colour of the scattered instance that was hit, turned into a colour.
#include "eval_color_exp.h"

#include <type_traits>

#include "host/inode.h"
#include "lumivane_instance.h"
#include "proxy/color_variation.h"
#include "proxy/instance_fallback.h"
#include "vray/ray_context.h"

namespace lumivane {

namespace {

using instance_fallback::InstanceValues;

// The top-level primitive above the hit primitive.
const VUtils::GenericPrimitive* TopPrimitive(const VUtils::GenericPrimitive* hit) {
  while (hit->owner != nullptr) hit = hit->owner;
  return hit;
}

// The seed and colour of the hit's entry when the hit is on a scattered instance; else the
// node's handle and grey.
InstanceValues HitInstanceValues(VUtils::VRayContext& rc) {
  const VUtils::GenericPrimitive* hit = rc.rayresult.primitive;
  const VUtils::GenericPrimitive* top = hit ? TopPrimitive(hit) : nullptr;
  if (top != nullptr && top->type() == LUMIVANE_PRIMITIVE_TYPE) {
    const auto* instance = static_cast<const LumivaneInstance*>(top);
    if (const InstancePrimitive* entry = instance->HitEntry(rc.rayresult)) {
      const float* c = entry->instanceColor;
      return {entry->seed, Color(c[0], c[1], c[2])};
    }
  }
  INode* node = rc.Node();
  return instance_fallback::NotScattered(node ? node->GetHandle() : 0);
}

}  // namespace

}  // namespace lumivane

DLLEXPORT AColor* EvalColorExp(AColor* result, ShadeContext* sc, const ColorExpParams* params) noexcept {
  if (result == nullptr) return nullptr;
  *result = AColor(0.0f, 0.0f, 0.0f, 0.0f);
  if (sc == nullptr || params == nullptr || sc->ClassID() != VUtils::VRAY_SHADECONTEXT_CLASS_ID) return result;
  const lumivane::InstanceValues hit = lumivane::HitInstanceValues(static_cast<VUtils::VRayContext&>(*sc));
  *result = color_variation::InstanceColor(*params, hit.seed, hit.color);
  return result;
}

// The export keeps the type the colour-variation map binds it with.
static_assert(std::is_convertible_v<decltype(&EvalColorExp), EvalColorExpProc>);
