/*
 * Supplies the host with the collision object's class descriptor and the declaration of its two
 * animatable parameters. Both live in one static pair built on the first call to either getter, so
 * whichever is asked for first, the block declaration already refers to its descriptor.
 */
#include "collision/collision_object_class_desc.h"

#include <memory>

#include "collision/collision_object.h"
#include "plugin/class_ids.h"
#include "plugin/plugin_entry.h"

namespace verrandor {

namespace {
constexpr int kBlockFlags = P_AUTO_CONSTRUCT | P_AUTO_UI;
constexpr MapID kBaseParamMap = 0;

// Member order matters: classDesc is constructed before its address goes into the block
// declaration, and it is destroyed after that declaration.
struct Descriptors {
  VerrandorCollisionClassDesc classDesc;
  std::unique_ptr<ParamBlockDesc2> blockDesc;
  Descriptors() : blockDesc(MakeVerrandorCollisionParamBlockDesc(&classDesc)) {}
};

Descriptors& TheDescriptors() {
  static Descriptors descriptors;
  return descriptors;
}
}  // namespace

void* VerrandorCollisionClassDesc::Create(BOOL) { return new VerrandorCollision(); }
Class_ID VerrandorCollisionClassDesc::ClassID() { return VERRANDOR_COLLISION_CLASS_ID; }
HINSTANCE VerrandorCollisionClassDesc::HInstance() { return ModuleHandle(); }

VerrandorCollisionClassDesc* GetVerrandorCollisionDesc() { return &TheDescriptors().classDesc; }
ParamBlockDesc2* GetVerrandorCollisionParamBlockDesc() { return TheDescriptors().blockDesc.get(); }

// Runs while the static pair is still being constructed, so it must use the owner passed in;
// calling GetVerrandorCollisionDesc here would re-enter that initialisation.
ParamBlockDesc2* MakeVerrandorCollisionParamBlockDesc(ClassDesc2* owner) {
  const ParamBlockHeader header{0, _M("parameters"), owner, kBlockFlags, 0, 0};
  std::vector<ParamRollout> rollouts{{kBaseParamMap, 131, _M("Base Param"), 0, nullptr}};
  // id, internal name, type, table size, flags, default, range, local name, rollout, controls
  std::vector<ParamDef> params{
      {kCollisionObjectRadius, _M("Radius"), TYPE_FLOAT, 0, P_ANIMATABLE, kDefaultCollisionObjectRadius,
       ParamRange(0.0001, 100000), nullptr, kBaseParamMap, Spinner(1115, 1116)},
      {kCollisionObjectPenetration, _M("Penetration"), TYPE_FLOAT, 0, P_ANIMATABLE, 0.0,
       ParamRange(0.0, 1.0), nullptr, kBaseParamMap, Spinner(1117, 1118)},
  };
  // The caller takes ownership; Descriptors keeps the result in a unique_ptr.
  return new ParamBlockDesc2(header, std::move(rollouts), std::move(params));
}

}  // namespace verrandor
