// The declaration of the scatter object's parameter block: 13 rollouts and 89 parameters.
#include "engine/verrandor_params.h"
#include "host/icurvctl.h"
#include "host/interface.h"
#include "lists/node_filters.h"

namespace verrandor {

namespace {

// Marks values that can be animated and so have to be read at the time in question. In the table
// it appears only on parameters with spinners, though not on all of them: the Animation rollout's
// own spinners go without it. A parameter without the flag has one value for all times, which is
// why Display can read kPreviewType at t and HitTest at 0 and get the same answer.
constexpr int ANIM = P_ANIMATABLE;
// Shared by the four tables that describe the source objects: node, probability, mask and mask
// switch. An index means the same source object in all four, so they should be changed together.
constexpr int kTableFlags = 0x8;
// Shared by the two curve tables, kBorderFunc and kCameraDensityFunc. Their entries start empty
// and are filled by CreateBorderCurves and CreateCameraCurves.
constexpr int kRefTableFlags = 0x40;
// P_AUTO_CONSTRUCT lets the host make the block for a new object, and P_AUTO_UI lets it open the
// rollouts and tie their controls to the parameters. P_MULTIMAP says that there are several
// rollouts, so each parameter has to name the one it belongs to. P_VERSION says that the header
// carries a version number.
constexpr int kBlockFlags = P_AUTO_CONSTRUCT | P_AUTO_UI | P_MULTIMAP | P_VERSION;  // 0x226
// The version of the block's declaration, not to be confused with kUIVersion. That one is a
// parameter saved with the object, and MigrateLoadedSettings compares it with kCurrentUIVersion;
// its default 0 counts as the oldest layout.
constexpr int kBlockVersion = 2;

// Takes doubles so that integer and float parameters can share one notation, as in Range(0, 65535)
// for the seed and Range(0.01, 10) for the probability. Switches, nodes, maps, curves and the
// color have {} in this place, as they have no range.
ParamRange Range(double low, double high) { return ParamRange(low, high); }
// For parameters that the host must not tie to a control. The probability and mask controls show
// whichever rows are selected in the list, not a fixed table entry, so VerrandorBaseDlgProc
// handles them. The curve tables have only their on/off check boxes tied, through kBorderFuncOn
// and kCameraDensityOn. kUIVersion is not shown to the user at all.
const ParamControl kNoControl{};

// Each entry joins a map id, which the parameters use to name their rollout, to the id of a dialog
// template from VerrandorDialogs(). The template ids do not follow the order of the list, so a
// wrong number would open another rollout's dialog, whose controls do not match the parameters.
// APPENDROLL_CLOSED makes a rollout start rolled up: that holds for Scale, Rotate, Move, Collision
// and Animation, while the others start open.
std::vector<ParamRollout> Rollouts() {
  // The map id is what keeps repeated control ids apart. Spinner(1067, 1068) occurs three times in
  // Params(): with kMapRegularPattern it means the controls of template 143, with kMapDistribution
  // those of 138 and with kMapScale those of 137.
  return {
      {kMapBaseParam, 114, _M("Base Param"), 0, nullptr},
      {kMapDistribution, 138, _M("Distribution"), 0, nullptr},
      {kMapRegularPattern, 143, _M("Regular Pattern Settings"), 0, nullptr},
      {kMapRandomPosition, 144, _M("Random Position Settings"), 0, nullptr},
      {kMapBorderSpline, 140, _M("Border Spline"), 0, nullptr},
      {kMapBorderBehaviour, 141, _M("Border Behaviour"), 0, nullptr},
      {kMapCameraAdaptation, 142, _M("Camera Adaptation"), 0, nullptr},
      {kMapScale, 137, _M("Scale"), APPENDROLL_CLOSED, nullptr},
      {kMapRotate, 136, _M("Rotate"), APPENDROLL_CLOSED, nullptr},
      {kMapMove, 135, _M("Move"), APPENDROLL_CLOSED, nullptr},
      {kMapCollision, 134, _M("Collision"), APPENDROLL_CLOSED, nullptr},
      {kMapAnimation, 133, _M("Animation"), APPENDROLL_CLOSED, nullptr},
      {kMapPreview, 132, _M("Preview"), 0, nullptr},
  };
}

// id, internal name, type, table size, flags, default, range, local name, rollout, controls;
// node pick buttons also name the nodes they take
std::vector<ParamDef> Params() {
  // All four source object tables are declared with this same size, so an index that is valid in
  // one is valid in the others. By default an entry has probability 1.0 and its mask switched on,
  // but no node and no mask map.
  const int N = kMaxSourceObjects;
  // Parameters are found by id, so a row's place carries no meaning: kUseSurface belongs to
  // Distribution but stands near the end. The order inside a control list does matter. In a table,
  // entry i gets the i-th control: for kConstRotate, 1146 and 1147 edit entry 0, the X angle, and
  // 1150 and 1151 entry 2, the Z angle. For radio buttons the position is the stored value:
  // kPreviewType lists 1088, 1089, 1091, 1090, so Cross stores 2 and Points 3. Sorting those ids
  // would swap the two types, in saved scenes too.
  return {
      {kScatterIsOn, _M("ScatterIsOn"), TYPE_BOOL, 0, 0, 1, {}, _M("Verrandor Is On"), kMapBaseParam, CheckBox(1096)},
      {kScatterObjectsNodeList, _M("ScatterObjectsNodeList"), TYPE_INODE_TAB, N, kTableFlags, {}, {}, nullptr, kMapBaseParam, kNoControl},
      {kScatterObjectPercent, _M("Scatter_Object_Percent"), TYPE_FLOAT_TAB, N, kTableFlags, 1.0, Range(0.01, 10), nullptr, kMapBaseParam, kNoControl},
      {kScatterObjectMask, _M("Scatter_Object_Mask"), TYPE_TEXMAP_TAB, N, kTableFlags, {}, {}, nullptr, kMapBaseParam, kNoControl},
      {kScatterObjectMaskOn, _M("Scatter_Object_Mask_On"), TYPE_BOOL_TAB, N, kTableFlags, 1, {}, nullptr, kMapBaseParam, kNoControl},
      {kScatterMaskContrast, _M("Scatter_Mask_Contrast"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.01, 100), nullptr, kMapBaseParam, Spinner(1224, 1225)},
      {kNodeMesh, _M("Node_Mesh"), TYPE_INODE, 0, 0, {}, {}, _M("Surfaces"), kMapDistribution, NodePickButton(1022), {}, -1, FilterSurfaceNode},
      {kSurfSplineThick, _M("Surf_Spline_Thick"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.001, 100000000), nullptr, kMapDistribution, Spinner(1097, 1098)},
      {kSurfSplineMapU, _M("Surf_Spline_MapU"), TYPE_FLOAT, 0, ANIM, 100.0, Range(0.001, 100000000), nullptr, kMapDistribution, Spinner(1099, 1100)},
      {kSurfSplineMapV, _M("Surf_Spline_MapV"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.001, 100000000), nullptr, kMapDistribution, Spinner(1101, 1102)},
      {kCount, _M("Count"), TYPE_INT, 0, ANIM, 10000, Range(0, 100000000), nullptr, kMapDistribution, Spinner(1065, 1066)},
      {kSeed, _M("Seed"), TYPE_INT, 0, ANIM, 12345, Range(0, 65535), _M("Seed"), kMapDistribution, Spinner(1090, 1091)},
      {kDensityMap, _M("Density_Map"), TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapDistribution, TexmapButton(1023)},
      {kUseDensityMap, _M("Use_Density_Map"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapDistribution, CheckBox(1092)},
      {kUseDensityMapColor, _M("Use_Density_Map_Color"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapDistribution, CheckBox(1093)},
      {kDensityMapColor, _M("Density_Map_Color"), TYPE_RGBA, 0, 0, Color(1, 1, 0), {}, nullptr, kMapDistribution, ColorSwatch(1024)},
      {kDensityMapColorRange, _M("Density_Map_Color_Range"), TYPE_FLOAT, 0, ANIM, 0.05, Range(0.001, 1), nullptr, kMapDistribution, Spinner(1067, 1068)},
      {kUsePattern, _M("UsePattern"), TYPE_INT, 0, 0, 0, Range(0, 1), _M("Use Pattern"), kMapDistribution, RadioButtons({1117, 1118})},
      {kBaseScale, _M("Base_Scale"), TYPE_FLOAT_TAB, 2, ANIM, 100.0, Range(0, 10000000), nullptr, kMapScale, Spinners({{1067, 1068}, {1069, 1070}})},
      {kRandomScale1, _M("Random_Scale1"), TYPE_FLOAT_TAB, 3, ANIM, 100.0, Range(0, 100000000), nullptr, kMapScale, Spinners({{1109, 1118}, {1121, 1122}, {1125, 1126}})},
      {kRandomScale2, _M("Random_Scale2"), TYPE_FLOAT_TAB, 3, ANIM, 100.0, Range(0, 100000000), nullptr, kMapScale, Spinners({{1119, 1120}, {1123, 1124}, {1127, 1128}})},
      {kScaleMap, _M("Scale_Map"), TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapScale, TexmapButton(1027)},
      {kUseScaleMap, _M("Use_Scale_Map"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapScale, CheckBox(1097)},
      {kMinScaleValue, _M("Min_Scale_Value"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.01, 10000000), nullptr, kMapScale, Spinner(1093, 1094)},
      {kConstRotate, _M("Const_Rotate"), TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(-360, 360), nullptr, kMapRotate, Spinners({{1146, 1147}, {1148, 1149}, {1150, 1151}})},
      {kRandomRotate, _M("Random_Rotate"), TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(0, 360), nullptr, kMapRotate, Spinners({{1071, 1072}, {1075, 1076}, {1077, 1078}})},
      {kUseNormal, _M("Use_Normal"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 10), nullptr, kMapRotate, Spinner(1079, 1080)},
      {kZRecovery, _M("Z_Recovery"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 10), nullptr, kMapRotate, Spinner(1081, 1082)},
      {kRotationMap, _M("Rotation_Map"), TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapRotate, TexmapButton(1028)},
      {kUseRotationMap, _M("Use_Rotation_Map"), TYPE_BOOL_TAB, 3, 0, 0, {}, nullptr, kMapRotate, CheckBoxes({1137, 1138, 1139})},
      {kRotationMapVal, _M("Rotation_Map_Val"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0, 1000), nullptr, kMapRotate, Spinner(1152, 1153)},
      {kRandomMove1, _M("Random_Move1"), TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(-100000000, 100000000), nullptr, kMapMove, Spinners({{1081, 1082}, {1083, 1084}, {1085, 1086}})},
      {kRandomMove2, _M("Random_Move2"), TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(-100000000, 100000000), nullptr, kMapMove, Spinners({{1098, 1099}, {1100, 1101}, {1102, 1103}})},
      {kUseSurfDensity, _M("Use_Surf_Density"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapRandomPosition, CheckBox(1105)},
      {kSurfDensity, _M("Surf_Density"), TYPE_FLOAT, 0, ANIM, 1.0, Range(0.0000001, 100000000), nullptr, kMapRandomPosition, Spinner(1103, 1104)},
      {kSurfDensityUnit, _M("Surf_Density_Unit"), TYPE_FLOAT, 0, ANIM, 100.0, Range(0.0000001, 100000000), nullptr, kMapRandomPosition, Spinner(1106, 1107)},
      {kPatternScale, _M("Pattern_Scale"), TYPE_FLOAT, 0, ANIM, 20.0, Range(0.001, 1000), nullptr, kMapRegularPattern, Spinner(1067, 1068)},
      {kPatternChannel, _M("Pattern Channel"), TYPE_INT, 0, ANIM, 1, Range(1, 99), nullptr, kMapRegularPattern, Spinner(1119, 1120)},
      {kPatternStructure, _M("Pattern_Structure"), TYPE_INT, 0, 0x20, 0, Range(0, 2), nullptr, kMapRegularPattern, RadioButtons({1121, 1122, 1123})},
      {kPatternRndShift, _M("Pattern_RND_Shift"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 1), nullptr, kMapRegularPattern, Spinner(1124, 1125)},
      {kPatternAffectTm, _M("Pattern_Affect_TM"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapRegularPattern, CheckBox(1094)},
      {kPatternAffectScale, _M("Pattern_Affect_Scale"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapRegularPattern, CheckBox(1095)},
      {kPatternScaleXY, _M("Pattern_ScaleXY"), TYPE_FLOAT, 0, ANIM, 0.01, Range(0.0000001, 100000), nullptr, kMapRegularPattern, Spinner(1134, 1135)},
      {kPatternAffectScaleZ, _M("Pattern_Affect_ScaleZ"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapRegularPattern, CheckBox(1096)},
      {kPatternScaleZ, _M("Pattern_ScaleZ"), TYPE_FLOAT, 0, ANIM, 0.01, Range(0.0000001, 100000), nullptr, kMapRegularPattern, Spinner(1138, 1139)},
      {kAnimationSamples, _M("Animation_Samples"), TYPE_INT, 0, 0, 1, Range(1, 100), nullptr, kMapAnimation, Spinner(1104, 1105)},
      {kAnimationSpeed, _M("Animation_Speed"), TYPE_FLOAT, 0, 0, 1.0, Range(0.000001, 1000000), nullptr, kMapAnimation, Spinner(1106, 1107)},
      {kAnimationType, _M("Animation_Type"), TYPE_INT, 0, 0, 1, Range(0, 2), nullptr, kMapAnimation, RadioButtons({1116, 1117, 1118})},
      {kEnableFractionalFrame, _M("Enable_Fractional_Frame"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapAnimation, CheckBox(1108)},
      // The default 0 lies below the declared minimum 1; both are kept as declared.
      {kAnimationOffsetFrom, _M("Animation_Offset_From"), TYPE_INT, 0, 0, 0, Range(1, 10000000), nullptr, kMapAnimation, Spinner(1109, 1110)},
      {kAniShiftMap, _M("AniShift_Map"), TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapAnimation, TexmapButton(1164)},
      {kUseAniShiftMap, _M("Use_AniShift_Map"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapAnimation, CheckBox(1165)},
      {kAnimationOffsetTo, _M("Animation_Offset_To"), TYPE_INT, 0, 0, 16000, Range(1, 10000000), nullptr, kMapAnimation, Spinner(1111, 1112)},
      {kCollisionRadius, _M("Collision_Radius"), TYPE_FLOAT, 0, ANIM, 100.0, Range(1, 100000000), nullptr, kMapCollision, Spinner(1129, 1130)},
      {kCollisionHeight, _M("Collision_Height"), TYPE_FLOAT, 0, ANIM, 0.0, Range(-100000000, 100000000), nullptr, kMapCollision, Spinner(1131, 1132)},
      {kCollisionPenetration, _M("Collision_Penetration"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 1), nullptr, kMapCollision, Spinner(1133, 1134)},
      {kGenerateCollisions, _M("GenerateCollisions"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapCollision, CheckBox(1135)},
      {kReceiveCollisions, _M("ReceiveCollisions"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapCollision, CheckBox(1136)},
      {kColorTexture1, _M("Color_Texture1"), TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapBaseParam, TexmapButton(1029)},
      {kUseColorTexture1, _M("Use_Color_Texture1"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBaseParam, CheckBox(1140)},
      {kBorderSpline, _M("Border_Spline"), TYPE_INODE, 0, 0, {}, {}, nullptr, kMapBorderSpline, NodePickButton(1130), {}, -1, FilterSplineNode},
      {kUseBorderSpline, _M("Use_Border_Spline"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBorderSpline, CheckBox(1131)},
      {kBorderSplineProjection, _M("Border_Spline_Projection"), TYPE_INT, 0, 0, 2, Range(0, 2), _M("Border Spline Projection Axis"), kMapBorderSpline, RadioButtons({1132, 1133, 1134})},
      {kBorderSplineInverse, _M("Border_Spline_Inverse"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapBorderSpline, CheckBox(1136)},
      {kBorderUseSurface, _M("Border_Use_Surface"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBorderBehaviour, CheckBox(1140)},
      {kBorderUseSpline, _M("Border_Use_Spline"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBorderBehaviour, CheckBox(1141)},
      {kBorderDistance, _M("Border_Distance"), TYPE_FLOAT, 0, ANIM, 10.0, Range(0.0000001, 100000), nullptr, kMapBorderBehaviour, Spinner(1126, 1144)},
      {kBorderFunc, _M("Border_Func"), TYPE_REFTARG_TAB, kBorderFuncCount, kRefTableFlags, {}, {}, nullptr, kMapBorderBehaviour, kNoControl, CURVE_CONTROL_CLASS_ID},
      {kBorderFuncOn, _M("Border_Func_On"), TYPE_BOOL_TAB, kBorderFuncCount, 0, 0, {}, nullptr, kMapBorderBehaviour, CheckBoxes({1142, 1146, 1148})},
      {kUseFarClipping, _M("UseFarClipping"), TYPE_BOOL, 0, 0, 0, {}, _M("Use Far Clipping"), kMapCameraAdaptation, CheckBox(1150)},
      {kCameraFarRange, _M("CameraFarRange"), TYPE_FLOAT, 0, ANIM, 1000.0, Range(0, 100000000), _M("Camera Far Range"), kMapCameraAdaptation, Spinner(1151, 1152)},
      {kCameraDensityFunc, _M("Camera_Density_Func"), TYPE_REFTARG_TAB, kCameraFuncCount, kRefTableFlags, {}, {}, nullptr, kMapCameraAdaptation, kNoControl, CURVE_CONTROL_CLASS_ID},
      {kCameraDensityOn, _M("Camera_Density_On"), TYPE_BOOL_TAB, kCameraFuncCount, 0, 0, {}, nullptr, kMapCameraAdaptation, CheckBoxes({1154, 1156})},
      {kCameraAdaptationNode, _M("CameraAdaptationNode"), TYPE_INODE, 0, 0, {}, {}, _M("Camera Clipping Node"), kMapCameraAdaptation, NodePickButton(1168), {}, -1, FilterCameraNode},
      {kDummySize, _M("DummySize"), TYPE_FLOAT, 0, ANIM, 10.0, Range(0.0001, 100000), _M("Dummy Size"), kMapPreview, Spinner(1063, 1064)},
      {kPreviewCount, _M("Preview_Count"), TYPE_INT, 0, ANIM, 1000, Range(0, 1000000), nullptr, kMapPreview, Spinner(1073, 1074)},
      {kPreviewType, _M("PreviewType"), TYPE_INT, 0, 0, 0, Range(0, 3), _M("Preview Type"), kMapPreview, RadioButtons({1088, 1089, 1091, 1090})},
      {kAutoUpdatePreview, _M("Auto_Update_Preview"), TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapPreview, CheckBox(1096)},
      {kPreviewPointCount, _M("Preview_Point_Count"), TYPE_FLOAT, 0, ANIM, 10.0, Range(0.01, 100), nullptr, kMapPreview, Spinner(1075, 1076)},
      {kUseObjectWireColor, _M("Use_Object_Wire_Color"), TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapPreview, CheckBox(1097)},
      {kSplineRule, _M("SplineRule"), TYPE_INODE, 0, 0, {}, {}, _M("Spline"), kMapDistribution, NodePickButton(1130), {}, -1, FilterSplineNode},
      {kUIVersion, _M("UI_Version"), TYPE_INT, 0, 0x8020, 0, {}, _M(" "), kMapBaseParam, kNoControl},
      {kUseSurface, _M("UseSurface"), TYPE_BOOL, 0, 0, 1, {}, _M("Use Surface"), kMapDistribution, CheckBox(1094)},
      {kUseSpline, _M("UseSpline"), TYPE_BOOL, 0, 0, 1, {}, _M("Use Spline"), kMapDistribution, CheckBox(1095)},
      {kCameraNearRange, _M("CameraNearRange"), TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 100000000), _M("Camera Near Range"), kMapCameraAdaptation, Spinner(1157, 1158)},
      {kUseCameraRanges, _M("UseCameraRanges"), TYPE_BOOL, 0, 0, 0, {}, _M("Use Camera Ranges"), kMapCameraAdaptation, CheckBox(1159)},
      {kUseFOVClipping, _M("UseFOVClipping"), TYPE_BOOL, 0, 0, 0, {}, _M("Use FOV CLipping"), kMapCameraAdaptation, CheckBox(1160)},
      {kFOVClippingOffset, _M("FOVClippingOffset"), TYPE_FLOAT, 0, ANIM, 10.0, Range(0, 100000000), _M("FOV Clipping Offset"), kMapCameraAdaptation, Spinner(1161, 1162)},
      {kPreviewMode, _M("PreviewMode"), TYPE_INT, 0, 0, 1, Range(0, 3), _M("Preview Mode"), kMapPreview, RadioButtons({1200, 1092, 1093, 1094})},
  };
}

}  // namespace

// The caller owns the result; Descriptors keeps it in a unique_ptr. This runs while the static
// Descriptors object is still being built, so nothing called from here may use
// GetVerrandorClassDesc or GetVerrandorParamBlockDesc: that would enter the unfinished
// initialization again. The descriptor comes in as owner for this reason.
ParamBlockDesc2* MakeVerrandorParamBlockDesc(ClassDesc2* owner) {
  // The owner links the block to the class whose objects carry it. The version is there because
  // the flags contain P_VERSION; the two have to be kept or dropped together.
  const ParamBlockHeader header{0, _M("parameters"), owner, kBlockFlags, kBlockVersion, 0};
  // Both lists are built once, for this call. Each map id used in Params() needs its entry in
  // Rollouts(), and each control id has to exist in the template which that entry names.
  return new ParamBlockDesc2(header, Rollouts(), Params());
}

}  // namespace verrandor
