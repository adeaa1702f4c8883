// The declaration of the scatter object's parameter block: 13 rollouts and 89 parameters.
#include "engine/verrandor_params.h"
#include "host/icurvctl.h"
#include "host/interface.h"
#include "lists/node_filters.h"

namespace verrandor {

namespace {

constexpr int ANIM = P_ANIMATABLE;
constexpr int kTableFlags = 0x8;
constexpr int kRefTableFlags = 0x40;
constexpr int kBlockFlags = P_AUTO_CONSTRUCT | P_AUTO_UI | P_MULTIMAP | P_VERSION;  // 0x226
constexpr int kBlockVersion = 2;

ParamRange Range(double low, double high) { return ParamRange(low, high); }
const ParamControl kNoControl{};

std::vector<ParamRollout> Rollouts() {
  return {
      {kMapBaseParam, 114, "Base Param", 0, nullptr},
      {kMapDistribution, 138, "Distribution", 0, nullptr},
      {kMapRegularPattern, 143, "Regular Pattern Settings", 0, nullptr},
      {kMapRandomPosition, 144, "Random Position Settings", 0, nullptr},
      {kMapBorderSpline, 140, "Border Spline", 0, nullptr},
      {kMapBorderBehaviour, 141, "Border Behaviour", 0, nullptr},
      {kMapCameraAdaptation, 142, "Camera Adaptation", 0, nullptr},
      {kMapScale, 137, "Scale", APPENDROLL_CLOSED, nullptr},
      {kMapRotate, 136, "Rotate", APPENDROLL_CLOSED, nullptr},
      {kMapMove, 135, "Move", APPENDROLL_CLOSED, nullptr},
      {kMapCollision, 134, "Collision", APPENDROLL_CLOSED, nullptr},
      {kMapAnimation, 133, "Animation", APPENDROLL_CLOSED, nullptr},
      {kMapPreview, 132, "Preview", 0, nullptr},
  };
}

// id, internal name, type, table size, flags, default, range, local name, rollout, controls;
// node pick buttons also name the nodes they take
std::vector<ParamDef> Params() {
  const int N = kMaxSourceObjects;
  return {
      {kScatterIsOn, "ScatterIsOn", TYPE_BOOL, 0, 0, 1, {}, "Verrandor Is On", kMapBaseParam, CheckBox(1096)},
      {kScatterObjectsNodeList, "ScatterObjectsNodeList", TYPE_INODE_TAB, N, kTableFlags, {}, {}, nullptr, kMapBaseParam, kNoControl},
      {kScatterObjectPercent, "Scatter_Object_Percent", TYPE_FLOAT_TAB, N, kTableFlags, 1.0, Range(0.01, 10), nullptr, kMapBaseParam, kNoControl},
      {kScatterObjectMask, "Scatter_Object_Mask", TYPE_TEXMAP_TAB, N, kTableFlags, {}, {}, nullptr, kMapBaseParam, kNoControl},
      {kScatterObjectMaskOn, "Scatter_Object_Mask_On", TYPE_BOOL_TAB, N, kTableFlags, 1, {}, nullptr, kMapBaseParam, kNoControl},
      {kScatterMaskContrast, "Scatter_Mask_Contrast", TYPE_FLOAT, 0, ANIM, 1.0, Range(0.01, 100), nullptr, kMapBaseParam, Spinner(1224, 1225)},
      {kNodeMesh, "Node_Mesh", TYPE_INODE, 0, 0, {}, {}, "Surfaces", kMapDistribution, NodePickButton(1022), {}, -1, FilterSurfaceNode},
      {kSurfSplineThick, "Surf_Spline_Thick", TYPE_FLOAT, 0, ANIM, 1.0, Range(0.001, 100000000), nullptr, kMapDistribution, Spinner(1097, 1098)},
      {kSurfSplineMapU, "Surf_Spline_MapU", TYPE_FLOAT, 0, ANIM, 100.0, Range(0.001, 100000000), nullptr, kMapDistribution, Spinner(1099, 1100)},
      {kSurfSplineMapV, "Surf_Spline_MapV", TYPE_FLOAT, 0, ANIM, 1.0, Range(0.001, 100000000), nullptr, kMapDistribution, Spinner(1101, 1102)},
      {kCount, "Count", TYPE_INT, 0, ANIM, 10000, Range(0, 100000000), nullptr, kMapDistribution, Spinner(1065, 1066)},
      {kSeed, "Seed", TYPE_INT, 0, ANIM, 12345, Range(0, 65535), "Seed", kMapDistribution, Spinner(1090, 1091)},
      {kDensityMap, "Density_Map", TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapDistribution, TexmapButton(1023)},
      {kUseDensityMap, "Use_Density_Map", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapDistribution, CheckBox(1092)},
      {kUseDensityMapColor, "Use_Density_Map_Color", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapDistribution, CheckBox(1093)},
      {kDensityMapColor, "Density_Map_Color", TYPE_RGBA, 0, 0, Color(1, 1, 0), {}, nullptr, kMapDistribution, ColorSwatch(1024)},
      {kDensityMapColorRange, "Density_Map_Color_Range", TYPE_FLOAT, 0, ANIM, 0.05, Range(0.001, 1), nullptr, kMapDistribution, Spinner(1067, 1068)},
      {kUsePattern, "UsePattern", TYPE_INT, 0, 0, 0, Range(0, 1), "Use Pattern", kMapDistribution, RadioButtons({1117, 1118})},
      {kBaseScale, "Base_Scale", TYPE_FLOAT_TAB, 2, ANIM, 100.0, Range(0, 10000000), nullptr, kMapScale, Spinners({{1067, 1068}, {1069, 1070}})},
      {kRandomScale1, "Random_Scale1", TYPE_FLOAT_TAB, 3, ANIM, 100.0, Range(0, 100000000), nullptr, kMapScale, Spinners({{1109, 1118}, {1121, 1122}, {1125, 1126}})},
      {kRandomScale2, "Random_Scale2", TYPE_FLOAT_TAB, 3, ANIM, 100.0, Range(0, 100000000), nullptr, kMapScale, Spinners({{1119, 1120}, {1123, 1124}, {1127, 1128}})},
      {kScaleMap, "Scale_Map", TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapScale, TexmapButton(1027)},
      {kUseScaleMap, "Use_Scale_Map", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapScale, CheckBox(1097)},
      {kMinScaleValue, "Min_Scale_Value", TYPE_FLOAT, 0, ANIM, 1.0, Range(0.01, 10000000), nullptr, kMapScale, Spinner(1093, 1094)},
      {kConstRotate, "Const_Rotate", TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(-360, 360), nullptr, kMapRotate, Spinners({{1146, 1147}, {1148, 1149}, {1150, 1151}})},
      {kRandomRotate, "Random_Rotate", TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(0, 360), nullptr, kMapRotate, Spinners({{1071, 1072}, {1075, 1076}, {1077, 1078}})},
      {kUseNormal, "Use_Normal", TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 10), nullptr, kMapRotate, Spinner(1079, 1080)},
      {kZRecovery, "Z_Recovery", TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 10), nullptr, kMapRotate, Spinner(1081, 1082)},
      {kRotationMap, "Rotation_Map", TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapRotate, TexmapButton(1028)},
      {kUseRotationMap, "Use_Rotation_Map", TYPE_BOOL_TAB, 3, 0, 0, {}, nullptr, kMapRotate, CheckBoxes({1137, 1138, 1139})},
      {kRotationMapVal, "Rotation_Map_Val", TYPE_FLOAT, 0, ANIM, 1.0, Range(0, 1000), nullptr, kMapRotate, Spinner(1152, 1153)},
      {kRandomMove1, "Random_Move1", TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(-100000000, 100000000), nullptr, kMapMove, Spinners({{1081, 1082}, {1083, 1084}, {1085, 1086}})},
      {kRandomMove2, "Random_Move2", TYPE_FLOAT_TAB, 3, ANIM, 0.0, Range(-100000000, 100000000), nullptr, kMapMove, Spinners({{1098, 1099}, {1100, 1101}, {1102, 1103}})},
      {kUseSurfDensity, "Use_Surf_Density", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapRandomPosition, CheckBox(1105)},
      {kSurfDensity, "Surf_Density", TYPE_FLOAT, 0, ANIM, 1.0, Range(0.0000001, 100000000), nullptr, kMapRandomPosition, Spinner(1103, 1104)},
      {kSurfDensityUnit, "Surf_Density_Unit", TYPE_FLOAT, 0, ANIM, 100.0, Range(0.0000001, 100000000), nullptr, kMapRandomPosition, Spinner(1106, 1107)},
      {kPatternScale, "Pattern_Scale", TYPE_FLOAT, 0, ANIM, 20.0, Range(0.001, 1000), nullptr, kMapRegularPattern, Spinner(1067, 1068)},
      {kPatternChannel, "Pattern Channel", TYPE_INT, 0, ANIM, 1, Range(1, 99), nullptr, kMapRegularPattern, Spinner(1119, 1120)},
      {kPatternStructure, "Pattern_Structure", TYPE_INT, 0, 0x20, 0, Range(0, 2), nullptr, kMapRegularPattern, RadioButtons({1121, 1122, 1123})},
      {kPatternRndShift, "Pattern_RND_Shift", TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 1), nullptr, kMapRegularPattern, Spinner(1124, 1125)},
      {kPatternAffectTm, "Pattern_Affect_TM", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapRegularPattern, CheckBox(1094)},
      {kPatternAffectScale, "Pattern_Affect_Scale", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapRegularPattern, CheckBox(1095)},
      {kPatternScaleXY, "Pattern_ScaleXY", TYPE_FLOAT, 0, ANIM, 0.01, Range(0.0000001, 100000), nullptr, kMapRegularPattern, Spinner(1134, 1135)},
      {kPatternAffectScaleZ, "Pattern_Affect_ScaleZ", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapRegularPattern, CheckBox(1096)},
      {kPatternScaleZ, "Pattern_ScaleZ", TYPE_FLOAT, 0, ANIM, 0.01, Range(0.0000001, 100000), nullptr, kMapRegularPattern, Spinner(1138, 1139)},
      {kAnimationSamples, "Animation_Samples", TYPE_INT, 0, 0, 1, Range(1, 100), nullptr, kMapAnimation, Spinner(1104, 1105)},
      {kAnimationSpeed, "Animation_Speed", TYPE_FLOAT, 0, 0, 1.0, Range(0.000001, 1000000), nullptr, kMapAnimation, Spinner(1106, 1107)},
      {kAnimationType, "Animation_Type", TYPE_INT, 0, 0, 1, Range(0, 2), nullptr, kMapAnimation, RadioButtons({1116, 1117, 1118})},
      {kEnableFractionalFrame, "Enable_Fractional_Frame", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapAnimation, CheckBox(1108)},
      // The default 0 lies below the declared minimum 1; both are kept as declared.
      {kAnimationOffsetFrom, "Animation_Offset_From", TYPE_INT, 0, 0, 0, Range(1, 10000000), nullptr, kMapAnimation, Spinner(1109, 1110)},
      {kAniShiftMap, "AniShift_Map", TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapAnimation, TexmapButton(1164)},
      {kUseAniShiftMap, "Use_AniShift_Map", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapAnimation, CheckBox(1165)},
      {kAnimationOffsetTo, "Animation_Offset_To", TYPE_INT, 0, 0, 16000, Range(1, 10000000), nullptr, kMapAnimation, Spinner(1111, 1112)},
      {kCollisionRadius, "Collision_Radius", TYPE_FLOAT, 0, ANIM, 100.0, Range(1, 100000000), nullptr, kMapCollision, Spinner(1129, 1130)},
      {kCollisionHeight, "Collision_Height", TYPE_FLOAT, 0, ANIM, 0.0, Range(-100000000, 100000000), nullptr, kMapCollision, Spinner(1131, 1132)},
      {kCollisionPenetration, "Collision_Penetration", TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 1), nullptr, kMapCollision, Spinner(1133, 1134)},
      {kGenerateCollisions, "GenerateCollisions", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapCollision, CheckBox(1135)},
      {kReceiveCollisions, "ReceiveCollisions", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapCollision, CheckBox(1136)},
      {kColorTexture1, "Color_Texture1", TYPE_TEXMAP, 0, 0, {}, {}, nullptr, kMapBaseParam, TexmapButton(1029)},
      {kUseColorTexture1, "Use_Color_Texture1", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBaseParam, CheckBox(1140)},
      {kBorderSpline, "Border_Spline", TYPE_INODE, 0, 0, {}, {}, nullptr, kMapBorderSpline, NodePickButton(1130), {}, -1, FilterSplineNode},
      {kUseBorderSpline, "Use_Border_Spline", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBorderSpline, CheckBox(1131)},
      {kBorderSplineProjection, "Border_Spline_Projection", TYPE_INT, 0, 0, 2, Range(0, 2), "Border Spline Projection Axis", kMapBorderSpline, RadioButtons({1132, 1133, 1134})},
      {kBorderSplineInverse, "Border_Spline_Inverse", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapBorderSpline, CheckBox(1136)},
      {kBorderUseSurface, "Border_Use_Surface", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBorderBehaviour, CheckBox(1140)},
      {kBorderUseSpline, "Border_Use_Spline", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapBorderBehaviour, CheckBox(1141)},
      {kBorderDistance, "Border_Distance", TYPE_FLOAT, 0, ANIM, 10.0, Range(0.0000001, 100000), nullptr, kMapBorderBehaviour, Spinner(1126, 1144)},
      {kBorderFunc, "Border_Func", TYPE_REFTARG_TAB, kBorderFuncCount, kRefTableFlags, {}, {}, nullptr, kMapBorderBehaviour, kNoControl, CURVE_CONTROL_CLASS_ID},
      {kBorderFuncOn, "Border_Func_On", TYPE_BOOL_TAB, kBorderFuncCount, 0, 0, {}, nullptr, kMapBorderBehaviour, CheckBoxes({1142, 1146, 1148})},
      {kUseFarClipping, "UseFarClipping", TYPE_BOOL, 0, 0, 0, {}, "Use Far Clipping", kMapCameraAdaptation, CheckBox(1150)},
      {kCameraFarRange, "CameraFarRange", TYPE_FLOAT, 0, ANIM, 1000.0, Range(0, 100000000), "Camera Far Range", kMapCameraAdaptation, Spinner(1151, 1152)},
      {kCameraDensityFunc, "Camera_Density_Func", TYPE_REFTARG_TAB, kCameraFuncCount, kRefTableFlags, {}, {}, nullptr, kMapCameraAdaptation, kNoControl, CURVE_CONTROL_CLASS_ID},
      {kCameraDensityOn, "Camera_Density_On", TYPE_BOOL_TAB, kCameraFuncCount, 0, 0, {}, nullptr, kMapCameraAdaptation, CheckBoxes({1154, 1156})},
      {kCameraAdaptationNode, "CameraAdaptationNode", TYPE_INODE, 0, 0, {}, {}, "Camera Clipping Node", kMapCameraAdaptation, NodePickButton(1168), {}, -1, FilterCameraNode},
      {kDummySize, "DummySize", TYPE_FLOAT, 0, ANIM, 10.0, Range(0.0001, 100000), "Dummy Size", kMapPreview, Spinner(1063, 1064)},
      {kPreviewCount, "Preview_Count", TYPE_INT, 0, ANIM, 1000, Range(0, 1000000), nullptr, kMapPreview, Spinner(1073, 1074)},
      {kPreviewType, "PreviewType", TYPE_INT, 0, 0, 0, Range(0, 3), "Preview Type", kMapPreview, RadioButtons({1088, 1089, 1091, 1090})},
      {kAutoUpdatePreview, "Auto_Update_Preview", TYPE_BOOL, 0, 0, 1, {}, nullptr, kMapPreview, CheckBox(1096)},
      {kPreviewPointCount, "Preview_Point_Count", TYPE_FLOAT, 0, ANIM, 10.0, Range(0.01, 100), nullptr, kMapPreview, Spinner(1075, 1076)},
      {kUseObjectWireColor, "Use_Object_Wire_Color", TYPE_BOOL, 0, 0, 0, {}, nullptr, kMapPreview, CheckBox(1097)},
      {kSplineRule, "SplineRule", TYPE_INODE, 0, 0, {}, {}, "Spline", kMapDistribution, NodePickButton(1130), {}, -1, FilterSplineNode},
      {kUIVersion, "UI_Version", TYPE_INT, 0, 0x8020, 0, {}, " ", kMapBaseParam, kNoControl},
      {kUseSurface, "UseSurface", TYPE_BOOL, 0, 0, 1, {}, "Use Surface", kMapDistribution, CheckBox(1094)},
      {kUseSpline, "UseSpline", TYPE_BOOL, 0, 0, 1, {}, "Use Spline", kMapDistribution, CheckBox(1095)},
      {kCameraNearRange, "CameraNearRange", TYPE_FLOAT, 0, ANIM, 0.0, Range(0, 100000000), "Camera Near Range", kMapCameraAdaptation, Spinner(1157, 1158)},
      {kUseCameraRanges, "UseCameraRanges", TYPE_BOOL, 0, 0, 0, {}, "Use Camera Ranges", kMapCameraAdaptation, CheckBox(1159)},
      {kUseFOVClipping, "UseFOVClipping", TYPE_BOOL, 0, 0, 0, {}, "Use FOV CLipping", kMapCameraAdaptation, CheckBox(1160)},
      {kFOVClippingOffset, "FOVClippingOffset", TYPE_FLOAT, 0, ANIM, 10.0, Range(0, 100000000), "FOV Clipping Offset", kMapCameraAdaptation, Spinner(1161, 1162)},
      {kPreviewMode, "PreviewMode", TYPE_INT, 0, 0, 1, Range(0, 3), "Preview Mode", kMapPreview, RadioButtons({1200, 1092, 1093, 1094})},
  };
}

}  // namespace

ParamBlockDesc2* MakeVerrandorParamBlockDesc(ClassDesc2* owner) {
  const ParamBlockHeader header{0, "parameters", owner, kBlockFlags, kBlockVersion, 0};
  return new ParamBlockDesc2(header, Rollouts(), Params());
}

}  // namespace verrandor
