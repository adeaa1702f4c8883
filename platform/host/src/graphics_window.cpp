/*
 * Draws lines and markers into a picture in memory or, while picking, tests the same primitives
 * against a hit region and draws nothing. Object-space points go through objectToCamera and the
 * camera to window coordinates; hPolyline starts from window coordinates. Drawing then ends in
 * Plot, and picking in NoteTested, which folds the results into one hit state. For a pick, set the
 * region and call clearHitCode, issue the drawing calls, then read checkHitCode. The picture is
 * made when first needed and dropped when the window changes size.
 */
#include "host/graphics_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/png_image.h"
#include "region_tests.h"

namespace {

// What wTransPoint answers for a point that does not show: the window sides it lies beyond,
// or the near plane.
constexpr DWORD kClipLeft = 0x1, kClipRight = 0x2, kClipTop = 0x4, kClipBottom = 0x8,
                kClipNear = 0x10;

// Clamps to 0..1, scales to 255 and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float value) {
  if (!(value > 0.0f)) return 0;  // NaN too
  return value >= 1.0f ? 255 : static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// Rounds a window coordinate to a pixel index; far-away points (and NaN) stay far away.
int ToPixel(float value) {
  // The negated comparison sends NaN to the lower limit. Both limits fit an int, which keeps the
  // cast below defined for infinities too.
  if (!(value > -1e9f)) value = -1e9f;
  if (value > 1e9f) value = 1e9f;
  // Pixel centres lie on whole numbers: 2.5 and 3.4 both give 3, and -0.5 gives 0.
  return static_cast<int>(std::floor(value + 0.5f));
}

// A colour as the picture stores it.
using Rgb8 = std::array<uint8_t, 3>;

Rgb8 ToRgb8(const Color& color) {
  return {ToByte(color.r), ToByte(color.g), ToByte(color.b)};
}

// The picture, for the loops that fill it.
struct Canvas {
  PicturePixel* pixels;
  unsigned width, height;
};

// Lights a pixel of the window unless something nearer is there (with the depth test).
inline void Plot(const Canvas& canvas, int x, int y, float depthKey, const Rgb8& color,
                 bool depthTest) {
  // The cast turns a negative coordinate into a huge unsigned number, so one comparison per axis
  // covers both sides of the window.
  if (static_cast<unsigned>(x) >= canvas.width || static_cast<unsigned>(y) >= canvas.height) return;
  PicturePixel& pixel = canvas.pixels[static_cast<size_t>(y) * canvas.width + static_cast<unsigned>(x)];
  if (depthTest) {
    // An equal key passes, so of two lines at the same depth the one drawn later shows.
    if (depthKey > pixel.depthKey) return;
    pixel.depthKey = depthKey;
  }
  pixel.rgb[0] = color[0];
  pixel.rgb[1] = color[1];
  pixel.rgb[2] = color[2];
}

}  // namespace

// objectToCamera is derived from transform and camera and has to be rebuilt wherever either
// changes, as setTransform and SetCamera do.
GraphicsWindow::GraphicsWindow() { objectToCamera = camera.WorldToCamera(); }

void GraphicsWindow::setTransform(const Matrix3& m) {
  transform = m;
  objectToCamera = m * camera.WorldToCamera();
}

void GraphicsWindow::setColor(ColorType t, float r, float g, float b) {
  // lineBytes is lineColor already converted for the picture, so the two must change together.
  if (t == LINE_COLOR && !(lineColor == Color(r, g, b))) {
    lineColor = Color(r, g, b);
    lineBytes = ToRgb8(lineColor);
  }
  if (t == FILL_COLOR) fillColor = Color(r, g, b);
}

void GraphicsWindow::setMaterial(const Material& m, int) { material = m; }

void GraphicsWindow::polyline(int ct, Point3* xyz, Point3* rgb, int closed, int*) {
  if (ct <= 0 || xyz == nullptr) return;
  if (recording) Record(DrawnPrimitive::kPolyline, xyz, ct, closed != 0, 0);
  // A closed polyline has ct edges, the modulo leading the last one back to point 0; an open one
  // has ct - 1. Each edge takes the colour of its starting point, with no blending. A single
  // closed point gives one edge of zero length, a single open point gives none.
  const int edges = closed ? ct : ct - 1;
  for (int i = 0; i < edges; ++i) {
    const Rgb8 color = rgb != nullptr ? ToRgb8(Color(rgb[i].x, rgb[i].y, rgb[i].z)) : lineBytes;
    DrawEdge(xyz[i], xyz[(i + 1) % ct], color);
  }
}

void GraphicsWindow::hPolyline(int ct, IPoint3* xyz, Point3* rgb, int closed, int*) {
  if (ct <= 0 || xyz == nullptr) return;
  if (recording) {
    std::vector<Point3> points;
    for (int i = 0; i < ct; ++i)
      points.emplace_back(static_cast<float>(xyz[i].x), static_cast<float>(xyz[i].y),
                          static_cast<float>(xyz[i].z));
    Record(DrawnPrimitive::kWindowPolyline, points.data(), ct, closed != 0, 0);
  }
  // The incoming y counts up from the bottom of the window while WindowPoint counts down from the
  // top: at height 480, y = 100 becomes 380.
  const float bottom = static_cast<float>(camera.Height());
  auto toWindow = [&](const IPoint3& p) {
    return WindowPoint{static_cast<float>(p.x), bottom - static_cast<float>(p.y), 0.0f};
  };
  const int edges = closed ? ct : ct - 1;
  for (int i = 0; i < edges; ++i) {
    const WindowPoint a = toWindow(xyz[i]), b = toWindow(xyz[(i + 1) % ct]);
    if (Picking()) {
      if (!hasRegion) continue;
      const RegionMeeting meeting = MeetSegment(region, a.x, a.y, b.x, b.y);
      NoteTested(meeting.touching, meeting.inside, meeting.distance);
    } else {
      const Rgb8 color = rgb != nullptr ? ToRgb8(Color(rgb[i].x, rgb[i].y, rgb[i].z)) : lineBytes;
      // Without the depth test the line covers what is there and leaves the stored depth keys
      // alone. The test could not simply be turned on: depth 0 has no finite key in a perspective
      // view.
      DrawWindowLine(a, b, color, false);
    }
  }
}

void GraphicsWindow::segment(Point3* xyz, int vis) {
  if (xyz == nullptr || vis == 0) return;
  if (recording) Record(DrawnPrimitive::kSegment, xyz, 2, false, 0);
  DrawEdge(xyz[0], xyz[1], lineBytes);
}

void GraphicsWindow::marker(Point3* xyz, MarkerType type) {
  if (xyz == nullptr) return;
  if (recording) Record(DrawnPrimitive::kMarker, xyz, 1, false, type);
  WindowPoint p;
  const bool shows = Project(*xyz, p);
  if (Picking()) {
    if (!hasRegion) return;
    // A marker that cannot be projected still counts as tested, because under an enclosing region
    // it has to spoil the hit.
    if (!shows) return NoteTested(false, false, 0.0f);
    const RegionMeeting meeting = MeetPoint(region, p.x, p.y);
    return NoteTested(meeting.touching, meeting.inside, meeting.distance);
  }
  // The centre alone decides whether the marker is drawn; arms that reach past the window are
  // dropped in Plot.
  if (shows && camera.InWindow(p)) DrawMarker(p, type);
}

DWORD GraphicsWindow::wTransPoint(const Point3* in, IPoint3* out) {
  WindowPoint p;
  if (!Project(*in, p)) {
    *out = IPoint3();
    return kClipNear;
  }
  *out = IPoint3(ToPixel(p.x), ToPixel(p.y), ToPixel(p.depth));
  // With pixel centres on whole numbers, the window runs from -0.5 up to, but not including, width
  // - 0.5. Flags combine: in a 640 by 480 window the point (-3, 500) gives kClipLeft |
  // kClipBottom, 0x9.
  DWORD clip = 0;
  // Written so that a point that is not a number lies beyond every side.
  if (!(p.x >= -0.5f)) clip |= kClipLeft;
  if (!(p.x < camera.Width() - 0.5f)) clip |= kClipRight;
  if (!(p.y >= -0.5f)) clip |= kClipTop;
  if (!(p.y < camera.Height() - 0.5f)) clip |= kClipBottom;
  return clip;
}

void GraphicsWindow::setHitRegion(HitRegion* rgn) {
  // The region is copied, so later changes to the caller's object have no effect. Null keeps the
  // old copy but turns testing off through hasRegion.
  hasRegion = rgn != nullptr;
  if (rgn != nullptr) region = *rgn;
}

void GraphicsWindow::clearHitCode() {
  hit = false;
  windowMissed = false;
  hitDistance = 0;
}

// One miss under an enclosing region vetoes the hit, whichever order the primitives came in.
BOOL GraphicsWindow::checkHitCode() const { return hit && !windowMissed ? TRUE : FALSE; }

void GraphicsWindow::SetCamera(const ViewportCamera& newCamera) {
  const bool resized =
      newCamera.Width() != camera.Width() || newCamera.Height() != camera.Height();
  camera = newCamera;
  objectToCamera = transform * camera.WorldToCamera();
  // Emptying is enough, as EnsurePicture makes one of the new size before the next drawing. A
  // camera change at the same size keeps the old pixels until ClearPicture is called.
  if (resized) pixels.clear();
}

void GraphicsWindow::ClearPicture(const Color& background) {
  // An infinite key is the farthest possible, so the first depth-tested pixel to land here passes.
  const PicturePixel clear{std::numeric_limits<float>::infinity(),
                           {ToByte(background.r), ToByte(background.g), ToByte(background.b)}};
  pixels.assign(static_cast<size_t>(camera.Width()) * camera.Height(), clear);
}

std::vector<uint8_t> GraphicsWindow::Picture() const {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (const PicturePixel& pixel : pixels) rgb.insert(rgb.end(), pixel.rgb, pixel.rgb + 3);
  return rgb;
}

// Needs a picture that already exists and a position inside the window; being const, it cannot
// create the picture itself.
std::array<uint8_t, 3> GraphicsWindow::PixelAt(int x, int y) const {
  const PicturePixel& pixel = pixels[static_cast<size_t>(y) * camera.Width() + x];
  return {pixel.rgb[0], pixel.rgb[1], pixel.rgb[2]};
}

bool GraphicsWindow::WritePicture(const std::string& path, std::string& error) {
  // A window nothing was drawn in is thus written as plain background at full size.
  EnsurePicture();
  return WritePngFile(path, camera.Width(), camera.Height(), Picture().data(), error);
}

bool GraphicsWindow::Project(const Point3& object, WindowPoint& out) const {
  return camera.ToWindow(object * objectToCamera, out);
}

// The segment in window coordinates, cut at the near plane of a perspective view (clipped
// tells whether it was); false when nothing of it is in front of the camera.
bool GraphicsWindow::ProjectSegment(const Point3& a, const Point3& b, WindowPoint& pa,
                                    WindowPoint& pb, bool& clipped) const {
  Point3 ca = a * objectToCamera, cb = b * objectToCamera;
  clipped = false;
  if (camera.IsPerspective()) {
    // The camera looks along negative z, so -z is the distance in front of it.
    const float da = -ca.z, db = -cb.z;
    if (da < kNearDistance && db < kNearDistance) return false;
    if (da < kNearDistance || db < kNearDistance) {
      // Exactly one end is too near here, so db - da is not zero. With da at 0.5 and db at 1.5
      // times kNearDistance, the cut lies (1 - 0.5) / (1.5 - 0.5) = 0.5 of the way along. Setting
      // z outright keeps rounding from leaving the cut point behind the plane.
      const Point3 cut = ca + (cb - ca) * ((kNearDistance - da) / (db - da));
      (da < kNearDistance ? ca : cb) = Point3(cut.x, cut.y, -kNearDistance);
      clipped = true;
    }
  }
  return camera.ToWindow(ca, pa) && camera.ToWindow(cb, pb);
}

void GraphicsWindow::DrawEdge(const Point3& a, const Point3& b, Rgb8 color) {
  WindowPoint pa, pb;
  bool clipped = false;
  const bool shows = ProjectSegment(a, b, pa, pb, clipped);
  if (Picking()) {
    if (!hasRegion) return;
    if (!shows) return NoteTested(false, false, 0.0f);
    const RegionMeeting meeting = MeetSegment(region, pa.x, pa.y, pb.x, pb.y);
    // The cut end may fall inside the region although the real end lies behind the near plane, so
    // a clipped edge never counts as inside.
    return NoteTested(meeting.touching, meeting.inside && !clipped, meeting.distance);
  }
  if (shows) DrawWindowLine(pa, pb, color, true);
}

// Stores the points as the caller gave them, with the transform in force, before any clipping or
// hit test; primitives outside the window are therefore kept too. The colour is the current line
// colour even where a polyline brings its own.
void GraphicsWindow::Record(DrawnPrimitive::Kind kind, const Point3* points, int count,
                            bool closed, int markerType) {
  DrawnPrimitive& drawn = recorded.emplace_back();
  drawn.kind = kind;
  drawn.points.assign(points, points + count);
  drawn.transform = transform;
  drawn.color = lineColor;
  drawn.closed = closed;
  drawn.markerType = markerType;
  drawn.picking = Picking();
}

void GraphicsWindow::NoteTested(bool touching, bool inside, float distance) {
  // An enclosing region needs every tested primitive inside, so hits and misses are noted
  // separately and weighed in checkHitCode. Point and crossing regions need just one that touches.
  if (region.type != POINT_RGN && !region.crossing) {
    (inside ? hit : windowMissed) = true;
    return;
  }
  if (!touching) return;
  // A distance in pixels, hiding the picture member of the same name. The cap keeps the rounded
  // value within a DWORD.
  const DWORD pixels = static_cast<DWORD>(std::lround(std::min(distance, 1e9f)));
  if (!hit || pixels < hitDistance) hitDistance = pixels;
  hit = true;
}

void GraphicsWindow::EnsurePicture() {
  if (pixels.size() != static_cast<size_t>(camera.Width()) * camera.Height())
    ClearPicture(kBackground);
}

void GraphicsWindow::DrawMarker(const WindowPoint& p, MarkerType type) {
  EnsurePicture();
  const Canvas canvas{pixels.data(), static_cast<unsigned>(camera.Width()),
                      static_cast<unsigned>(camera.Height())};
  const int x = ToPixel(p.x), y = ToPixel(p.y);
  const float key = DepthKey(p.depth);
  Plot(canvas, x, y, key, lineBytes, true);
  if (type != ASTERISK_MRKR) return;
  // Four strokes through the centre, two pixels each way.
  static constexpr int kStrokes[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (int d = 1; d <= 2; ++d)
    for (const auto& stroke : kStrokes) Plot(canvas, x + d * stroke[0], y + d * stroke[1], key, lineBytes, true);
}

// Steps along the longer axis one pixel at a time, after cutting the line to the window
// (Liang-Barsky), so that every step lands on a pixel of the window; depth keys are linear in
// window space.
void GraphicsWindow::DrawWindowLine(const WindowPoint& a, const WindowPoint& b, Rgb8 color,
                                    bool depthTest) {
  // NaN or infinite ends would carry through the arithmetic below into the casts to int, which are
  // undefined for them.
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
  const float dx = b.x - a.x, dy = b.y - a.y;
  float t0 = 0.0f, t1 = 1.0f;
  // Narrows t0..t1 to where p * t <= q, one window side per call. Negative p means the line enters
  // there, positive p that it leaves; at p = 0 it runs parallel and is kept only on the inner
  // side. From x = -10.5 to 9.5 the left side gives p = -20, q = -10, so t0 = 0.5, which is x =
  // -0.5.
  auto cut = [&](float p, float q) {
    if (p == 0.0f) return q >= 0.0f;
    const float r = q / p;
    if (p < 0.0f) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    return t0 <= t1;
  };
  const float right = camera.Width() - 0.5f, bottom = camera.Height() - 0.5f;
  if (!cut(-dx, a.x + 0.5f) || !cut(dx, right - a.x) || !cut(-dy, a.y + 0.5f) ||
      !cut(dy, bottom - a.y))
    return;
  EnsurePicture();
  const float keyA = DepthKey(a.depth), keyB = DepthKey(b.depth);
  // Shifted by half a pixel: truncation of these non-negative coordinates rounds them.
  const float x0 = a.x + dx * t0 + 0.5f, y0 = a.y + dy * t0 + 0.5f, k0 = keyA + (keyB - keyA) * t0;
  const float x1 = a.x + dx * t1 + 0.5f, y1 = a.y + dy * t1 + 0.5f, k1 = keyA + (keyB - keyA) * t1;
  // Rounding up keeps each step within one pixel on both axes, so the line has no gaps: 4.2 by 1
  // pixels takes 5 steps. At least one step avoids dividing by zero for a line of no length.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
  const float sx = (x1 - x0) / steps, sy = (y1 - y0) / steps, sk = (k1 - k0) / steps;
  const Canvas canvas{pixels.data(), static_cast<unsigned>(camera.Width()),
                      static_cast<unsigned>(camera.Height())};
  // Runs to steps inclusive to light both ends; computing each position from i keeps rounding
  // errors from adding up.
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i);
    Plot(canvas, static_cast<int>(x0 + sx * t), static_cast<int>(y0 + sy * t), k0 + sk * t, color,
         depthTest);
  }
}

// Smaller is nearer; linear in window space (the reciprocal depth in perspective).
float GraphicsWindow::DepthKey(float depth) const {
  // The minus sign keeps the order: depth 2 gives -0.5 and depth 10 gives -0.1, so the nearer one
  // is smaller.
  return camera.IsPerspective() ? -1.0f / depth : depth;
}
