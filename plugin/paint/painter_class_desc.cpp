/*
 * Makes the paint object's class descriptor and its parameter block declaration as one static pair
 * on the first request; callers get pointers they must not delete.
 */
#include "paint/painter_class_desc.h"

#include <memory>

#include "paint/painter_params.h"
#include "paint/verrandor_painter.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_entry.h"

namespace verrandor {

namespace {
struct Descriptors {
  // Has to stay above blockDesc: members are constructed in declaration order, and the block
  // declaration is made with this descriptor's address.
  VerrandorPainterClassDesc classDesc;
  std::unique_ptr<ParamBlockDesc2> blockDesc;
  Descriptors() : blockDesc(MakeVerrandorPainterParamBlockDesc(&classDesc)) {}
};

Descriptors& TheDescriptors() {
  static Descriptors descriptors;
  return descriptors;
}
}  // namespace

void* VerrandorPainterClassDesc::Create(BOOL) { return new VerrandorPainter(); }
Class_ID VerrandorPainterClassDesc::ClassID() { return VERRANDOR_PAINTER_CLASS_ID; }
HINSTANCE VerrandorPainterClassDesc::HInstance() { return ModuleHandle(); }

VerrandorPainterClassDesc* GetVerrandorPainterDesc() { return &TheDescriptors().classDesc; }
ParamBlockDesc2* GetVerrandorPainterParamBlockDesc() { return TheDescriptors().blockDesc.get(); }

}  // namespace verrandor
