#pragma once
// The controls both objects' source-list rollouts set up alike: the list buttons with their
// 48 x 20 images and the per-row percentage spinners.
#include "host/custcont.h"
#include "win/windows.h"

namespace verrandor {

// The three list-button images (pick, add by list, delete), cut from their bitmaps; the
// bitmaps go once the list holds copies. The caller destroys the list with its dialog.
HIMAGELIST MakeListButtonImages();
// The custom button `id` of the dialog showing image `image` of `images` in every state.
ICustButton* ListButton(HWND dialog, int id, HIMAGELIST images, int image);
// The spinner `spinnerId` linked to its float edit, 0.01 .. 999.9, showing 100.
ISpinnerControl* PercentSpinner(HWND dialog, int spinnerId, int editId);

}  // namespace verrandor
