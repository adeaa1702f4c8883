/*
 * Builds the scatter object's class descriptor and its parameter block declaration as one static
 * pair on first request, and hands out pointers into that pair.
 */
#include "scatter/verrandor_class_desc.h"

#include <memory>

#include "engine/verrandor_params.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_entry.h"
#include "scatter/verrandor.h"

namespace verrandor {

namespace {
struct Descriptors {
  VerrandorClassDesc classDesc;
  // Must stay below classDesc: its initializer takes that member's address, and members are built
  // in declaration order.
  std::unique_ptr<ParamBlockDesc2> blockDesc;
  Descriptors() : blockDesc(MakeVerrandorParamBlockDesc(&classDesc)) {}
};

Descriptors& TheDescriptors() {
  static Descriptors descriptors;
  return descriptors;
}
}  // namespace

void* VerrandorClassDesc::Create(BOOL) { return new Verrandor(); }
Class_ID VerrandorClassDesc::ClassID() { return VERRANDOR_CLASS_ID; }
HINSTANCE VerrandorClassDesc::HInstance() { return ModuleHandle(); }

VerrandorClassDesc* GetVerrandorClassDesc() { return &TheDescriptors().classDesc; }
ParamBlockDesc2* GetVerrandorParamBlockDesc() { return TheDescriptors().blockDesc.get(); }

}  // namespace verrandor
