#include <gtest/gtest.h>

#include <memory>
#include <map>
#include <set>
#include <string>

#include "engine/verrandor_params.h"
#include "host/interface.h"
#include "plugin/plugin_entry.h"
#include "support/owner_class_desc.h"
#include "win/resources.h"
#include "win/win_testing.h"
#include "win/windows.h"

namespace verrandor {
namespace {

// Parameter maps bind a control only when the rollout's dialog has it: every control a
// parameter declares must be on its rollout's template, once.
TEST(VerrandorResources, EveryDeclaredControlIsOnItsRolloutsDialog) {
  OwnerClassDesc owner;
  std::unique_ptr<ParamBlockDesc2> desc(MakeVerrandorParamBlockDesc(&owner));
  // The thirteen rollouts' dialogs: a missing one leaves its rollout without controls.
  const std::set<int> checkedDialogs{114, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144};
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
  EXPECT_EQ(desc->RolloutCount(), static_cast<int>(checkedDialogs.size()));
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

// Every template a user sees whole: each control inside its dialog, no two controls on top of
// each other, no id twice (the unnamed statics aside).
TEST(VerrandorResources, EveryDialogsControlsLieInsideItAndApart) {
  for (int id : {114, 116, 132, 133, 134, 135, 136, 137, 138, 140, 141, 142, 143, 144}) {
    const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(id));
    ASSERT_NE(dialog, nullptr) << id;
    std::set<int> ids;
    for (size_t i = 0; i < dialog->controls.size(); ++i) {
      const DialogControl& a = dialog->controls[i];
      SCOPED_TRACE(testing::Message() << dialog->title << ": control " << a.id << " \"" << a.text << "\"");
      EXPECT_GE(a.x, 0);
      EXPECT_GE(a.y, 0);
      EXPECT_LE(a.x + a.width, dialog->width);
      EXPECT_LE(a.y + a.height, dialog->height);
      if (a.id != -1) EXPECT_TRUE(ids.insert(a.id).second) << "twice";
      for (size_t k = i + 1; k < dialog->controls.size(); ++k) {
        const DialogControl& b = dialog->controls[k];
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
        EXPECT_TRUE(apart) << "overlaps control " << b.id << " \"" << b.text << "\"";
      }
    }
  }
}

// Each parameter's radio buttons are a group of their own: a click in one group leaves the
// choice of another group of the same rollout alone.
TEST(VerrandorResources, EachRadioParameterIsItsOwnGroup) {
  OwnerClassDesc owner;
  std::unique_ptr<ParamBlockDesc2> desc(MakeVerrandorParamBlockDesc(&owner));
  for (int r = 0; r < desc->RolloutCount(); ++r) {
    const ParamRollout& rollout = desc->GetRollout(r);
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < desc->Count(); ++i) {
      const ParamDef& def = desc->GetParamDefByIndex(i);
      if (def.map == rollout.map && def.control.type == ParamControlType::RadioButtons) groups.push_back(def.control.ids);
    }
    if (groups.empty()) continue;
    const HWND dialog = CreateDialogParam(ModuleHandle(), MAKEINTRESOURCE(rollout.dialogId), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr) << rollout.title;
    for (const std::vector<int>& group : groups) CheckDlgButton(dialog, group.front(), BST_CHECKED);
    for (const std::vector<int>& clicked : groups)
      for (int id : clicked) {
        win_testing::ClickWindow(GetDlgItem(dialog, id), 2, 2);
        for (const std::vector<int>& group : groups)
          for (int other : group) {
            const bool wanted = &group == &clicked ? other == id : other == group.front();
            EXPECT_EQ(IsDlgButtonChecked(dialog, other) == BST_CHECKED, wanted)
                << rollout.title << ": after a click on " << id << ", button " << other;
          }
        CheckDlgButton(dialog, id, BST_UNCHECKED);
        CheckDlgButton(dialog, clicked.front(), BST_CHECKED);
      }
    DestroyWindow(dialog);
  }
}

// The help pictures: bitmap statics of exactly 140 x 50 (the size that marks a help picture)
// naming a bitmap of that size, under the controls they explain; the Base Param rollout has
// one picture of 140 x 100 that always shows. Nothing else has a help picture's size.
TEST(VerrandorResources, TheRolloutsHaveTheirHelpPictures) {
  const struct {
    int dialog;
    int helpPictures;  // at least
    int largePictures;
  } cases[] = {
      {114, 0, 1}, {116, 0, 0}, {132, 0, 0}, {133, 1, 0}, {134, 1, 0}, {135, 1, 0}, {136, 1, 0}, {137, 1, 0},
      {138, 1, 0}, {140, 1, 0}, {141, 1, 0}, {142, 1, 0}, {143, 1, 0}, {144, 1, 0},
  };
  for (const auto& c : cases) {
    const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(c.dialog));
    ASSERT_NE(dialog, nullptr) << c.dialog;
    std::map<int, int> pictures;  // by height
    for (const DialogControl& control : dialog->controls) {
      const bool bitmap = std::string(control.className) == "Static" && (control.style & SS_TYPEMASK) == SS_BITMAP;
      if (control.width == 140 && control.height == 50) EXPECT_TRUE(bitmap) << dialog->title << ": control " << control.id;
      if (!bitmap) continue;
      ASSERT_EQ(control.text[0], '#') << dialog->title;
      const BitmapResource* resource = FindBitmapResource(ModuleHandle(), MAKEINTRESOURCE(std::atoi(control.text + 1)));
      ASSERT_NE(resource, nullptr) << dialog->title << ": " << control.text;
      EXPECT_EQ(resource->width, control.width) << dialog->title << ": " << control.text;
      EXPECT_EQ(resource->height, control.height) << dialog->title << ": " << control.text;
      ++pictures[control.height];
    }
    EXPECT_GE(pictures[50], c.helpPictures) << dialog->title;
    EXPECT_EQ(pictures[100], c.largePictures) << dialog->title;
  }
}

}  // namespace
}  // namespace verrandor
