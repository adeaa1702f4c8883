#pragma once
// Parameter ids of the paint object's parameter block, and its rollouts.
#include "host/iparamb2.h"

namespace verrandor {

enum PainterParam : ParamID {
  kPainterIsOn = 0,
  kPainterObjects = 1,          // "Scatter_Object", the source table
  kPainterObjectPercent = 2,    // "Scatter_Object_Percent", probability of each source
  kPainterCollisionRate = 3,    // also "Scatter_Object_Percent": Collision Rate of each source
  kPainterSurfaces = 4,         // "Scatter_Surface", what the brush paints on
  kPainterBrushRadius = 5,
  kPainterBrushIntensity = 6,
  kPainterBrushSoftness = 7,
  kPainterRandomRotate = 8,
  kPainterUseNormal = 9,
  kPainterZRecovery = 10,
  kPainterBaseScale = 11,
  kPainterRandomScale1 = 12,
  kPainterRandomScale2 = 13,
  kPainterAnimationSamples = 14,
  kPainterAnimationSpeed = 15,
  kPainterAnimationType = 16,
  kPainterEnableFractionalFrame = 17,
  kPainterAnimationOffsetFrom = 18,
  kPainterAnimationOffsetTo = 19,
  kPainterDummySize = 20,
  kPainterPreviewType = 21,
  kPainterPreviewPointCount = 22,
};

enum PainterPreviewTypeValue { kPainterPreviewBox = 0, kPainterPreviewCross = 1, kPainterPreviewPoints = 2, kPainterPreviewNone = 3 };

// Map ids of the block's rollouts.
enum PainterMap : MapID {
  kPainterMapObjects = 0,
  kPainterMapSurfaces = 1,
  kPainterMapRotate = 2,
  kPainterMapScale = 3,
  kPainterMapAnimation = 4,
  kPainterMapPreview = 5,
};

// Entries of the source and surface tables.
inline constexpr int kPainterTableSize = 200;

// The block's declaration, owned by the given class descriptor (made once, with it).
ParamBlockDesc2* MakeVerrandorPainterParamBlockDesc(ClassDesc2* owner);

}  // namespace verrandor
