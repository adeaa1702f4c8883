#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/verrandor_params.h"
#include "host/interface.h"
#include "plugin/plugin_entry.h"
#include "support/owner_class_desc.h"
#include "win/resources.h"

namespace verrandor {
namespace {

// Parameter maps bind a control only when the rollout's dialog has it: every control a
// parameter declares must be on its rollout's template, once.
TEST(VerrandorResources, EveryDeclaredControlIsOnItsRolloutsDialog) {
  OwnerClassDesc owner;
  std::unique_ptr<ParamBlockDesc2> desc(MakeVerrandorParamBlockDesc(&owner));
  const std::set<int> checkedDialogs{114, 132, 133, 138, 141, 142, 143, 144};
  std::set<int> seen;
  for (int r = 0; r < desc->RolloutCount(); ++r) {
    const ParamRollout& rollout = desc->GetRollout(r);
    if (!checkedDialogs.contains(rollout.dialogId)) continue;
    seen.insert(rollout.dialogId);
    const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(rollout.dialogId));
    ASSERT_NE(dialog, nullptr) << rollout.title;
    for (int i = 0; i < desc->Count(); ++i) {
      const ParamDef& def = desc->GetParamDefByIndex(i);
      if (def.map != rollout.map) continue;
      for (int id : def.control.ids) {
        int count = 0;
        for (const DialogControl& control : dialog->controls) count += control.id == id ? 1 : 0;
        EXPECT_EQ(count, 1) << rollout.title << ": control " << id << " of " << def.internalName;
      }
    }
  }
  EXPECT_EQ(seen, checkedDialogs);
}

// The controls the rollouts' own procedures use beyond the declared ones.
TEST(VerrandorResources, ProcedureControlsAreOnTheirDialogs) {
  const struct {
    int dialog;
    std::set<int> ids;
  } cases[] = {
      {138, {1158, 1160, 1161, 1162, 1163}},
      {143, {1132, 1133, 1136, 1137}},
      {141, {1145, 1147, 1149}},
      {142, {1153, 1155}},
      {132, {1026}},
      {116, {1113}},
  };
  for (const auto& c : cases) {
    const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(c.dialog));
    ASSERT_NE(dialog, nullptr) << c.dialog;
    std::set<int> ids;
    for (const DialogControl& control : dialog->controls) ids.insert(control.id);
    for (int id : c.ids) EXPECT_TRUE(ids.contains(id)) << "dialog " << c.dialog << " lacks " << id;
  }
}

}  // namespace
}  // namespace verrandor
