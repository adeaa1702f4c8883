// GDI objects: the stock ones and those made by the Create functions.
#include "gdi_objects.h"

#include <map>
#include <memory>
#include <set>
#include <utility>

namespace win_internal {
namespace {
// Keeps the set of live pens, brushes, fonts and bitmaps, whose addresses serve as handles. Stock
// objects sit in a static map and are never deleted; made ones are on the heap and belong to the
// caller until DeleteObject. Every look-up checks this set before an object is read.
std::set<GdiObject*> liveObjects;  // stock and made objects

GdiObject* Stock(int which) {
  // Built once. Nodes of a std::map keep their addresses, so the pointers given out as handles
  // stay valid.
  static std::map<int, GdiObject> stock = [] {
    std::map<int, GdiObject> objects;
    auto add = [&objects](int id, GdiObject::Kind kind, COLORREF color, bool null = false,
                          bool dcColor = false) {
      GdiObject object;
      object.kind = kind;
      object.stock = true;
      object.color = color;
      object.null = null;
      object.dcColor = dcColor;
      objects[id] = object;
    };
    add(WHITE_BRUSH, GdiObject::kBrush, RGB(255, 255, 255));
    add(BLACK_BRUSH, GdiObject::kBrush, RGB(0, 0, 0));
    add(NULL_BRUSH, GdiObject::kBrush, 0, true);
    add(WHITE_PEN, GdiObject::kPen, RGB(255, 255, 255));
    add(BLACK_PEN, GdiObject::kPen, RGB(0, 0, 0));
    add(NULL_PEN, GdiObject::kPen, 0, true);
    add(DEFAULT_GUI_FONT, GdiObject::kFont, 0);
    add(DC_BRUSH, GdiObject::kBrush, 0, false, true);
    add(DC_PEN, GdiObject::kPen, 0, false, true);
    return objects;
  }();
  // Runs once, after the map above is filled, and enters the stock objects into the live set.
  static const bool known = [] {
    for (auto& [id, object] : stock) liveObjects.insert(&object);
    return true;
  }();
  (void)known;
  // Uses find, as indexing would add an entry for an unknown number instead of giving null.
  auto found = stock.find(which);
  return found == stock.end() ? nullptr : &found->second;
}

}  // namespace

HGDIOBJ MakeGdiObject(GdiObject object) {
  auto* made = new GdiObject(std::move(object));
  liveObjects.insert(made);
  return reinterpret_cast<HGDIOBJ>(made);
}

GdiObject* FindGdiObject(HGDIOBJ handle) {
  auto* object = reinterpret_cast<GdiObject*>(handle);
  // Has to come before the search below, or a stock handle could be missing from the set.
  Stock(WHITE_BRUSH);  // the stock objects are known from the first look-up on
  return liveObjects.count(object) != 0 ? object : nullptr;
}

}  // namespace win_internal

using win_internal::GdiObject;

HGDIOBJ GetStockObject(int which) { return reinterpret_cast<HGDIOBJ>(win_internal::Stock(which)); }

HPEN CreatePen(int style, int, COLORREF color) {
  GdiObject pen;
  pen.kind = GdiObject::kPen;
  pen.color = color;
  // Of the style only PS_NULL matters, and the width is not kept.
  pen.null = style == PS_NULL;
  return win_internal::MakeGdiObject(pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiObject brush;
  brush.kind = GdiObject::kBrush;
  brush.color = color;
  return win_internal::MakeGdiObject(brush);
}

HFONT CreateFont(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                 DWORD, DWORD, LPCSTR) {
  GdiObject font;
  font.kind = GdiObject::kFont;
  font.height = height;
  // A weight of 0 means no preference and becomes normal; of the other arguments only the height
  // is kept.
  font.weight = weight == 0 ? FW_NORMAL : weight;
  return win_internal::MakeGdiObject(font);
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = win_internal::FindGdiObject(handle);
  // An object still selected must first be replaced in its context, or the context freed;
  // otherwise that context would hold a dead handle.
  if (object == nullptr || object->stock || object->selections > 0) return FALSE;
  win_internal::liveObjects.erase(object);
  delete object;
  return TRUE;
}

int win_testing::LiveBitmapCount() {
  int count = 0;
  // Counts made bitmaps not yet deleted, selected or not.
  for (const GdiObject* object : win_internal::liveObjects) count += object->kind == GdiObject::kBitmap ? 1 : 0;
  return count;
}
