/*
 * Builds the controls of a source-list rollout: an image list cut from a picture and a mask
 * bitmap, buttons that draw from it, and percentage spinners. MakeListButtonImages comes before
 * ListButton, which leaves the button without a picture when the image list is null. Returned
 * control pointers can be null.
 */
#include "lists/list_rollout_controls.h"

#include "scatter/verrandor_bitmap_ids.h"
#include "plugin_entry.h"

namespace verrandor {

namespace {
constexpr float kMinimumPercent = 0.01f;
constexpr float kMaximumPercent = 999.9f;
constexpr float kDefaultPercent = 100.0f;
}  // namespace

HIMAGELIST MakeListButtonImages() {
  HIMAGELIST images = ImageList_Create(kListButtonImageWidth, kListButtonImageHeight, ILC_MASK, 25, 0);
  const HBITMAP picture = LoadBitmap(ModuleHandle(), MAKEINTRESOURCE(kListButtonImagesBitmap));
  const HBITMAP mask = LoadBitmap(ModuleHandle(), MAKEINTRESOURCE(kListButtonMaskBitmap));
  // ImageList_Add copies the pixels, which is why both bitmaps can be deleted straight after.
  if (images != nullptr && picture != nullptr) ImageList_Add(images, picture, mask);
  if (picture != nullptr) DeleteObject(picture);
  if (mask != nullptr) DeleteObject(mask);
  return images;
}

ICustButton* ListButton(HWND dialog, int id, HIMAGELIST images, int image) {
  ICustButton* button = GetICustButton(GetDlgItem(dialog, id));
  if (button != nullptr && images != nullptr)
    button->SetImage(images, image, image, image, image, kListButtonImageWidth, kListButtonImageHeight);
  return button;
}

ISpinnerControl* PercentSpinner(HWND dialog, int spinnerId, int editId) {
  ISpinnerControl* spinner = GetISpinner(GetDlgItem(dialog, spinnerId));
  if (spinner != nullptr) {
    spinner->LinkToEdit(GetDlgItem(dialog, editId), EDITTYPE_FLOAT);
    // The limits are set before the value, so the default of 100 meets the final range.
    spinner->SetLimits(kMinimumPercent, kMaximumPercent, FALSE);
    spinner->SetValue(kDefaultPercent, FALSE);
  }
  return spinner;
}

}  // namespace verrandor
