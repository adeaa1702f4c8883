// Bitmaps from the modules' resources, blank bitmaps, and image lists.
#include <algorithm>
#include <cstring>
#include <set>

#include "gdi_objects.h"

namespace {
using win_internal::GdiObject;
using win_testing::WindowImage;

// Answers a handle to a black bitmap, three bytes per pixel with no padding between rows. Width
// and height are multiplied as size_t, so a large bitmap does not overflow int.
HBITMAP MakeBitmap(int width, int height) {
  GdiObject bitmap;
  bitmap.kind = GdiObject::kBitmap;
  bitmap.pixels.width = width;
  bitmap.pixels.height = height;
  bitmap.pixels.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  return win_internal::MakeGdiObject(std::move(bitmap));
}

// Does no range check, so callers keep x and y inside the image. In an image 4 pixels wide, (1, 2)
// starts at byte (2 * 4 + 1) * 3 = 27.
void Put(WindowImage& image, int x, int y, COLORREF colour) {
  uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
}

// images and masks run in parallel: masks[i] belongs to images[i]. Masks are stored even when
// masked is false, so both vectors keep the same length and one index serves both.
struct ImageListData {
  int width = 0, height = 0;
  bool masked = false;
  std::vector<WindowImage> images, masks;
};
// The lists alive now. A handle is the address of its ImageListData, and this set decides whether
// it still counts.
std::set<ImageListData*> imageLists;

// Looks the pointer up by value without reading through it, so a null handle or one already
// destroyed answers nullptr instead of touching freed memory.
ImageListData* FindList(HIMAGELIST list) {
  auto* data = reinterpret_cast<ImageListData*>(list);
  return imageLists.count(data) != 0 ? data : nullptr;
}

// The result has the full width and height asked for; whatever lies beyond the source's right or
// bottom edge stays black. Callers pass a left that is not negative.
WindowImage Cut(const WindowImage& from, int left, int width, int height) {
  WindowImage image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height && y < from.height; ++y)
    for (int x = 0; x < width && left + x < from.width; ++x)
      Put(image, x, y, from.Pixel(left + x, y));
  return image;
}
}  // namespace

// Makes a new bitmap on each call, so two loads of one resource can be drawn on independently.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  const BitmapResource* resource = FindBitmapResource(instance, name);
  if (resource == nullptr) return nullptr;
  const HBITMAP handle = MakeBitmap(resource->width, resource->height);
  // MakeBitmap hands back only a handle, so the object is looked up again and its pixels are
  // filled in place.
  WindowImage& pixels = win_internal::FindGdiObject(handle)->pixels;
  for (int y = 0; y < resource->height; ++y)
    for (int x = 0; x < resource->width; ++x) Put(pixels, x, y, resource->pixel(x, y));
  return handle;
}

// The flags are ignored, so LR_SHARED also gets a bitmap of its own. For a resource 16 pixels
// wide, a width of 0 or 16 is accepted and 32 answers null.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT) {
  if (type != IMAGE_BITMAP) return nullptr;
  const BitmapResource* resource = FindBitmapResource(instance, name);
  if (resource == nullptr || (width != 0 && width != resource->width) || (height != 0 && height != resource->height))
    return nullptr;
  return reinterpret_cast<HANDLE>(LoadBitmap(instance, name));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  return MakeBitmap(width, height);
}

// Describes the bitmap's size but leaves bmBits null, so pixels cannot be reached through it. A
// width of 5 gives bmWidthBytes 15. A larger buffer is accepted, but just sizeof(BITMAP) bytes are
// written.
int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  const GdiObject* object = win_internal::FindGdiObject(handle);
  if (object == nullptr || object->kind != GdiObject::kBitmap || buffer == nullptr || size < int(sizeof(BITMAP))) return 0;
  BITMAP bitmap;
  bitmap.bmWidth = object->pixels.width;
  bitmap.bmHeight = object->pixels.height;
  bitmap.bmWidthBytes = object->pixels.width * 3;
  std::memcpy(buffer, &bitmap, sizeof bitmap);
  return sizeof bitmap;
}

// The last two parameters are ignored because the vectors grow as images are added. Refusing sizes
// below 1 here also keeps the division by the width in ImageList_Add valid.
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* list = new ImageListData;
  list->width = width;
  list->height = height;
  list->masked = (flags & ILC_MASK) != 0;
  imageLists.insert(list);
  return reinterpret_cast<HIMAGELIST>(list);
}

BOOL ImageList_Destroy(HIMAGELIST handle) {
  ImageListData* list = FindList(handle);
  if (list == nullptr) return FALSE;
  // Leaves the set before it is freed, so a second destroy of the same handle answers FALSE.
  imageLists.erase(list);
  delete list;
  return TRUE;
}

// Cuts a strip of images side by side and answers the index of the first one added. The pixels are
// copied, so the list does not depend on the bitmaps afterwards.
int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
  ImageListData* list = FindList(handle);
  const GdiObject* bitmap = win_internal::FindGdiObject(image);
  if (list == nullptr || bitmap == nullptr || bitmap->kind != GdiObject::kBitmap) return -1;
  const GdiObject* maskBitmap = win_internal::FindGdiObject(mask);
  // A mask handle of another kind is treated as no mask rather than as a failure.
  if (maskBitmap != nullptr && maskBitmap->kind != GdiObject::kBitmap) maskBitmap = nullptr;
  const int first = static_cast<int>(list->images.size());
  // Whole images only: a strip 50 wide in a list of width 16 gives 3, and the last 2 columns are
  // dropped. A strip narrower than one image gives 0 and the call answers -1.
  const int count = bitmap->pixels.width / list->width;
  for (int i = 0; i < count; ++i) {
    list->images.push_back(Cut(bitmap->pixels, i * list->width, list->width, list->height));
    // Without a mask bitmap every pixel is drawn: an all-black mask.
    list->masks.push_back(maskBitmap != nullptr ? Cut(maskBitmap->pixels, i * list->width, list->width, list->height)
                                                : Cut(WindowImage{}, 0, list->width, list->height));
  }
  return count > 0 ? first : -1;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
  ImageListData* list = FindList(handle);
  return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* width, int* height) {
  ImageListData* list = FindList(handle);
  if (list == nullptr || width == nullptr || height == nullptr) return FALSE;
  *width = list->width;
  *height = list->height;
  return TRUE;
}

// Drawn where the mask is not white.
BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT) {
  ImageListData* list = FindList(handle);
  if (list == nullptr || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // The stored mask is passed on only for a list created with ILC_MASK; otherwise the whole image
  // is drawn, even if a mask bitmap was added.
  return win_internal::DrawImage(dc, x, y, list->images[index], list->masked ? &list->masks[index] : nullptr) ? TRUE
                                                                                                             : FALSE;
}

int win_testing::LiveImageListCount() { return static_cast<int>(imageLists.size()); }
