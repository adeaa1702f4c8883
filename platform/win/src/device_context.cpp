// Device contexts of windows: they draw on the window's surface at once and record each
// drawing call.
#include <algorithm>
#include <cstring>
#include <set>
#include <string_view>
#include <utility>

#include "gdi_objects.h"
#include "text_rendering.h"
#include "window_tree.h"

namespace {
using win_internal::FindGdiObject;
using win_internal::GdiObject;
using win_testing::GdiCall;
using win_testing::WindowImage;

// Draws lines, shapes, text and images into RGB pixel surfaces and keeps a list of the calls made
// on a window. A handle is a pointer to one of these records, kept in a set so that it can be
// checked before it is read. Window contexts come from BeginPaint or GetDC and end in EndPaint or
// ReleaseDC; memory contexts run from CreateCompatibleDC to DeleteDC. Drawing calls find their
// canvas through Target, take colours from the selected objects, change pixels and then record the
// call. Contexts also count their selections in the objects, so making, selecting and freeing must
// stay in balance.
struct DeviceContext {
  HWND window = nullptr;
  HGDIOBJ pen = GetStockObject(BLACK_PEN);
  HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  // These two colours count only while the object in use is DC_PEN or DC_BRUSH; other pens and
  // brushes bring their own colour.
  COLORREF dcPen = RGB(0, 0, 0), dcBrush = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0), background = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  // Where the next LineTo starts; MoveToEx and LineTo both change it.
  POINT position;
  bool memory = false;  // a memory context: draws on the bitmap selected into it
  // Null until SelectObject puts a bitmap in; until then Target finds no canvas for a memory
  // context.
  HGDIOBJ bitmap = nullptr;
};

// What a context draws on: a window's surface and paint record, or a bitmap's pixels.
struct Canvas {
  // Borrowed pointers: the window or the bitmap object owns the data.
  WindowImage* surface = nullptr;
  // Null for a bitmap, which makes Record do nothing.
  std::vector<GdiCall>* record = nullptr;
};

std::set<DeviceContext*> contexts;

DeviceContext* FindContext(HDC dc) {
  // The cast alone reads nothing; the pointer is followed only after the set has confirmed it, so
  // a freed or foreign handle gives null.
  auto* context = reinterpret_cast<DeviceContext*>(dc);
  return contexts.count(context) != 0 ? context : nullptr;
}

// The context and what it draws on, or nulls.
std::pair<DeviceContext*, Canvas*> Target(HDC dc) {
  // One canvas is shared by all calls, so the returned pointer holds good only until the next
  // Target call. BitBlt therefore takes what it needs from the source before DrawImage looks up
  // the destination.
  static Canvas canvas;
  DeviceContext* context = FindContext(dc);
  if (context == nullptr) return {nullptr, nullptr};
  if (context->memory) {
    GdiObject* bitmap = FindGdiObject(context->bitmap);
    // A known context without a canvas is returned as such; the drawing functions test the canvas,
    // which covers both kinds of failure.
    if (bitmap == nullptr) return {context, nullptr};
    canvas = Canvas{&bitmap->pixels, nullptr};
    return {context, &canvas};
  }
  win_internal::Window* window = win_internal::FindWindow(context->window);
  if (window == nullptr) return {context, nullptr};
  canvas = Canvas{&window->surface, &window->paintRecord};
  return {context, &canvas};
}

// Sizes the window's surface to its client area; a new surface starts white.
void PrepareSurface(win_internal::Window& window) {
  const RECT client = win_internal::ClientRect(window);
  WindowImage& surface = window.surface;
  // At an unchanged size the old pixels stay, so drawing through GetDC adds to what is already
  // there. Any change of size wipes the whole surface to white.
  if (surface.width == client.right && surface.height == client.bottom) return;
  surface.width = client.right;
  surface.height = client.bottom;
  // Three bytes a pixel, row by row. The cast comes first so that the product is worked out in
  // size_t, not int.
  surface.rgb.assign(static_cast<size_t>(surface.width) * surface.height * 3, 255);
}

HDC MakeContext(win_internal::Window& window) {
  PrepareSurface(window);
  auto* context = new DeviceContext;
  context->window = window.handle;
  GdiObject* selected[] = {FindGdiObject(context->pen), FindGdiObject(context->brush),
                           FindGdiObject(context->font)};
  // The defaults are stock objects, which are always found, so no null check is needed.
  // FreeContext takes these counts back.
  for (GdiObject* object : selected) ++object->selections;
  contexts.insert(context);
  return reinterpret_cast<HDC>(context);
}

void FreeContext(HDC dc) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr) return;
  // Gives back each selection so that DeleteObject can accept the objects again. An empty bitmap
  // slot is not a live object and is passed over.
  for (HGDIOBJ handle : {context->pen, context->brush, context->font, context->bitmap})
    if (GdiObject* object = FindGdiObject(handle)) --object->selections;
  contexts.erase(context);
  delete context;
}

// The colour a pen or brush draws with in the context; false for a null one.
bool DrawColour(HGDIOBJ handle, COLORREF dcColour, COLORREF& colour) {
  const GdiObject* object = FindGdiObject(handle);
  // An unknown handle counts as a null object, and the caller's colour is left as it was.
  if (object == nullptr || object->null) return false;
  colour = object->dcColor ? dcColour : object->color;
  return true;
}

win_internal::FontSpec Font(const DeviceContext& context) {
  const GdiObject* font = FindGdiObject(context.font);
  return font ? win_internal::FontSpec{font->height, font->weight} : win_internal::FontSpec{};
}

void Fill(WindowImage& surface, RECT area, COLORREF colour) {
  // Clips the area to the surface, right and bottom being outside it. On a surface 100 wide,
  // columns 95 to 105 become 95 to 99; an area wholly outside or turned inside out leaves the
  // loops nothing to do.
  area.left = std::max<LONG>(area.left, 0), area.top = std::max<LONG>(area.top, 0);
  area.right = std::min<LONG>(area.right, surface.width);
  area.bottom = std::min<LONG>(area.bottom, surface.height);
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x) {
      uint8_t* p = &surface.rgb[(static_cast<size_t>(y) * surface.width + x) * 3];
      p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour);
    }
}

void Plot(WindowImage& surface, int x, int y, COLORREF colour) { Fill(surface, RECT{x, y, x + 1, y + 1}, colour); }

// Bresenham's line from a up to, not including, b.
void Line(WindowImage& surface, POINT a, POINT b, COLORREF colour) {
  // dy is kept negative so that one error term serves all slopes. From (0,0) to (3,1), dx is 3, dy
  // is -1 and the error starts at 2; the pixels drawn are (0,0), (1,0) and (2,1).
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  for (int x = a.x, y = a.y; x != b.x || y != b.y;) {
    Plot(surface, x, y, colour);
    // Taken once per step, so both tests below judge the same error and a step can go diagonally.
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x += sx;
    if (twice <= dx) error += dx, y += sy;
  }
}

// A shape outlined with the context's pen and filled with its brush, over a rectangle.
GdiCall ShapeCall(GdiCall::Kind kind, const DeviceContext& context, RECT rect) {
  GdiCall call;
  call.kind = kind;
  call.rect = rect;
  // DrawColour answers whether there is a colour, so its result is turned round for the null
  // flags.
  call.penNull = !DrawColour(context.pen, context.dcPen, call.pen);
  call.fillNull = !DrawColour(context.brush, context.dcBrush, call.fill);
  return call;
}

// Sets one of the context's colours; answers the one before (0 for an unknown context).
COLORREF SetColour(HDC dc, COLORREF DeviceContext::*colour, COLORREF value) {
  DeviceContext* context = FindContext(dc);
  return context ? std::exchange(context->*colour, value) : 0;
}

void Record(Canvas& canvas, GdiCall call) {
  if (canvas.record != nullptr) canvas.record->push_back(std::move(call));
}
}  // namespace

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  if (window == nullptr || paint == nullptr) return nullptr;
  // Cleared before the erase message goes out, so the background drawing is part of the new
  // record.
  window->paintRecord.clear();
  const HDC dc = MakeContext(*window);
  paint->hdc = dc;
  // The area has to be read before Validate below marks the window as painted.
  paint->rcPaint = window->invalid ? window->invalidRect : win_internal::ClientRect(*window);
  paint->fErase = FALSE;
  // The window's procedure gets the new context in wParam. A nonzero answer means it erased the
  // background; zero leaves fErase TRUE, which tells the caller to do it.
  if (window->eraseWanted) paint->fErase = SendMessage(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  win_internal::Validate(*window);
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr || FindContext(paint->hdc) == nullptr) return FALSE;
  // The context is found through the paint structure alone, so that must still hold the handle
  // BeginPaint stored.
  FreeContext(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND handle) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  // Unlike BeginPaint this keeps the paint record, so calls made through the context are added to
  // it.
  return window ? MakeContext(*window) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
  if (FindContext(dc) == nullptr) return 0;
  FreeContext(dc);
  return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ handle) {
  DeviceContext* context = FindContext(dc);
  GdiObject* object = FindGdiObject(handle);
  if (context == nullptr || object == nullptr) return nullptr;
  // A window context draws on the window's surface, so it has no use for a bitmap.
  if (object->kind == GdiObject::kBitmap && !context->memory) return nullptr;
  // A reference to the context's own field, so the assignment below changes the context itself.
  HGDIOBJ& slot = object->kind == GdiObject::kPen     ? context->pen
                  : object->kind == GdiObject::kBrush ? context->brush
                  : object->kind == GdiObject::kFont  ? context->font
                                                      : context->bitmap;
  const HGDIOBJ previous = slot;
  // The old object loses a selection and the new one gains it; selecting the same object again
  // leaves its count unchanged.
  if (GdiObject* old = FindGdiObject(previous)) --old->selections;
  ++object->selections;
  slot = handle;
  return previous;
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) { return SetColour(dc, &DeviceContext::dcPen, color); }
COLORREF SetDCBrushColor(HDC dc, COLORREF color) { return SetColour(dc, &DeviceContext::dcBrush, color); }
COLORREF SetTextColor(HDC dc, COLORREF color) { return SetColour(dc, &DeviceContext::text, color); }
COLORREF SetBkColor(HDC dc, COLORREF color) { return SetColour(dc, &DeviceContext::background, color); }

int SetBkMode(HDC dc, int mode) {
  DeviceContext* context = FindContext(dc);
  // Another mode changes nothing and answers 0, which is neither of the two valid modes.
  if (context == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(context->backgroundMode, mode);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto [context, window] = Target(dc);
  if (window == nullptr) return FALSE;
  const GdiCall call = ShapeCall(GdiCall::kRectangle, *context, RECT{left, top, right, bottom});
  // With a pen the filling starts inside the outline. For 0,0,10,10 the outline takes rows and
  // columns 0 and 9 and the filling 1 to 8; with a null pen the filling covers 0 to 8.
  const int inset = call.penNull ? 0 : 1;
  if (!call.fillNull) Fill(*window->surface, RECT{left + inset, top + inset, right - 1, bottom - 1}, call.fill);
  if (!call.penNull) {
    WindowImage& surface = *window->surface;
    Fill(surface, RECT{left, top, right, top + 1}, call.pen);
    Fill(surface, RECT{left, bottom - 1, right, bottom}, call.pen);
    Fill(surface, RECT{left, top, left + 1, bottom}, call.pen);
    Fill(surface, RECT{right - 1, top, right, bottom}, call.pen);
  }
  // Recorded even when pen and brush are both null and no pixel changed.
  Record(*window, call);
  return TRUE;
}

// The ellipse inscribed in the rectangle (right and bottom outside, as for rectangles): the
// pixels whose centres lie inside it; those with a 4-neighbour outside are the outline.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  auto [context, window] = Target(dc);
  if (window == nullptr) return FALSE;
  const GdiCall call = ShapeCall(GdiCall::kEllipse, *context, RECT{left, top, right, bottom});
  const double cx = (left + right) * 0.5, cy = (top + bottom) * 0.5;
  const double rx = (right - left) * 0.5, ry = (bottom - top) * 0.5;
  const auto inside = [&](int x, int y) {
    // The half moves from the pixel's corner to its centre. In a 4 by 4 box, pixel (0,0) gives
    // 0.5625 + 0.5625 = 1.125 and is outside; (1,0) gives 0.0625 + 0.5625 = 0.625 and is inside.
    const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  // The radius tests keep an empty or reversed rectangle from dividing by zero; the call is still
  // recorded.
  for (int y = top; rx > 0 && ry > 0 && y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (!inside(x, y)) continue;
      const bool rim = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      // With a null pen the rim falls through to the brush, so the filling reaches the edge.
      if (rim && !call.penNull)
        Plot(*window->surface, x, y, call.pen);
      else if (!call.fillNull)
        Plot(*window->surface, x, y, call.fill);
    }
  Record(*window, call);
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto [context, window] = Target(dc);
  if (window == nullptr || rect == nullptr) return 0;
  GdiCall call;
  call.kind = GdiCall::kFillRect;
  call.rect = *rect;
  call.penNull = true;
  // The brush is passed in and need not be selected; for DC_BRUSH the context's own brush colour
  // is used.
  call.fillNull = !DrawColour(brush, context->dcBrush, call.fill);
  if (!call.fillNull) Fill(*window->surface, *rect, call.fill);
  Record(*window, call);
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  // Needs just the context, so the position can be set before a memory context has a bitmap.
  DeviceContext* context = FindContext(dc);
  if (context == nullptr) return FALSE;
  if (previous != nullptr) *previous = context->position;
  context->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  auto [context, window] = Target(dc);
  if (window == nullptr) return FALSE;
  GdiCall call;
  call.kind = GdiCall::kLine;
  // Holds the start and end points as given, not a sorted rectangle: left and top are the start,
  // even when the line runs backwards.
  call.rect = RECT{context->position.x, context->position.y, x, y};
  call.fillNull = true;
  call.penNull = !DrawColour(context->pen, context->dcPen, call.pen);
  if (!call.penNull) Line(*window->surface, context->position, POINT{x, y}, call.pen);
  // Moves on even with a null pen. Since the end pixel is left out, a following LineTo begins on
  // it and joined lines draw it once.
  context->position = POINT{x, y};
  Record(*window, call);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length) {
  auto [context, window] = Target(dc);
  if (window == nullptr || text == nullptr || length < 0) return FALSE;
  const std::string_view utf8(text, length);
  const win_internal::FontSpec font = Font(*context);
  const win_internal::TextExtent extent = win_internal::MeasureText(font, utf8);
  GdiCall call;
  call.kind = GdiCall::kText;
  // The box is the measured text, with (x, y) as its top left.
  call.rect = RECT{x, y, x + extent.width, y + extent.cellHeight};
  call.penNull = true;
  call.fillNull = context->backgroundMode == TRANSPARENT;
  call.fill = context->background;
  call.textColor = context->text;
  call.fontHeight = extent.cellHeight;
  call.text = std::string(utf8);
  // The background has to come before the glyphs, or it would cover them.
  if (!call.fillNull) Fill(*window->surface, call.rect, call.fill);
  win_internal::DrawGlyphs(*window->surface, x, y, font, utf8, context->text);
  Record(*window, call);
  return TRUE;
}

int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
  DeviceContext* context = FindContext(dc);
  if (context == nullptr || text == nullptr || rect == nullptr) return 0;
  // A negative length means the text ends at its null byte; TextOut itself refuses negative
  // lengths, so it is settled here.
  if (length < 0) length = static_cast<int>(std::strlen(text));
  const win_internal::TextExtent extent = win_internal::MeasureText(Font(*context), std::string_view(text, length));
  // Only measures: the rectangle keeps its top left, takes the size of the text, and nothing is
  // drawn or recorded.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + extent.width;
    rect->bottom = rect->top + extent.cellHeight;
    return extent.cellHeight;
  }
  int x = rect->left, y = rect->top;
  // In a rectangle from 0 to 100, text 40 wide starts at (0 + 100 - 40) / 2 = 30. DT_RIGHT is
  // tested later and wins if both are set.
  if (format & DT_CENTER) x = (rect->left + rect->right - extent.width) / 2;
  if (format & DT_RIGHT) x = rect->right - extent.width;
  if (format & DT_VCENTER) y = (rect->top + rect->bottom - extent.cellHeight) / 2;
  TextOut(dc, x, y, text, length);
  return extent.cellHeight;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size) {
  // Measuring needs the selected font but no canvas, so a memory context without a bitmap will do.
  DeviceContext* context = FindContext(dc);
  if (context == nullptr || text == nullptr || size == nullptr || length < 0) return FALSE;
  const win_internal::TextExtent extent = win_internal::MeasureText(Font(*context), std::string_view(text, length));
  *size = SIZE{extent.width, extent.cellHeight};
  return TRUE;
}

win_testing::WindowImage win_testing::GetWindowImage(HWND handle) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  // A copy, so later drawing does not change it; an unknown window gives an empty image.
  return window ? window->surface : WindowImage{};
}

std::vector<win_testing::GdiCall> win_testing::GetPaintRecord(HWND handle) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  // Also a copy: the calls since the last BeginPaint, those through GetDC included.
  return window ? window->paintRecord : std::vector<GdiCall>{};
}

HDC CreateCompatibleDC(HDC) {
  auto* context = new DeviceContext;
  // No window is set and the argument is not used; drawing fails until a bitmap is selected.
  context->memory = true;
  for (HGDIOBJ handle : {context->pen, context->brush, context->font}) ++FindGdiObject(handle)->selections;
  contexts.insert(context);
  return reinterpret_cast<HDC>(context);
}

BOOL DeleteDC(HDC dc) {
  DeviceContext* context = FindContext(dc);
  // Window contexts are refused here; they end through EndPaint or ReleaseDC.
  if (context == nullptr || !context->memory) return FALSE;
  FreeContext(dc);
  return TRUE;
}

bool win_internal::DrawImage(HDC dc, int x, int y, const WindowImage& image, const WindowImage* mask) {
  auto [context, canvas] = Target(dc);
  if (canvas == nullptr) return false;
  WindowImage& to = *canvas->surface;
  for (int row = 0; row < image.height; ++row)
    for (int column = 0; column < image.width; ++column) {
      const int dx = x + column, dy = y + row;
      // Clips pixel by pixel, so an image may hang over any edge; the test must come before the
      // index into the surface below.
      if (dx < 0 || dy < 0 || dx >= to.width || dy >= to.height) continue;
      // The mask is read at the image's own column and row, wherever the image is placed.
      if (mask != nullptr && mask->Pixel(column, row) == RGB(255, 255, 255)) continue;
      const uint8_t* p = &image.rgb[(static_cast<size_t>(row) * image.width + column) * 3];
      std::copy(p, p + 3, &to.rgb[(static_cast<size_t>(dy) * to.width + dx) * 3]);
    }
  GdiCall call;
  call.kind = GdiCall::kBitmap;
  call.rect = RECT{x, y, x + image.width, y + image.height};
  call.penNull = call.fillNull = true;
  Record(*canvas, call);
  return true;
}

// Copies the source rectangle; pixels outside either surface are skipped.
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD) {
  auto [sourceContext, sourceCanvas] = Target(source);
  if (sourceCanvas == nullptr || width <= 0 || height <= 0) return FALSE;
  // Refers to the surface itself and not to the shared canvas, which the Target call in DrawImage
  // sets anew.
  const WindowImage& from = *sourceCanvas->surface;
  // The pixels go through a separate image, so source and destination may overlap on one surface
  // without reading pixels already overwritten.
  WindowImage part;
  part.width = width;
  part.height = height;
  part.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const int sx = sourceX + column, sy = sourceY + row;
      if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height) continue;
      const uint8_t* p = &from.rgb[(static_cast<size_t>(sy) * from.width + sx) * 3];
      std::copy(p, p + 3, &part.rgb[(static_cast<size_t>(row) * width + column) * 3]);
    }
  // Does the clipping at the destination and records one bitmap call there; the source gets no
  // record.
  return win_internal::DrawImage(destination, x, y, part, nullptr) ? TRUE : FALSE;
}
