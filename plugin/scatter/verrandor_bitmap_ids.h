#pragma once
// The plug-in's bitmap resources, by id.
namespace verrandor {

// The list buttons' images (three 48 x 20 images side by side) and their mask.
constexpr int kListButtonImagesBitmap = 148;
constexpr int kListButtonMaskBitmap = 147;
constexpr int kListButtonImageWidth = 48;
constexpr int kListButtonImageHeight = 20;

// The rollouts' help pictures (140 x 50), each explaining the controls above it, and the
// Base Param rollout's picture (140 x 100), which always shows.
enum HelpPictureBitmap {
  kDistributionPicture = 160,
  kRegularPatternPicture,
  kRandomPositionPicture,
  kBorderSplinePicture,
  kBorderBehaviourPicture,
  kCameraAdaptationPicture,
  kScalePicture,
  kRotatePicture,
  kMovePicture,
  kCollisionPicture,
  kAnimationPicture,
  kBaseParamPicture,
};

}  // namespace verrandor
