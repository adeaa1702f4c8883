// The declaration of the paint object's parameter block: six rollouts and 23 parameters.
#include "paint/painter_params.h"

namespace verrandor {

namespace {

constexpr int ANIM = P_ANIMATABLE;
// Marks the four tables of 200 entries; the small tables of two or three values take ANIM in the
// same column instead.
constexpr int kTableFlags = 0x8;
// P_AUTO_CONSTRUCT has the host create the block with its owner, P_AUTO_UI ties dialog controls to
// the values, and P_MULTIMAP allows several rollouts, which is why each parameter row has to name
// a map id.
constexpr int kBlockFlags = P_AUTO_CONSTRUCT | P_AUTO_UI | P_MULTIMAP;  // 0x26
// Scene files identify a block by this id, so a new number would leave the parameters of saved
// scenes unread.
constexpr BlockID kPainterBlockID = 5;

ParamRange Range(double low, double high) { return ParamRange(low, high); }
// Used by the 200-entry tables, which this block binds to no dialog control.
const ParamControl kNoControl{};

// The second number runs from 147 to 151 and then drops to 146 for Preview, so it can't be
// computed from the map id.
std::vector<ParamRollout> Rollouts() {
  return {
      {kPainterMapObjects, 147, _M("Paint Objects"), 0, nullptr},
      {kPainterMapSurfaces, 148, _M("Surfaces"), 0, nullptr},
      {kPainterMapRotate, 149, _M("Rotate"), 0, nullptr},
      {kPainterMapScale, 150, _M("Scale"), 0, nullptr},
      {kPainterMapAnimation, 151, _M("Animation"), 0, nullptr},
      {kPainterMapPreview, 146, _M("Preview"), 0, nullptr},
  };
}

// In declaration order: 0, 1, 2, 3, 5, 7, 6, 4, then 8 to 22. Parameters 2 and 3 share their
// internal name; the host tells them apart by id.
// id, internal name, type, table size, flags, default, range, local name, rollout, controls
std::vector<ParamDef> Params() {
  // The object, percentage and Collision Rate tables are parallel: entry i of each belongs to the
  // same source, and RefreshSlot reads the object and its rate with one index. They must keep one
  // length.
  const int N = kPainterTableSize;
  // Control ids need to be unique only within a rollout: 1075 and 1076 serve Random_Rotate in one
  // and Preview_Point_Count in another. A table with spinners needs one pair per entry, so
  // Base_Scale with size 2 has two. A radio group needs a button for every value in its range:
  // Preview_Type runs from 0 to 3 with four buttons, matching PainterPreviewTypeValue, and its
  // default 2 is the points preview.
  return {
      {kPainterIsOn, _M("PainterIsOn"), TYPE_BOOL, 0, 0, 1, {}, _M("VerrandorPainter Is On"), kPainterMapObjects, CheckBox(1096)},
      {kPainterObjects, _M("Scatter_Object"), TYPE_INODE_TAB, N, kTableFlags, {}, {}, nullptr, kPainterMapObjects, kNoControl},
      {kPainterObjectPercent, _M("Scatter_Object_Percent"), TYPE_FLOAT_TAB, N, kTableFlags, 1.0, Range(0.01, 100), nullptr, kPainterMapObjects, kNoControl},
      {kPainterCollisionRate, _M("Scatter_Object_Percent"), TYPE_FLOAT_TAB, N, kTableFlags, 1.0, Range(0.01, 100), nullptr, kPainterMapObjects, kNoControl},
      {kPainterBrushRadius, _M("Brush_Radius"), TYPE_FLOAT, 0, ANIM, 50.0, Range(0.0001, 100000), nullptr, kPainterMapObjects, Spinner(1186, 1187)},
      {kPainterBrushSoftness, _M("Brush_Softness"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.01, 4), nullptr, kPainterMapObjects, Spinner(1189, 1190)},
      {kPainterBrushIntensity, _M("Brush_Intensity"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.0001, 100000), nullptr, kPainterMapObjects, Spinner(1192, 1193)},
      {kPainterSurfaces, _M("Scatter_Surface"), TYPE_INODE_TAB, N, kTableFlags, {}, {}, nullptr, kPainterMapSurfaces, kNoControl},
      {kPainterRandomRotate, _M("Random_Rotate"), TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(0, 360), nullptr, kPainterMapRotate, Spinners({{1071, 1072}, {1075, 1076}, {1077, 1078}})},
      {kPainterUseNormal, _M("Use_Normal"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 10), nullptr, kPainterMapRotate, Spinner(1079, 1080)},
      {kPainterZRecovery, _M("Z_Recovery"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 10), nullptr, kPainterMapRotate, Spinner(1081, 1082)},
      {kPainterBaseScale, _M("Base_Scale"), TYPE_FLOAT_TAB, 2, ANIM, 100.0, Range(0, 10000000), nullptr, kPainterMapScale, Spinners({{1067, 1068}, {1069, 1070}})},
      {kPainterRandomScale1, _M("Random_Scale1"), TYPE_FLOAT_TAB, 3, ANIM, 100.0, Range(0, 100000000), nullptr, kPainterMapScale, Spinners({{1109, 1118}, {1121, 1122}, {1125, 1126}})},
      {kPainterRandomScale2, _M("Random_Scale2"), TYPE_FLOAT_TAB, 3, ANIM, 100.0, Range(0, 100000000), nullptr, kPainterMapScale, Spinners({{1119, 1120}, {1123, 1124}, {1127, 1128}})},
      {kPainterAnimationSamples, _M("Animation_Samples"), TYPE_INT, 0, 0, 1, Range(1, 100), nullptr, kPainterMapAnimation, Spinner(1104, 1105)},
      {kPainterAnimationSpeed, _M("Animation_Speed"), TYPE_FLOAT, 0, 0, 1.0, Range(0.000001, 1000000), nullptr, kPainterMapAnimation, Spinner(1106, 1107)},
      {kPainterAnimationType, _M("Animation_Type"), TYPE_INT, 0, 0, 1, Range(0, 2), nullptr, kPainterMapAnimation, RadioButtons({1116, 1117, 1118})},
      {kPainterEnableFractionalFrame, _M("Enable_Fractional_Frame"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kPainterMapAnimation, CheckBox(1108)},
      // The default 0 lies below the declared minimum 1; both are kept as declared.
      {kPainterAnimationOffsetFrom, _M("Animation_Offset_From"), TYPE_INT, 0, 0, 0, Range(1, 10000000), nullptr, kPainterMapAnimation, Spinner(1109, 1110)},
      {kPainterAnimationOffsetTo, _M("Animation_Offset_To"), TYPE_INT, 0, 0, 16000, Range(1, 10000000), nullptr, kPainterMapAnimation, Spinner(1111, 1112)},
      {kPainterDummySize, _M("Dummy_Size"), TYPE_FLOAT, 0, ANIM, 10.0, Range(0.0001, 100000), nullptr, kPainterMapPreview, Spinner(1063, 1064)},
      {kPainterPreviewType, _M("Preview_Type"), TYPE_INT, 0, 0, 2, Range(0, 3), nullptr, kPainterMapPreview, RadioButtons({1087, 1088, 1089, 1090})},
      {kPainterPreviewPointCount, _M("Preview_Point_Count"), TYPE_FLOAT, 0, ANIM, 10.0, Range(0.001, 1000), nullptr, kPainterMapPreview, Spinner(1075, 1076)},
  };
}

}  // namespace

// Every call allocates another description under the same block id, so one class descriptor must
// not ask twice.
ParamBlockDesc2* MakeVerrandorPainterParamBlockDesc(ClassDesc2* owner) {
  const ParamBlockHeader header{kPainterBlockID, _M("parameters"), owner, kBlockFlags, 0, 0};
  return new ParamBlockDesc2(header, Rollouts(), Params());
}

}  // namespace verrandor
