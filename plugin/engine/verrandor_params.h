/*
 * Gives the parameter block's users one shared set of numbers. Code passes a VerrandorParam value
 * to the block to name a setting, then compares what it reads with the value enumerations below.
 * Rollouts have their own numbering, separate from the parameters: 6 is kNodeMesh as a parameter
 * id but kMapRotate as a map id.
 */
#pragma once
// Parameter ids of the scatter object's parameter block, and the values of its enumerations.
#include "engine/border_settings.h"
#include "host/iparamb2.h"

namespace verrandor {

// A parameter block finds its parameters by id, not by position, so each id is written out.
// Renumbering one would make existing uses of that number mean another setting; new parameters
// need unused numbers.
enum VerrandorParam : ParamID {
  kScatterIsOn = 0,
  kScatterObjectsNodeList = 1,
  kScatterObjectPercent = 2,
  kScatterObjectMask = 3,
  kScatterObjectMaskOn = 4,
  kScatterMaskContrast = 5,
  kNodeMesh = 6,
  // The ribbon's width. The two mapping sizes after it act crosswise: the length along the line is
  // divided by kSurfSplineMapU to give v, and the width by kSurfSplineMapV to give u. A width of
  // 10 with a kSurfSplineMapV of 5 puts u = 2 at the far side.
  kSurfSplineThick = 7,
  kSurfSplineMapU = 8,
  kSurfSplineMapV = 9,
  kCount = 10,
  kSeed = 11,
  kDensityMap = 12,
  kUseDensityMap = 13,
  kUseDensityMapColor = 14,
  kDensityMapColor = 15,
  kDensityMapColorRange = 16,
  kUsePattern = 17,
  kBaseScale = 18,
  kRandomScale1 = 19,
  kRandomScale2 = 20,
  kScaleMap = 21,
  kUseScaleMap = 22,
  kMinScaleValue = 23,
  kConstRotate = 24,
  kRandomRotate = 25,
  kUseNormal = 26,
  kZRecovery = 27,
  kRotationMap = 28,
  kUseRotationMap = 29,
  kRotationMapVal = 30,
  kRandomMove1 = 31,
  kRandomMove2 = 32,
  kUseSurfDensity = 33,
  kSurfDensity = 34,
  kSurfDensityUnit = 35,
  kPatternScale = 36,
  kPatternChannel = 37,
  kPatternStructure = 38,
  kPatternRndShift = 39,
  kPatternAffectTm = 40,
  kPatternAffectScale = 41,
  kPatternScaleXY = 42,
  kPatternAffectScaleZ = 43,
  kPatternScaleZ = 44,
  kAnimationSamples = 45,
  kAnimationSpeed = 46,
  kAnimationType = 47,
  kEnableFractionalFrame = 48,
  kAnimationOffsetFrom = 49,
  kAniShiftMap = 50,
  kUseAniShiftMap = 51,
  kAnimationOffsetTo = 52,
  kCollisionRadius = 53,
  kCollisionHeight = 54,
  kCollisionPenetration = 55,
  kGenerateCollisions = 56,
  kReceiveCollisions = 57,
  kColorTexture1 = 58,
  kUseColorTexture1 = 59,
  kBorderSpline = 60,
  kUseBorderSpline = 61,
  kBorderSplineProjection = 62,
  kBorderSplineInverse = 63,
  kBorderUseSurface = 64,
  kBorderUseSpline = 65,
  kBorderDistance = 66,
  kBorderFunc = 67,
  kBorderFuncOn = 68,
  kUseFarClipping = 69,
  kCameraFarRange = 70,
  kCameraDensityFunc = 71,
  kCameraDensityOn = 72,
  kCameraAdaptationNode = 73,
  // Id 74 is not used, so the ids do not form a gapless range to loop over.
  kDummySize = 75,
  kPreviewCount = 76,
  kPreviewType = 77,
  kAutoUpdatePreview = 78,
  kPreviewPointCount = 79,
  kUseObjectWireColor = 80,
  // Together with kUseSpline this takes precedence over kNodeMesh as the target; kUseSurface then
  // decides whether a surface is there to drop onto.
  kSplineRule = 81,
  kUIVersion = 82,
  kUseSurface = 83,
  kUseSpline = 84,
  kCameraNearRange = 85,
  kUseCameraRanges = 86,
  kUseFOVClipping = 87,
  kFOVClippingOffset = 88,
  kPreviewMode = 89,
};

// Sizes of the tables.
inline constexpr int kMaxSourceObjects = 200;
inline constexpr int kBorderFuncCount = 3;
// One for each CameraFuncEntry value, so the valid indexes are 0 and 1.
inline constexpr int kCameraFuncCount = 2;

// Entries of Camera_Density_Func / Camera_Density_On (those of Border_Func are BorderFunc).
enum CameraFuncEntry { kCameraDensity = 0, kCameraScale = 1 };

enum UsePatternValue { kRandomPositions = 0, kRegularPattern = 1 };
enum PatternStructureValue { kSquareLattice = 0, kTriangularLattice = 1, kHoneycombLattice = 2 };
enum AnimationTypeValue { kAnimationLoop = 0, kAnimationPingPong = 1, kAnimationSingle = 2 };
enum PreviewTypeValue { kPreviewBox = 0, kPreviewPyramid = 1, kPreviewCross = 2, kPreviewPoints = 3 };
enum PreviewModeValue { kPreviewNever = 0, kPreviewAlways = 1, kPreviewWhenSelected = 2, kPreviewWhenEditing = 3 };

// The layout version of the settings that this plug-in writes.
inline constexpr int kCurrentUIVersion = 2;

// Map ids of the block's rollouts.
enum VerrandorMap : MapID {
  kMapBaseParam = 0,
  kMapDistribution = 1,
  kMapBorderSpline = 2,
  kMapBorderBehaviour = 3,
  kMapCameraAdaptation = 4,
  kMapScale = 5,
  kMapRotate = 6,
  kMapMove = 7,
  kMapCollision = 8,
  kMapAnimation = 9,
  kMapPreview = 10,
  kMapRandomPosition = 11,
  kMapRegularPattern = 12,
};

// The block's declaration, owned by the given class descriptor (made once, with it).
ParamBlockDesc2* MakeVerrandorParamBlockDesc(ClassDesc2* owner);

}  // namespace verrandor
