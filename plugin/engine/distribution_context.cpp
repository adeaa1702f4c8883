// Building a distribution context: the steps run in a fixed order, since later steps read what
// earlier ones built (the face table's total limits the count, the pattern replaces it, the
// border spline is dropped onto the finished target).
#include "engine/distribution_context.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "engine/block_reader.h"
#include "engine/border_spline.h"
#include "engine/camera_limits.h"
#include "engine/map_preparation.h"
#include "engine/prepared_target.h"
#include "host/icurvctl.h"
#include "host/log_sys.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
constexpr float kMinBaseScale = 1e-9f;

void ReadCount(DistributionContext& context, const BlockReader& atTime, int preview) {
  context.seed = atTime.Int(kSeed);
  context.count = atTime.Int(kCount);
  if (preview) {
    const int previewCount = atTime.Int(kPreviewCount);
    if (previewCount < context.count) context.count = previewCount;
  }
  // A count from a damaged scene can be negative; it is used as a number of candidates.
  if (context.count < 0) context.count = 0;
}

// Scale, rotation, move, orientation and density-map settings in the engine's units.
void ReadInstanceSettings(DistributionContext& context, const BlockReader& atTime) {
  context.logScaleA = std::log(std::max(atTime.Float(kBaseScale, 0), kMinBaseScale));
  context.logScaleB = std::log(std::max(atTime.Float(kBaseScale, 1), kMinBaseScale));
  context.scaleMap = atTime.Int(kUseScaleMap) ? atTime.Map(kScaleMap) : nullptr;
  context.minScale = atTime.Float(kMinScaleValue) * 0.01f;

  TransformSettings& transform = context.transform;
  transform.randomScale1 = atTime.Triple(kRandomScale1) * 0.01f;
  transform.randomScale2 = atTime.Triple(kRandomScale2) * 0.01f;
  transform.randomRotate = atTime.Triple(kRandomRotate) * kDegreesToRadians;
  transform.constRotate = atTime.Triple(kConstRotate) * kDegreesToRadians;
  context.rotationMap = atTime.Map(kRotationMap);
  for (int axis = 0; axis < 3; ++axis)
    transform.useRotationMap[axis] = atTime.Int(kUseRotationMap, axis);
  transform.rotationMapValue = atTime.Float(kRotationMapVal);
  transform.randomMove1 = atTime.Triple(kRandomMove1);
  transform.randomMove2 = atTime.Triple(kRandomMove2);
  transform.useNormal = atTime.Float(kUseNormal);
  transform.zRecovery = atTime.Float(kZRecovery);

  context.useDensityMap = atTime.Int(kUseDensityMap);
  context.densityMap = context.useDensityMap ? atTime.Map(kDensityMap) : nullptr;
  context.useDensityColor = atTime.Int(kUseDensityMapColor);
  context.densityColor = atTime.GetColor(kDensityMapColor);
  context.densityColorRange = atTime.Float(kDensityMapColorRange);
}

void ReadSourceSettings(DistributionContext& context, const BlockReader& atTime) {
  context.maskContrast = atTime.Float(kScatterMaskContrast);
  for (int entry = 0; entry < kMaxSourceObjects; ++entry) {
    context.percent[entry] = atTime.Float(kScatterObjectPercent, entry);
    context.mask[entry] =
        atTime.Int(kScatterObjectMaskOn, entry) ? atTime.Map(kScatterObjectMask, entry) : nullptr;
  }
  context.colorMap = atTime.Int(kUseColorTexture1) ? atTime.Map(kColorTexture1) : nullptr;
}

// The maps in the order they are prepared: scale, density, rotation, colour, animation shift,
// then the masks by entry.
void PrepareMaps(const DistributionContext& context, Interval& valid) {
  for (Texmap* map : {context.scaleMap, context.densityMap, context.rotationMap, context.colorMap,
                      context.aniShiftMap})
    PrepareMap(map, context.time, valid);
  for (Texmap* mask : context.mask) PrepareMap(mask, context.time, valid);
}

// Whether a candidate evaluates any map: the density, scale, colour and animation-shift maps,
// a source's mask, or the rotation map where an axis reads it.
bool AnyMapEvaluated(const DistributionContext& context) {
  if (context.densityMap || context.scaleMap || context.colorMap || context.aniShiftMap)
    return true;
  if (!context.fixedRotations.mapRotationFixed) return true;
  return std::any_of(std::begin(context.mask), std::end(context.mask),
                     [](const Texmap* mask) { return mask != nullptr; });
}

// With Use_Surf_Density, at most Surf_Density candidates per square of side Surf_Density_Unit.
// The face table's total is twice the area.
void ApplyDensityLimit(DistributionContext& context, const BlockReader& atTime) {
  if (context.usePattern != 0 || !atTime.Int(kUseSurfDensity)) return;
  const double density = atTime.Float(kSurfDensity);
  const double unit = atTime.Float(kSurfDensityUnit);
  const auto limit =
      static_cast<float>((1.0 / (unit * unit)) * density * context.faceTable.total * 0.5);
  if (static_cast<float>(context.count) > limit)
    context.count = limit > 0.0f ? static_cast<int>(limit) : 0;
}

void ReadPatternSettings(DistributionContext& context, const BlockReader& atTime) {
  context.patternScale = atTime.Float(kPatternScale);
  context.patternChannel = atTime.Int(kPatternChannel);
  context.patternStructure = atTime.Int(kPatternStructure);
  context.patternShift = atTime.Float(kPatternRndShift);
  TransformSettings& transform = context.transform;
  transform.usePattern = context.usePattern;
  transform.patternAffectTm = atTime.Int(kPatternAffectTm);
  transform.patternAffectScale = atTime.Int(kPatternAffectScale);
  transform.patternScaleXY = atTime.Float(kPatternScaleXY);
  transform.patternAffectScaleZ = atTime.Int(kPatternAffectScaleZ);
  transform.patternScaleZ = atTime.Float(kPatternScaleZ);
}

// The border spline's inside test and, when a border function is on, the border field over the
// spline and the surface's open edges; with `structures` off only what they read from the block
// and the scene, for its validity. Returns false only when memory runs out (already logged).
bool BuildBorders(DistributionContext& context, const BlockReader& atTime, Interval& valid,
                  bool structures) {
  BorderSettings& border = context.border;
  std::vector<BorderLine> lines;
  if (atTime.Int(kUseBorderSpline) && ProjectBorderSpline(context, valid)) {
    border.borderInverse = atTime.Int(kBorderSplineInverse);
    if (structures) {
      lines = BorderLinesFromShape(context.borderShape);
      border.borderRegionOn = BuildBorderRegion(border.borderRegion, lines, border.borderAxis);
    }
  }

  border.borderUseSurface = atTime.Int(kBorderUseSurface);
  border.borderUseSpline = atTime.Int(kBorderUseSpline);
  // Only the border functions read the field: without one, its open edges and octree would
  // cost every computation (and every preview) for nothing.
  if (!structures || !border.AnyBorderFunctionOn()) return true;
  const std::vector<WorldSegment> noEdges;
  const std::vector<WorldSegment>& openEdges =
      border.borderUseSurface ? SurfaceOpenEdges(context) : noEdges;
  const int useSpline = border.borderRegionOn && border.borderUseSpline ? 1 : 0;
  return BuildBorderField(border.borderField, lines, useSpline, openEdges,
                          border.borderUseSurface) != 0;
}

// The first curve of a curve control in the block, or null when the entry holds none.
const ICurve* FirstCurve(const BlockReader& atZero, ParamID id, int entry) {
  ReferenceTarget* target = atZero.Target(id, entry);
  if (target == nullptr || target->ClassID() != CURVE_CONTROL_CLASS_ID) return nullptr;
  return static_cast<ICurveCtl*>(target)->GetControlCurve(0);
}

void ReadBorderBehaviour(DistributionContext& context, const BlockReader& atTime,
                         const BlockReader& atZero) {
  BorderSettings& border = context.border;
  border.borderDistance = atTime.Float(kBorderDistance);
  for (int entry = 0; entry < kBorderFuncCount; ++entry) {
    border.borderFuncOn[entry] = atTime.Int(kBorderFuncOn, entry);
    border.borderCurve[entry] = FirstCurve(atZero, kBorderFunc, entry);
  }
  border.densityRange = CurveValueRange(border.borderCurve[kBorderDensity], context.time);
}

void ReadCameraBehaviour(DistributionContext& context, const BlockReader& atTime,
                         const BlockReader& atZero) {
  for (int entry = 0; entry < kCameraFuncCount; ++entry) {
    context.cameraDensityOn[entry] = atTime.Int(kCameraDensityOn, entry);
    context.cameraCurve[entry] = FirstCurve(atZero, kCameraDensityFunc, entry);
  }
}

int Build(DistributionContext& context, IParamBlock2* paramBlock, TimeValue t, int preview,
          Interval& valid, PatternBuild pattern, int workers) {
  context.paramBlock = paramBlock;
  context.time = t;
  if (paramBlock == nullptr || !PrepareTarget(context, valid, workers)) return 0;

  Interval atZeroValid = FOREVER;
  const BlockReader atZero(paramBlock, 0, atZeroValid);
  const BlockReader atTime(paramBlock, t, valid);

  ReadCount(context, atTime, preview);
  ReadInstanceSettings(context, atTime);
  context.fixedRotations = PrepareFixedRotations(context.transform, context.rotationMap != nullptr);
  ReadSourceSettings(context, atTime);
  // The sample count of the records must agree with the object's animation settings, which
  // use a stored count outside 1..100 clamped.
  context.animSamples = std::clamp(atZero.Int(kAnimationSamples), 1, 100);
  context.aniShiftMap = atTime.Int(kUseAniShiftMap) ? atTime.Map(kAniShiftMap) : nullptr;
  PrepareMaps(context, valid);
  context.mapsEvaluated = AnyMapEvaluated(context);

  context.usePattern = atTime.Int(kUsePattern);
  ApplyDensityLimit(context, atTime);
  ReadPatternSettings(context, atTime);
  if (context.usePattern == 1 && pattern == PatternBuild::kBuild &&
      !BuildRegularPattern(context.pattern, context.mesh, context.patternChannel,
                           context.patternScale, context.patternStructure, context.patternShift,
                           context.seed, context.count, paramBlock))
    return 0;

  if (pattern == PatternBuild::kBuild) PrepareLookupTables(context, workers);

  ReadBorderBehaviour(context, atTime, atZero);
  if (!BuildBorders(context, atTime, valid, pattern == PatternBuild::kBuild)) return 0;
  BuildCameraLimits(context, valid);
  ReadCameraBehaviour(context, atTime, atZero);
  return 1;
}

}  // namespace

int BuildDistributionContext(DistributionContext& context, IParamBlock2* paramBlock, TimeValue t,
                             int preview, Interval& valid, PatternBuild pattern, int workers) {
  try {
    return Build(context, paramBlock, t, preview, valid, pattern, workers);
  } catch (const std::bad_alloc&) {
    // The caller releases the context after a failed build, whatever it holds by then.
    LogError(kErrorOutOfMemory);
    return 0;
  }
}

void ReleaseDistributionContext(DistributionContext& context) {
  GiveBackTarget(context);
  ReleaseRegularPattern(context.pattern);
  FreeBorderRegion(context.border.borderRegion);
  context.border.borderRegionOn = 0;
  FreeBorderField(context.border.borderField);
  FreeFaceAreaTable(context.faceTable);
  context.faceCorners.reset();
}

void ListSupportedChannels(DistributionContext& context) {
  context.supportedChannelCount = 0;
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel)
    if (context.mapSupport[channel])
      context.supportedChannels[context.supportedChannelCount++] = static_cast<int8_t>(channel);
}

}  // namespace verrandor
