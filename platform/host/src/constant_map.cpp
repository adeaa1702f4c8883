// The constant map: one colour everywhere.
#include "host/host_maps.h"
#include "host_map.h"

namespace {

enum : ParamID { kColor = 0 };

// EvalColor() ignores the shade context and returns the colour of the last Update(), so a changed
// block shows only after another Update().
class ConstantMap : public HostMap {
 public:
  explicit ConstantMap(ClassDesc2& desc) : HostMap(desc) {}

  void Update(TimeValue t, Interval& valid) override {
    // Without a block the colour keeps its former value.
    if (pblock) pblock->GetValue(kColor, t, color, valid);
  }
  AColor EvalColor(ShadeContext&) override { return AColor(color, 1.0f); }

 private:
  // The same white as the block's default, so a map not yet updated already answers with the
  // default colour.
  Color color{1.0f, 1.0f, 1.0f};
};

}  // namespace

ClassDesc2* GetConstantMapDesc() {
  static HostMapClassDesc desc(_M("Constant"), CONSTANT_MAP_CLASS_ID,
                               [](ClassDesc2& d) -> Texmap* { return new ConstantMap(d); });
  static ParamBlockDesc2 block(HostMapBlockHeader(desc), {},
                               {{.id = kColor,
                                 .internalName = _M("color"),
                                 .type = TYPE_RGBA,
                                 .flags = P_ANIMATABLE,
                                 .defaultValue = Color(1.0f, 1.0f, 1.0f)}});
  return &desc;
}
