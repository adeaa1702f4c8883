#pragma once
// The plug-in's resources: the scatter object's dialog templates (in pixels; the paint
// object's join them where they are registered) and the bitmaps it draws itself.
#include <vector>

#include "win/resources.h"

namespace verrandor {

std::vector<DialogTemplate> VerrandorDialogs();
// The list buttons' images and the help pictures.
std::vector<BitmapResource> VerrandorBitmaps();
std::vector<BitmapResource> HelpPictureBitmaps();

}  // namespace verrandor
