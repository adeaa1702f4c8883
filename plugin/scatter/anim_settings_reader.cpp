/*
 * Copies six animation parameters from a block into a settings struct, normalising the sample
 * count and the fractional-frame flag on the way.
 */
#include "scatter/anim_settings_reader.h"

#include <algorithm>

namespace verrandor {

void ReadAnimSettingsFrom(IParamBlock2* block, const AnimSettingsParams& ids, ScatterAnimSettings& settings) {
  if (block == nullptr) return;
  settings.offsetFrom = block->GetInt(ids.offsetFrom, 0);
  settings.offsetTo = block->GetInt(ids.offsetTo, 0);
  const int samples = std::clamp(block->GetInt(ids.samples, 0), 1, 100);
  // Needs both offsets read first: with 0 and 0, a stored 50 becomes 1.
  settings.samples = settings.offsetFrom == settings.offsetTo ? 1 : samples;
  settings.fractionalFrames = block->GetInt(ids.fractionalFrames, 0) != 0 ? 1 : 0;
  settings.speed = block->GetFloat(ids.speed, 0);
  settings.type = block->GetInt(ids.type, 0);
}

}  // namespace verrandor
