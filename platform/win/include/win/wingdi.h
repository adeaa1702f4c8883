#pragma once
// Device contexts and GDI objects.
//
// Decisions of this stand-in:
// - Every window has an RGB surface the size of its client area. A device context of a
//   window draws on that surface at once (clipped to it) and also records each drawing call,
//   so tests can read both what was asked and what it looks like (win_testing.h).
// - Pens are one pixel wide, solid or null; brushes are solid or null.
// - Rectangle outlines [left, right) x [top, bottom) with the pen and fills the inside with
//   the brush; LineTo draws from the current position up to, not including, the end point.
// - Text is drawn with FreeType from the DejaVu Sans font of Debian's fonts-dejavu-core
//   (DejaVu Sans Bold for weights of 600 and more), whatever face a font asks for; a
//   missing font file draws no text. A positive font height is the cell height (ascent plus
//   descent), a negative one the character height, as in CreateFont; 0 means 13 pixels.
//   In opaque background mode the text's cell is filled with the background colour first.
#include "win/win_types.h"

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Font weights.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// DrawText formats.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_CALCRECT = 0x0400;

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
};

// Painting a window: BeginPaint sends WM_ERASEBKGND when an erase was asked for and
// validates the window; EndPaint releases the context.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

HGDIOBJ GetStockObject(int which);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                 LPCSTR faceName);
// Stock objects are never deleted; deleting an object still selected fails.
BOOL DeleteObject(HGDIOBJ object);
// Answers the object of the same kind that was selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

COLORREF SetDCPenColor(HDC dc, COLORREF color);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
// Text: the top left of its cell at (x, y). Strings are UTF-8.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
// A single line in the rectangle, placed by the format; a length of -1 means up to the
// terminating zero. Answers the text's height; DT_CALCRECT only measures into rect.
int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);
#define TextOutA TextOut
#define DrawTextA DrawText

// Bitmaps: RGB images made from a module's bitmap resources or blank. A memory context
// (CreateCompatibleDC) draws on the bitmap selected into it; BitBlt copies pixels between
// contexts.
using HBITMAP = HGDIOBJ;
struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 24;
  LPVOID bmBits = nullptr;
};
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_SHARED = 0x8000;

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
// type IMAGE_BITMAP only; a size of 0 keeps the resource's size, another one is refused.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Fills a BITMAP for a bitmap handle; answers the bytes written, 0 for another object.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
#define LoadBitmapA LoadBitmap
#define LoadImageA LoadImage
#define GetObjectA GetObject
