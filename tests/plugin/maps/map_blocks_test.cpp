// The parameter blocks of the two texture maps as declared (ids, internal and display names,
// types, defaults, ranges, controls on their dialogs), and what a change of a map's settings
// tells the materials that use the map.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "map_test_support.h"
#include "maps/verrandor_mask.h"
#include "maps/verrandor_mask_class_desc.h"
#include "maps/verrandor_tex.h"
#include "maps/verrandor_tex_class_desc.h"
#include "plugin/plugin_entry.h"
#include "support/fresh_host.h"
#include "win/resources.h"

namespace verrandor {
namespace {

// Compares the two maps' parameter block descriptors with tables written out by hand, then counts
// the change messages that a map passes on. A Declared row states what one parameter must look
// like; ExpectDeclared walks rows and descriptor side by side, so the order of the parameters
// counts too, while ExpectBlockAndDialog checks the block header and looks up the controls in the
// dialog template. MapUser stands in for a material and is the receiving end in the notification
// test.
struct Declared {
  ParamID id;
  std::string internalName;
  ParamType2 type;
  int tabSize;
  bool animatable;
  const char* localName;  // null: none
  ParamValue defaultValue;
  std::optional<std::pair<double, double>> range;
  ParamControlType control;
  std::vector<int> controlIds;
  int ownerRefNo;  // -1: the block holds the value
};

void ExpectDeclared(const ParamBlockDesc2& desc, const std::vector<Declared>& expected) {
  // The loop reads the descriptor by index, so a wrong count has to stop the check first.
  ASSERT_EQ(desc.Count(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    const Declared& e = expected[i];
    SCOPED_TRACE(e.internalName);
    const ParamDef& def = desc.GetParamDefByIndex(static_cast<int>(i));
    EXPECT_EQ(def.id, e.id);
    EXPECT_EQ(Utf8String(def.internalName), e.internalName);
    EXPECT_EQ(desc.NameToID(HostString(e.internalName).c_str()), e.id);
    EXPECT_EQ(def.type, e.type);
    EXPECT_EQ(def.tabSize, e.tabSize);
    EXPECT_EQ((def.flags & P_ANIMATABLE) != 0, e.animatable);
    // A missing display name is a null pointer, which has to be compared as such and not converted
    // to a string.
    if (e.localName == nullptr)
      EXPECT_EQ(def.localName, nullptr);
    else
      EXPECT_EQ(Utf8String(def.localName), e.localName);
    EXPECT_EQ(def.defaultValue.x, e.defaultValue.x);
    EXPECT_EQ(def.defaultValue.y, e.defaultValue.y);
    EXPECT_EQ(def.defaultValue.z, e.defaultValue.z);
    EXPECT_EQ(def.range.isSet, e.range.has_value());
    if (e.range) {
      // Both sides are brought to float, since a limit such as 0.01 differs between float and
      // double.
      EXPECT_FLOAT_EQ(static_cast<float>(def.range.low.x), static_cast<float>(e.range->first));
      EXPECT_FLOAT_EQ(static_cast<float>(def.range.high.x), static_cast<float>(e.range->second));
    }
    EXPECT_EQ(def.control.type, e.control);
    EXPECT_EQ(def.control.ids, e.controlIds);
    // An ownerRefNo of -1 demands that P_OWNERS_REF is clear; 0 or more demands the flag and the
    // same reference number.
    EXPECT_EQ((def.flags & P_OWNERS_REF) != 0, e.ownerRefNo >= 0);
    if (e.ownerRefNo >= 0) {
      EXPECT_EQ(def.ownerRefNo, e.ownerRefNo);
    }
  }
}

// The block header and its one rollout; every control the block declares is on the dialog.
void ExpectBlockAndDialog(const ParamBlockDesc2& desc, ClassDesc2* owner, int dialogId) {
  EXPECT_EQ(desc.ID(), 0);
  EXPECT_STREQ(desc.InternalName(), _M("parameters"));
  EXPECT_EQ(desc.ClassDescriptor(), owner);
  EXPECT_EQ(desc.Flags(), P_AUTO_CONSTRUCT | P_AUTO_UI);
  EXPECT_EQ(desc.RefNo(), 0);
  ASSERT_EQ(desc.RolloutCount(), 1);
  EXPECT_EQ(desc.GetRollout(0).dialogId, dialogId);
  EXPECT_STREQ(desc.GetRollout(0).title, _M("Base Param"));
  const DialogTemplate* dialog = FindDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(dialogId));
  ASSERT_NE(dialog, nullptr);
  for (int i = 0; i < desc.Count(); ++i)
    for (int id : desc.GetParamDefByIndex(i).control.ids) {
      // One match is required: 0 means the block names a control the dialog lacks, 2 that an id is
      // used twice there.
      int found = 0;
      for (const DialogControl& control : dialog->controls) found += control.id == id ? 1 : 0;
      EXPECT_EQ(found, 1) << "control " << id << " of " << desc.GetParamDefByIndex(i).internalName;
    }
}

std::vector<int> Range(int first, int count, int step = 1) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(first + step * i);
  return ids;
}

TEST(MapBlocks, TheColourVariationMapsParameters) {
  const ParamBlockDesc2& desc = *GetVerrandorTexParamBlockDesc();
  ExpectBlockAndDialog(desc, GetVerrandorTexDesc(), 124);
  using C = ParamControlType;
  // Range(1022, 8) gives ids 1022 to 1029, one swatch for each of the 8 colours. Range(1093, 16)
  // gives 1093 to 1108, two ids for each of the 8 amounts, just as the single spinners list two.
  ExpectDeclared(desc, {
      {0, "Color", TYPE_RGBA_TAB, 8, true, "Color1", Color(0, 0, 0), std::nullopt, C::ColorSwatch, Range(1022, 8), -1},
      {1, "Amount", TYPE_FLOAT_TAB, 8, true, "Amount1", 0.0f, std::pair(0.0, 100.0), C::Spinner, Range(1093, 16), -1},
      {2, "Seed", TYPE_INT, 0, true, "Seed", 12345, std::pair(0.0, 65535.0), C::Spinner, {1090, 1091}, -1},
      {3, "Use_Object_Color", TYPE_BOOL, 0, false, nullptr, 0, std::nullopt, C::CheckBox, {1114}, -1},
      {4, "Mix_with_Rnd", TYPE_BOOL, 0, false, nullptr, 0, std::nullopt, C::CheckBox, {1115}, -1},
      {5, "Mix_Contrast", TYPE_FLOAT, 0, true, "Mix Contrast", 1.0f, std::pair(0.01, 1000.0), C::Spinner, {1092, 1109}, -1},
      {6, "Mix Value", TYPE_FLOAT, 0, true, "Amount8", 0.5f, std::pair(0.0, 1.0), C::Spinner, {1110, 1111}, -1},
  });
}

TEST(MapBlocks, TheMaskMapsParameters) {
  const ParamBlockDesc2& desc = *GetVerrandorMaskParamBlockDesc();
  ExpectBlockAndDialog(desc, GetVerrandorMaskDesc(), 129);
  using C = ParamControlType;
  std::vector<Declared> expected;
  // Texture k takes three ids in a row, starting at 3 * (k - 1). For k = 3 these are 6, 7 and 8,
  // with controls 1117, 1118 and 1119, all counted from id = 6. The texture lives in reference k
  // because reference 0 is the block itself.
  for (int k = 1; k <= 8; ++k) {
    const auto id = static_cast<ParamID>(3 * (k - 1));
    const std::string n = std::to_string(k);
    expected.push_back({id, "Texture" + n, TYPE_TEXMAP, 0, false, nullptr, ParamValue(), std::nullopt, C::TexmapButton, {1111 + id}, k});
    expected.push_back({static_cast<ParamID>(id + 1), "Use" + n, TYPE_BOOL, 0, false, nullptr, 1, std::nullopt, C::CheckBox, {1112 + id}, -1});
    expected.push_back({static_cast<ParamID>(id + 2), "Inv" + n, TYPE_BOOL, 0, false, nullptr, 0, std::nullopt, C::CheckBox, {1113 + id}, -1});
  }
  ExpectDeclared(desc, expected);
}

// A material's view of a map: it hears of every change of the map.
class MapUser : public ReferenceTarget {
 public:
  explicit MapUser(Texmap* map) { ReplaceReference(0, map); }
  ~MapUser() override { DeleteAllRefs(); }
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? map : nullptr; }
  void SetReference(int i, RefTargetHandle target) override {
    if (i == 0) map = static_cast<Texmap*>(target);
  }
  // Messages other than REFMSG_CHANGE and those about other targets go uncounted, so changes is
  // the number of changes the map itself reported.
  RefResult NotifyRefChanged(const Interval&, RefTargetHandle target, PartID&, RefMessage message) override {
    if (target == map && message == REFMSG_CHANGE) ++changes;
    return REF_SUCCEED;
  }
  Texmap* map = nullptr;
  int changes = 0;
};

class MapNotifications : public FreshHost {};

TEST_F(MapNotifications, AChangedParameterReachesWhatUsesTheMap) {
  auto* tex = new VerrandorTex;
  MapUser texUser(tex);
  // One SetValue must reach the user as one message, for a single value and for one entry of a
  // table alike.
  tex->pblock->SetValue(kTexSeed, 0, 77);
  EXPECT_EQ(texUser.changes, 1);
  tex->pblock->SetValue(kTexColor, 0, Color(0.1f, 0.2f, 0.3f), 5);
  EXPECT_EQ(texUser.changes, 2);

  auto* mask = new VerrandorMask;
  MapUser maskUser(mask);
  mask->pblock->SetValue(MaskInvertParam(3), 0, 1);
  EXPECT_EQ(maskUser.changes, 1);
  // A texture of the mask that changes tells the mask's users too.
  auto* solid = new map_test::SolidMap;
  mask->SetSubTexmap(0, solid);
  // Setting the texture may send messages of its own, so the count is taken after it. The change
  // then goes from solid to mask and from there to maskUser, adding one.
  const int before = maskUser.changes;
  solid->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  EXPECT_EQ(maskUser.changes, before + 1);
}

}  // namespace
}  // namespace verrandor
