// Device contexts: what they record and what they draw on a window's surface.
#include <gtest/gtest.h>

#include <cstring>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

// SetUp opens a paint on a visible 60 x 40 window and TearDown ends it, so each test draws on dc
// within one BeginPaint and EndPaint pair. The tests then check both the pixels of the window's
// image and the record of the drawing calls.
class Gdi : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "PaintedWindow";
    RegisterClass(&windowClass);
    window = CreateWindowEx(0, "PaintedWindow", "", WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr, nullptr);
    dc = BeginPaint(window, &paint);
  }
  void TearDown() override {
    // The paint has to end while its window still exists, and the class can only be unregistered
    // once its window is gone.
    EndPaint(window, &paint);
    DestroyWindow(window);
    UnregisterClass("PaintedWindow", nullptr);
  }
  COLORREF Pixel(int x, int y) { return win_testing::GetWindowImage(window).Pixel(x, y); }
  // How many pixels of the area have exactly the colour.
  int Count(RECT area, COLORREF colour) {
    // Fetched once before the loops, while Pixel fetches the image anew on each call.
    const win_testing::WindowImage image = win_testing::GetWindowImage(window);
    int count = 0;
    // Right and bottom are exclusive, as in Windows rectangles: RECT{2, 3, 10, 7} covers 8 x 4
    // pixels.
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += image.Pixel(x, y) == colour;
    return count;
  }
  HWND window = nullptr;
  PAINTSTRUCT paint;
  HDC dc = nullptr;
};

TEST_F(Gdi, RectanglesOutlineWithThePenAndFillWithTheBrush) {
  // These two stock objects have no colour of their own; they take the one set on the device
  // context below.
  SelectObject(dc, GetStockObject(DC_PEN));
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCPenColor(dc, RGB(0, 50, 200));
  SetDCBrushColor(dc, RGB(130, 150, 220));
  // The right and bottom coordinates are not drawn, so the last outline pixel is (10, 7) and not
  // (11, 8).
  Rectangle(dc, 1, 2, 11, 8);
  EXPECT_EQ(Pixel(1, 2), RGB(0, 50, 200));
  EXPECT_EQ(Pixel(10, 7), RGB(0, 50, 200)) << "the outline's right and bottom edges";
  EXPECT_EQ(Pixel(11, 8), RGB(255, 255, 255)) << "nothing beyond them";
  // Inside the one-pixel outline lie x 2 to 9 and y 3 to 6, which is 32 pixels of fill.
  EXPECT_EQ(Count(RECT{2, 3, 10, 7}, RGB(130, 150, 220)), 8 * 4);
  const auto record = win_testing::GetPaintRecord(window);
  // Selecting objects and setting colours leaves no record; only the Rectangle call does.
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].kind, win_testing::GdiCall::kRectangle);
  EXPECT_EQ(record[0].fill, RGB(130, 150, 220));

  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // SelectObject returns the object it replaces, here the stock brush selected at the start of the
  // test.
  const HGDIOBJ previous = SelectObject(dc, brush);
  EXPECT_EQ(previous, GetStockObject(DC_BRUSH));
  EXPECT_FALSE(DeleteObject(brush)) << "still selected";
  // Selecting another brush releases the created one, so that deleting it succeeds further down.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 20, 20, 30, 30);
  EXPECT_EQ(Count(RECT{20, 20, 30, 30}, RGB(255, 255, 255)), 100) << "null pen and brush draw nothing";
  EXPECT_TRUE(DeleteObject(brush));
  // A stock object is not the caller's to delete, so the call is expected to refuse.
  EXPECT_FALSE(DeleteObject(GetStockObject(WHITE_BRUSH)));
}

TEST_F(Gdi, EllipsesFillTheInscribedPixelsWithARimInThePen) {
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(DC_BRUSH));
  SetDCBrushColor(dc, RGB(100, 255, 100));
  // The box covers x 20 to 26 and y 4 to 10, so its middle pixel is (23, 7).
  Ellipse(dc, 20, 4, 27, 11);  // 7 x 7
  EXPECT_EQ(Pixel(23, 7), RGB(100, 255, 100)) << "the centre";
  EXPECT_EQ(Pixel(20, 7), RGB(0, 0, 0)) << "the rim at the left middle";
  EXPECT_EQ(Pixel(26, 7), RGB(0, 0, 0)) << "and at the right";
  EXPECT_EQ(Pixel(20, 4), RGB(255, 255, 255)) << "the box's corners stay outside";
  EXPECT_EQ(Pixel(26, 10), RGB(255, 255, 255));
  // White pixels in the whole window plus rim and fill pixels in the box must add up to 2400. A
  // coloured pixel outside the box, or a fourth colour inside it, would make the sum too small.
  EXPECT_EQ(Count(RECT{0, 0, 60, 40}, RGB(255, 255, 255)) + Count(RECT{20, 4, 27, 11}, RGB(0, 0, 0)) +
                Count(RECT{20, 4, 27, 11}, RGB(100, 255, 100)),
            60 * 40) << "nothing outside the box";
  const auto record = win_testing::GetPaintRecord(window);
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].kind, win_testing::GdiCall::kEllipse);
  EXPECT_EQ(record[0].fill, RGB(100, 255, 100));
}

TEST_F(Gdi, LinesStopBeforeTheirEndPoint) {
  SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 10, nullptr);
  LineTo(dc, 0, 0);
  // The line covers y 10 down to y 1, so 10 of the 11 pixels in this column are black.
  EXPECT_EQ(Count(RECT{0, 0, 1, 11}, RGB(0, 0, 0)), 10);
  EXPECT_EQ(Pixel(0, 0), RGB(255, 255, 255)) << "the end point is not drawn";
  // LineTo moves the current position to its end point, so this line starts at (0, 0) and now
  // draws that pixel: x 0 to 4.
  LineTo(dc, 5, 0);
  EXPECT_EQ(Count(RECT{0, 0, 6, 1}, RGB(0, 0, 0)), 5);
  EXPECT_EQ(Pixel(5, 0), RGB(255, 255, 255));
  // Only the two LineTo calls are recorded; MoveToEx draws nothing.
  EXPECT_EQ(win_testing::GetPaintRecord(window).size(), 2u);
}

TEST_F(Gdi, TextFillsItsCellWithTheBackgroundAndDrawsGlyphsInTheTextColour) {
  HFONT font = CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
  SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(130, 150, 220));
  TextOut(dc, 4, 3, "Box01", 5);
  const auto record = win_testing::GetPaintRecord(window);
  ASSERT_EQ(record.size(), 1u);
  const win_testing::GdiCall& text = record[0];
  EXPECT_EQ(text.text, "Box01");
  EXPECT_EQ(text.textColor, RGB(255, 255, 255));
  EXPECT_EQ(text.fontHeight, 12) << "a positive height is the cell height";
  EXPECT_EQ(text.rect.left, 4);
  EXPECT_EQ(text.rect.top, 3);
  EXPECT_GT(text.rect.right - text.rect.left, 20) << "five glyphs have some width";
  EXPECT_GT(Count(text.rect, RGB(255, 255, 255)), 10) << "glyph pixels in the text colour";
  EXPECT_GT(Count(text.rect, RGB(130, 150, 220)), 50) << "the rest of the cell in the background";
  EXPECT_EQ(Count(RECT{0, 0, 60, 3}, RGB(255, 255, 255)), 180) << "nothing above the cell";

  SIZE size;
  GetTextExtentPoint32(dc, "Box01", 5, &size);
  // The measured width has to agree with the width that TextOut recorded for the same text and
  // font.
  EXPECT_EQ(size.cx, text.rect.right - text.rect.left);
  RECT box{0, 20, 60, 40};
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, "Box01", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const auto centred = win_testing::GetPaintRecord(window).back();
  EXPECT_EQ(centred.rect.left, (60 - size.cx) / 2);
  // The box is 20 high and the cell 12, so 4 pixels stay free above the text and its top is 24.
  EXPECT_EQ(centred.rect.top, 20 + (20 - 12) / 2);
  EXPECT_TRUE(centred.fillNull) << "a transparent background";
  // The font must be deselected before it is deleted, as an object still selected is not deleted.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(font);
}

TEST_F(Gdi, BrokenUtf8DrawsReplacementGlyphsWithoutReadingPastTheText) {
  // The last two bytes begin a three-byte UTF-8 character whose third byte is absent. The array
  // has no terminating zero either, so only the length passed to TextOut bounds the reading.
  const char broken[] = {'A', static_cast<char>(0xE2), static_cast<char>(0x82)};
  EXPECT_TRUE(TextOut(dc, 0, 0, broken, sizeof broken));
  // The record keeps the three bytes as they were passed, not the glyphs drawn for them.
  EXPECT_EQ(win_testing::GetPaintRecord(window).back().text.size(), sizeof broken);
}

}  // namespace
