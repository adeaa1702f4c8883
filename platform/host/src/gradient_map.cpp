// The gradient map: a linear ramp in u or v from a start to an end colour, optionally through a
// middle colour.
#include <cmath>

#include "host/host_maps.h"
#include "host_map.h"

namespace {

// Ids shared by the block's declaration at the bottom and the reads in Update, which must agree on
// them.
enum : ParamID {
  kStartColor = 0,
  kMiddleColor = 1,
  kEndColor = 2,
  kUseMiddleColor = 3,
  kMiddlePosition = 4,
  kDirection = 5,
};

Color Lerp(const Color& a, const Color& b, float s) { return a + (b - a) * s; }

class GradientMap : public HostMap {
 public:
  explicit GradientMap(ClassDesc2& desc) : HostMap(desc) {}

  // Copies the parameters at time t into plain fields, so EvalColor sees whatever the last Update
  // left there. Without a parameter block the fields keep their current values.
  void Update(TimeValue t, Interval& valid) override {
    if (!pblock) return;
    pblock->GetValue(kStartColor, t, start, valid);
    pblock->GetValue(kMiddleColor, t, middle, valid);
    pblock->GetValue(kEndColor, t, end, valid);
    useMiddle = ReadIntParam(*pblock, kUseMiddleColor, t, valid, 0, 1, _M("Gradient")) == 1;
    pblock->GetValue(kMiddlePosition, t, middlePosition, valid);
    // The negated test also catches NaN, which fails both comparisons. So 1.4 becomes 1, -0.2
    // becomes 0, and NaN, neither above 1 nor below 0, becomes 0.5.
    if (!(middlePosition >= 0.0f && middlePosition <= 1.0f)) {
      const float used = middlePosition > 1.0f ? 1.0f : middlePosition < 0.0f ? 0.0f : 0.5f;
      LogMapError(_M("Gradient"), "Gradient: parameter \"middlePosition\" is %g, outside 0..1; %g is used",
                  middlePosition, used);
      middlePosition = used;
    }
    // Direction 1 runs the ramp along v; otherwise it runs along u.
    inV = ReadIntParam(*pblock, kDirection, t, valid, 0, 1, _M("Gradient")) == 1;
    coords.Read(*pblock, t, valid, _M("Gradient"));
  }

  AColor EvalColor(ShadeContext& sc) override {
    const Point2 uv = coords.Lookup(sc);
    const float s = Wrap01(inV ? uv.y : uv.x);
    if (!useMiddle) return AColor(Lerp(start, end, s), 1.0f);
    // s lies in [0, 1), so the first branch has middlePosition > 0 and the second < 1.
    if (s < middlePosition) return AColor(Lerp(start, middle, s / middlePosition), 1.0f);
    // Each part of the ramp is stretched to its own 0..1. With the middle at 0.25, s = 0.1 lies
    // 0.4 of the way from start to middle, and s = 0.625 lies (0.625 - 0.25) / 0.75 = 0.5 of the
    // way from middle to end.
    return AColor(Lerp(middle, end, (s - middlePosition) / (1.0f - middlePosition)), 1.0f);
  }

 private:
  // In force until Update first reads the block; the middle and end colours match the defaults
  // declared there.
  Color start{0.0f, 0.0f, 0.0f}, middle{0.5f, 0.5f, 0.5f}, end{1.0f, 1.0f, 1.0f};
  bool useMiddle = false;
  float middlePosition = 0.5f;
  bool inV = false;
};

}  // namespace

ClassDesc2* GetGradientMapDesc() {
  // Must come before the block, whose header is made from it. Both are built once, on the first
  // call.
  static HostMapClassDesc desc(_M("Gradient"), GRADIENT_MAP_CLASS_ID,
                               [](ClassDesc2& d) -> Texmap* { return new GradientMap(d); });
  static ParamBlockDesc2 block(
      HostMapBlockHeader(desc), {},
      WithCoordinateParams({
          {.id = kStartColor, .internalName = _M("startColor"), .type = TYPE_RGBA, .flags = P_ANIMATABLE},
          {.id = kMiddleColor,
           .internalName = _M("middleColor"),
           .type = TYPE_RGBA,
           .flags = P_ANIMATABLE,
           .defaultValue = Color(0.5f, 0.5f, 0.5f)},
          {.id = kEndColor,
           .internalName = _M("endColor"),
           .type = TYPE_RGBA,
           .flags = P_ANIMATABLE,
           .defaultValue = Color(1.0f, 1.0f, 1.0f)},
          {.id = kUseMiddleColor, .internalName = _M("useMiddleColor"), .type = TYPE_BOOL},
          {.id = kMiddlePosition,
           .internalName = _M("middlePosition"),
           .type = TYPE_FLOAT,
           .flags = P_ANIMATABLE,
           .defaultValue = 0.5f},
          {.id = kDirection, .internalName = _M("direction"), .type = TYPE_INT},
      }));
  return &desc;
}
