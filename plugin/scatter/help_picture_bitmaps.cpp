// The help pictures of the scatter object's rollouts, drawn here: each a small diagram of what
// the controls above it do. Pictures are 140 x 50, the Base Param rollout's 140 x 100.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "scatter/rollout_layout.h"
#include "scatter/verrandor_bitmap_ids.h"
#include "scatter/verrandor_resources.h"
#include "win/windows.h"

namespace verrandor {

namespace {
constexpr COLORREF kPaper = RGB(250, 250, 246);
constexpr COLORREF kEdge = RGB(150, 150, 150);
constexpr COLORREF kInk = RGB(40, 40, 40);
constexpr COLORREF kFaint = RGB(205, 205, 205);
constexpr COLORREF kBlue = RGB(40, 90, 170);
constexpr COLORREF kGreen = RGB(50, 135, 60);
constexpr COLORREF kRed = RGB(185, 50, 40);
constexpr COLORREF kBrown = RGB(120, 85, 50);
constexpr COLORREF kRock = RGB(130, 130, 125);

// A picture being drawn: a light paper with a grey edge, shapes drawn on it in order.
class Canvas {
 public:
  // The edge goes on before any shape, so a shape that reaches the border covers it.
  Canvas(int width, int height) : width(width), height(height), pixels(static_cast<size_t>(width) * height, kPaper) {
    for (int x = 0; x < width; ++x) Put(x, 0, kEdge), Put(x, height - 1, kEdge);
    for (int y = 0; y < height; ++y) Put(0, y, kEdge), Put(width - 1, y, kEdge);
  }
  // Unlike Put, this checks no bounds: x and y must lie inside the picture.
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Every shape paints through here, and points outside the picture are dropped, so shapes may run
  // over the border.
  void Put(int x, int y, COLORREF c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
  }
  // Right and bottom are exclusive: Fill(1, y, width - 1, y + 1) paints one row and spares the
  // edge columns.
  void Fill(int left, int top, int right, int bottom, COLORREF c) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) Put(x, y, c);
  }
  // Takes the same exclusive right and bottom as Fill, hence the - 1: the four numbers of a Fill
  // also outline it.
  void Frame(int left, int top, int right, int bottom, COLORREF c) {
    Line(left, top, right - 1, top, c);
    Line(left, bottom - 1, right - 1, bottom - 1, c);
    Line(left, top, left, bottom - 1, c);
    Line(right - 1, top, right - 1, bottom - 1, c);
  }
  // Every pixel within half the thickness of the segment.
  void Line(double x0, double y0, double x1, double y1, COLORREF c, double thickness = 1.0) {
    // Thickness 1 reaches 0.7, so a level line on a whole row paints that row alone; thickness 2
    // reaches 1.2 and paints three rows.
    const double reach = thickness / 2 + 0.2;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - reach)), right = static_cast<int>(std::ceil(std::max(x0, x1) + reach));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - reach)), bottom = static_cast<int>(std::ceil(std::max(y0, y1) + reach));
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        // The point of the segment nearest to the pixel, as a fraction of its length. Clamping
        // rounds off the ends, and a segment of no length takes 0 instead of dividing by zero,
        // which leaves a dot.
        const double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
        const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
        if (ex * ex + ey * ey <= reach * reach) Put(x, y, c);
      }
  }
  void Arrow(double x0, double y0, double x1, double y1, COLORREF c) {
    Line(x0, y0, x1, y1, c);
    // The head is two strokes of length 5 running back from the tip, each 0.5 radian to one side
    // of the shaft.
    const double angle = std::atan2(y1 - y0, x1 - x0);
    for (double side : {-0.5, 0.5})
      Line(x1, y1, x1 - 5 * std::cos(angle + side), y1 - 5 * std::sin(angle + side), c);
  }
  // The centre may be fractional. On a whole pixel, radius 1.8 gives a 3 x 3 block (1 + 1 <= 3.24)
  // and radius 1.3 a plus of five pixels (2 > 1.69).
  void Disc(double cx, double cy, double r, COLORREF c) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Put(x, y, c);
  }
  // An ellipse made of 360 chords, one per degree; equal radii give a circle.
  void Ring(double cx, double cy, double rx, double ry, COLORREF c) {
    for (int i = 0; i < 360; ++i) {
      const double a = i * 3.14159265358979 / 180, b = (i + 1) * 3.14159265358979 / 180;
      Line(cx + rx * std::cos(a), cy + ry * std::sin(a), cx + rx * std::cos(b), cy + ry * std::sin(b), c);
    }
  }
  void Triangle(double ax, double ay, double bx, double by, double cx, double cy, COLORREF c) {
    // The sign tells on which side of the line from p to q the point lies; 0 is on the line.
    const auto side = [](double px, double py, double qx, double qy, double x, double y) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    for (int y = static_cast<int>(std::min({ay, by, cy})); y <= std::max({ay, by, cy}); ++y)
      for (int x = static_cast<int>(std::min({ax, bx, cx})); x <= std::max({ax, bx, cx}); ++x) {
        const double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
        // Inside means on the same side of all three edges. Accepting both signs lets the corners
        // come in either turning order, and the zeros include the edges.
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) Put(x, y, c);
      }
  }

 private:
  int width, height;
  // Row by row from the top: in a picture 140 wide, pixel (3, 2) is at 2 * 140 + 3 = 283.
  std::vector<COLORREF> pixels;
};

// A fixed sequence of numbers in [0, 1) for the pictures' scattered dots.
class Sequence {
 public:
  // The numbers depend on the seed alone, so a picture's dots do not change from one run to the
  // next.
  explicit Sequence(uint32_t seed) : state(seed) {}
  double Next() {
    uint32_t z = (state += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    // Keeps the upper 24 bits and divides by 2^24, so the largest result is 16777215 / 16777216,
    // still below 1.
    return ((z ^ (z >> 16)) >> 8) / 16777216.0;
  }

 private:
  uint32_t state;
};

Canvas Help() { return Canvas(kHelpPictureWidth, kHelpPictureHeight); }

// Random positions on the left, a regular pattern on the right.
Canvas Distribution() {
  Canvas c = Help();
  c.Line(70, 4, 70, 45, kFaint);
  Sequence random(7);
  // The ranges keep the dots between 8 and 64 across, clear of the dividing line at 70.
  for (int i = 0; i < 16; ++i) c.Disc(8 + random.Next() * 56, 8 + random.Next() * 34, 1.8, kGreen);
  for (int x = 80; x <= 130; x += 10)
    for (int y = 10; y <= 40; y += 10) c.Disc(x, y, 1.8, kGreen);
  return c;
}

// The three lattices: square, triangular, honeycomb.
Canvas RegularPattern() {
  Canvas c = Help();
  c.Line(47, 4, 47, 45, kFaint);
  c.Line(93, 4, 93, 45, kFaint);
  for (int x = 8; x <= 40; x += 8) c.Line(x, 6, x, 43, kFaint);
  for (int y = 7; y <= 43; y += 9) c.Line(6, y, 41, y, kFaint);
  for (int x = 8; x <= 40; x += 8)
    for (int y = 7; y <= 43; y += 9) c.Disc(x, y, 1.6, kGreen);
  for (int row = 0; row < 5; ++row)
    for (int k = 0; k < 5; ++k) {
      // Odd rows shift by half the spacing of 8. Their last dot would then fall on 54 + 32 + 4 =
      // 90, too near the divider at 93, and is left out.
      const double x = 54 + k * 8 + (row % 2) * 4, y = 8 + row * 8.5;
      if (x < 90) c.Disc(x, y, 1.6, kGreen);
    }
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 3; ++k) {
      // Odd rows shift by half of 13 here too; their third cell, centred at 136.5, would cross the
      // picture's edge and is skipped.
      const double cx = 104 + k * 13 + (row % 2) * 6.5, cy = 11 + row * 12;
      if (cx > 134) continue;
      for (int i = 0; i < 6; ++i) {
        // Corners at 30, 90, 150 degrees and so on, which stands each hexagon on a point so that
        // neighbours in a row face each other with upright sides.
        const double a = (60 * i + 30) * 3.14159265358979 / 180, b = (60 * i + 90) * 3.14159265358979 / 180;
        c.Line(cx + 7 * std::cos(a), cy + 7 * std::sin(a), cx + 7 * std::cos(b), cy + 7 * std::sin(b), kFaint);
      }
      c.Disc(cx, cy, 1.6, kGreen);
    }
  return c;
}

// The same unit of surface with few and with many objects: the density per unit.
Canvas RandomPosition() {
  Canvas c = Help();
  c.Frame(14, 8, 48, 42, kBlue);
  c.Frame(92, 8, 126, 42, kBlue);
  Sequence random(11);
  // Both frames are the same size and keep the same margin for their dots; only the count differs,
  // 3 against 14.
  for (int i = 0; i < 3; ++i) c.Disc(19 + random.Next() * 24, 13 + random.Next() * 24, 1.8, kGreen);
  for (int i = 0; i < 14; ++i) c.Disc(97 + random.Next() * 24, 13 + random.Next() * 24, 1.8, kGreen);
  c.Arrow(56, 25, 84, 25, kInk);
  return c;
}

// A closed border spline: objects inside it only.
Canvas BorderSpline() {
  Canvas c = Help();
  Sequence random(5);
  for (int i = 0; i < 60; ++i) {
    const double x = 4 + random.Next() * 132, y = 4 + random.Next() * 42;
    // Scales the ring's ellipse to a unit circle. The limit 0.85 instead of 1 ends the green dots
    // at about 0.92 of the radius, so they stay off the curve.
    const double u = (x - 70) / 46, v = (y - 25) / 18;
    c.Disc(x, y, 1.3, u * u + v * v < 0.85 ? kGreen : kFaint);
  }
  c.Ring(70, 25, 46, 18, kBlue);
  return c;
}

// The border on the left; the density rises over the border distance along its curve.
Canvas BorderBehaviour() {
  Canvas c = Help();
  // The chance of keeping a dot: 0 at the border line x = 12, 0.5 at x = 37, and 1 from x = 62 on.
  const auto ramp = [](double x) { return std::clamp((x - 12) / 50, 0.0, 1.0); };
  Sequence random(3);
  for (int i = 0; i < 70; ++i) {
    const double x = 14 + random.Next() * 120, y = 14 + random.Next() * 26;
    // Next stays below 1, so past x = 62 no dot is dropped.
    if (random.Next() < ramp(x)) c.Disc(x, y, 1.3, kGreen);
  }
  c.Line(12, 4, 12, 45, kBlue, 2);
  // The red curve plots the same ramp, from y = 40 for 0 up to y = 10 for 1; the black line below
  // it marks the distance 12 to 62.
  c.Line(12, 40, 62, 10, kRed);
  c.Line(62, 10, 134, 10, kRed);
  c.Line(12, 45, 62, 45, kInk);
  c.Line(62, 42, 62, 47, kInk);
  return c;
}

// A camera, its view, the near and far ranges: objects only between them.
Canvas CameraAdaptation() {
  Canvas c = Help();
  c.Fill(4, 19, 14, 31, kInk);
  c.Triangle(13, 25, 19, 20, 19, 30, kInk);
  c.Line(19, 25, 136, 4, kFaint);
  c.Line(19, 25, 136, 46, kFaint);
  Sequence random(9);
  for (int i = 0; i < 90; ++i) {
    const double x = 22 + random.Next() * 112, y = 4 + random.Next() * 42;
    // Half the height of the view at x. It must agree with the two lines above, which open by 21
    // over 117 pixels: at x = 58 it is 39 * 21 / 117 = 7, so dots stay within 5 of the axis.
    const double half = (x - 19) * 21.0 / 117;
    if (std::abs(y - 25) < half - 2 && x > 50 && x < 116) c.Disc(x, y, 1.4, kGreen);
  }
  // These two positions bound the dots, whose limits 50 and 116 sit 2 pixels inside them.
  for (double x : {48.0, 118.0}) {
    const double half = (x - 19) * 21.0 / 117;
    c.Line(x, 25 - half, x, 25 + half, kBlue, 2);
  }
  return c;
}

// Copies from the smallest to the largest scale, standing on the surface.
Canvas Scale() {
  Canvas c = Help();
  c.Line(4, 44, 136, 44, kInk);
  int x = 10;
  for (int size : {6, 10, 14, 19, 24}) {
    // Bottom 44 is exclusive, so each square rests on the ground line without covering it.
    c.Fill(x, 44 - size, x + size, 44, kGreen);
    c.Frame(x, 44 - size, x + size, 44, kInk);
    // A gap of 8 follows each square: they start at 10, 24, 42, 64 and 91, and the last ends at
    // 115.
    x += size + 8;
  }
  c.Arrow(12, 8, 60, 8, kRed);
  return c;
}

// Copies turned by different angles about their pivots.
Canvas Rotate() {
  Canvas c = Help();
  int k = 0;
  for (double degrees : {-60.0, -25.0, 0.0, 20.0, 55.0}) {
    const double cx = 24 + 23 * k++, cy = 34, a = degrees * 3.14159265358979 / 180;
    c.Line(cx - 12, cy, cx + 12, cy, kFaint);
    // The angle is measured from upright, and y grows downwards, hence sine across and minus
    // cosine down: 0 degrees points straight up, positive angles lean right.
    c.Arrow(cx, cy, cx + 22 * std::sin(a), cy - 22 * std::cos(a), kGreen);
    c.Disc(cx, cy, 2, kInk);
  }
  return c;
}

// Copies moved from their places (rings) by random offsets.
Canvas Move() {
  Canvas c = Help();
  Sequence random(13);
  for (int x = 16; x <= 124; x += 27)
    for (int y = 14; y <= 36; y += 22) {
      // Centred on 0, the offsets reach up to 8 pixels sideways and 6 up or down.
      const double tx = x + (random.Next() - 0.5) * 16, ty = y + (random.Next() - 0.5) * 12;
      c.Line(x, y, tx, ty, kFaint);
      c.Ring(x, y, 3, 3, kInk);
      c.Disc(tx, ty, 2.2, kGreen);
    }
  return c;
}

// Copies kept apart by their collision radius.
Canvas Collision() {
  Canvas c = Help();
  const struct {
    double x, y, r;
  } spheres[] = {{18, 24, 12}, {46, 27, 13}, {74, 23, 12}, {102, 26, 12}, {126, 24, 9}};
  // The centres lie further apart than their radii add up to, so no rings overlap: the first two
  // are about 28.2 apart against 12 + 13 = 25.
  for (const auto& s : spheres) {
    c.Ring(s.x, s.y, s.r, s.r, kBlue);
    c.Disc(s.x, s.y, 2, kGreen);
  }
  // Marks the radius of the second sphere, from its centre at 46 to 46 + 13 = 59.
  c.Line(46, 27, 59, 27, kRed);
  return c;
}

// Each copy plays its animation shifted by an offset between "from" and "to".
Canvas Animation() {
  Canvas c = Help();
  int k = 0;
  for (int start : {10, 34, 62}) {
    const int y = 10 + 14 * k++;
    c.Line(6, y, 134, y, kFaint);
    // Each bar is 50 long, so only its start differs; the scale below runs from the first start,
    // 10, to the last, 62.
    c.Fill(start, y - 3, start + 50, y + 4, kGreen);
    c.Frame(start, y - 3, start + 50, y + 4, kInk);
  }
  c.Line(10, 45, 62, 45, kInk);
  c.Line(10, 42, 10, 47, kInk);
  c.Line(62, 42, 62, 47, kInk);
  return c;
}

// Copies of trees and rocks scattered over a landscape, smaller towards the horizon.
Canvas BaseParam() {
  Canvas c(kHelpPictureWidth, 2 * kHelpPictureHeight);
  // The sky pales towards the horizon. Red reaches 248 in the last row, 39; from row 43 on it
  // would pass 255.
  for (int y = 1; y < 40; ++y) c.Fill(1, y, kHelpPictureWidth - 1, y + 1, RGB(170 + y * 2, 200 + y, 235 + y / 3));
  c.Fill(1, 40, kHelpPictureWidth - 1, 99, RGB(150, 175, 105));
  struct Item {
    double x, y;
    bool rock;
  };
  std::vector<Item> items;
  Sequence random(21);
  // The braces evaluate from left to right, so each item draws its x, its y and then its kind;
  // about three in ten are rocks.
  for (int i = 0; i < 28; ++i) items.push_back({4 + random.Next() * 132, 44 + random.Next() * 50, random.Next() < 0.3});
  // Sorted from far to near, so items lower in the picture are painted over those behind them.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.y < b.y; });
  for (const Item& item : items) {
    // Size grows with nearness: about 3.7 at y = 44 and close to 12 at y = 94.
    const double size = 3 + (item.y - 40) / 6;
    if (item.rock) {
      c.Disc(item.x, item.y - size / 3, size / 2.5, kRock);
    } else {
      c.Fill(static_cast<int>(item.x - size / 8), static_cast<int>(item.y - size / 2), static_cast<int>(item.x + size / 8 + 1),
             static_cast<int>(item.y + 1), kBrown);
      // The crown overlaps the top of the trunk's column: its base is half a size above the foot
      // and its tip two sizes above.
      c.Triangle(item.x, item.y - 2 * size, item.x - size / 1.6, item.y - size / 2, item.x + size / 1.6, item.y - size / 2, kGreen);
    }
  }
  // Drawn again because crowns near the sides can cover the edge the constructor drew.
  c.Frame(0, 0, kHelpPictureWidth, 2 * kHelpPictureHeight, kEdge);
  return c;
}

// Each picture drawn once, when first asked for a pixel.
template <Canvas (*Draw)()>
COLORREF PixelOf(int x, int y) {
  // Each Draw function makes its own instance of this template, and so its own canvas, which then
  // lives until the program ends.
  static const Canvas canvas = Draw();
  return canvas.At(x, y);
}
}  // namespace

// Building the table draws nothing, as it only holds functions. The sizes given must match the
// canvases, since At does not check its coordinates; the last one is therefore 2 * h.
std::vector<BitmapResource> HelpPictureBitmaps() {
  constexpr int w = kHelpPictureWidth, h = kHelpPictureHeight;
  return {
      {kDistributionPicture, w, h, PixelOf<Distribution>},
      {kRegularPatternPicture, w, h, PixelOf<RegularPattern>},
      {kRandomPositionPicture, w, h, PixelOf<RandomPosition>},
      {kBorderSplinePicture, w, h, PixelOf<BorderSpline>},
      {kBorderBehaviourPicture, w, h, PixelOf<BorderBehaviour>},
      {kCameraAdaptationPicture, w, h, PixelOf<CameraAdaptation>},
      {kScalePicture, w, h, PixelOf<Scale>},
      {kRotatePicture, w, h, PixelOf<Rotate>},
      {kMovePicture, w, h, PixelOf<Move>},
      {kCollisionPicture, w, h, PixelOf<Collision>},
      {kAnimationPicture, w, h, PixelOf<Animation>},
      {kBaseParamPicture, w, 2 * h, PixelOf<BaseParam>},
  };
}

}  // namespace verrandor
