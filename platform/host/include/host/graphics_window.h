#pragma once
// The graphics window of a viewport: what objects draw their viewport shapes and hit tests
// through. Points go through the current transform (object space to world) and the viewport's
// camera.
//
// Decisions of this host:
// - Outside pick mode, lines, segments and markers are drawn into the window's picture, an RGB
//   image with a depth buffer (nearer or equal wins; no anti-aliasing), in the line colour.
//   Per-vertex colours of a polyline colour each edge by its first point. Edge flags of
//   polylines are not used: every edge is drawn.
// - In pick mode (GW_PICK in the render limits) nothing is drawn: each primitive is tested
//   against the hit region (see hit_region.h) and a hit is remembered until clearHitCode. A
//   window selection is hit when at least one primitive was tested since clearHitCode and all
//   of them lay wholly inside the region. The hit distance is the smallest pixel distance of a
//   hit primitive from a point region's point, 0 for other regions.
// - hPolyline takes window pixels with y counted up from the bottom edge of the window, and
//   draws over everything (no depth test).
// - SM_DOT_MRKR lights one pixel; ASTERISK_MRKR a five-pixel star of four strokes.
// - wTransPoint answers window pixels in mouse orientation (y down) and the depth in whole
//   world units; the answer is 0 when the point shows, else a non-zero mask of the window
//   sides (and the near plane) it lies beyond.
// - A new window has the render limits GW_ILLUM, the line colour white, and no hit region.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/color.h"
#include "host/hit_region.h"
#include "host/ipoint2.h"
#include "host/matrix3.h"
#include "host/viewport_camera.h"

enum ColorType { LINE_COLOR, FILL_COLOR, TEXT_COLOR, CLEAR_COLOR };

enum MarkerType { ASTERISK_MRKR = 3, SM_DOT_MRKR = 14 };

// Render limits.
constexpr DWORD GW_ILLUM = 0x2;
constexpr DWORD GW_PICK = 0x1000;

// A shading material for lit primitives.
class Material {
 public:
  Point3 Ka = Point3(0.2f, 0.2f, 0.2f);
  Point3 Kd = Point3(0.6f, 0.6f, 0.6f);
  Point3 Ks = Point3(0.2f, 0.2f, 0.2f);
  float shininess = 0.0f;
  float opacity = 1.0f;
};

// Host side: a pixel of a window's picture, with the depth of what lit it (see DepthKey).
struct PicturePixel {
  float depthKey;
  uint8_t rgb[3];
};

// Host side: one primitive as a recording window keeps it.
struct DrawnPrimitive {
  enum Kind { kPolyline, kWindowPolyline, kSegment, kMarker };
  Kind kind = kSegment;
  std::vector<Point3> points;  // as given: object space, or window pixels for kWindowPolyline
  Matrix3 transform;           // the current transform when it was drawn
  Color color;                 // the line colour
  bool closed = false;
  int markerType = 0;
  bool picking = false;  // tested in pick mode rather than drawn
};

class GraphicsWindow {
 public:
  GraphicsWindow();

  void setTransform(const Matrix3& m);
  void setColor(ColorType t, float r, float g, float b);
  void setColor(ColorType t, const Point3& rgb) { setColor(t, rgb.x, rgb.y, rgb.z); }
  void setMaterial(const Material& m, int index = 0);
  Material* getMaterial() { return &material; }

  // ct points; closed adds the edge from the last point back to the first.
  void polyline(int ct, Point3* xyz, Point3* rgb, int closed, int* es);
  // The same in window pixels (see above).
  void hPolyline(int ct, IPoint3* xyz, Point3* rgb, int closed, int* es);
  void startSegments() {}
  // One segment from xyz[0] to xyz[1]; vis 0 leaves it out.
  void segment(Point3* xyz, int vis);
  void endSegments() {}
  void startMarkers() {}
  void marker(Point3* xyz, MarkerType type);
  void endMarkers() {}

  DWORD wTransPoint(const Point3* in, IPoint3* out);
  int getWinSizeX() const { return camera.Width(); }
  int getWinSizeY() const { return camera.Height(); }

  DWORD getRndLimits() const { return renderLimits; }
  void setRndLimits(DWORD limits) { renderLimits = limits; }
  // The region is copied.
  void setHitRegion(HitRegion* rgn);
  void clearHitCode();
  BOOL checkHitCode() const;
  DWORD getHitDistance() const { return hitDistance; }

  // Host side.
  // The viewport's camera (the viewport sets it whenever its view or size changes).
  void SetCamera(const ViewportCamera& newCamera);
  const ViewportCamera& Camera() const { return camera; }
  // Fills the picture (made to the window size) with a colour and clears its depth.
  void ClearPicture(const Color& background);
  // The picture: RGB, 3 bytes per pixel, rows from the top down; empty until cleared or drawn.
  std::vector<uint8_t> Picture() const;
  // One pixel of the picture (inside the window, once cleared or drawn).
  std::array<uint8_t, 3> PixelAt(int x, int y) const;
  bool WritePicture(const std::string& path, std::string& error);
  // Whether to keep every primitive from now on, and what was kept.
  void RecordPrimitives(bool on) { recording = on; }
  const std::vector<DrawnPrimitive>& Recorded() const { return recorded; }
  void ClearRecorded() { recorded.clear(); }

  // The background of this host's viewports.
  static constexpr Color kBackground = Color(0.16f, 0.17f, 0.19f);

 private:
  bool Project(const Point3& object, WindowPoint& out) const;
  bool ProjectSegment(const Point3& a, const Point3& b, WindowPoint& pa, WindowPoint& pb,
                      bool& clipped) const;
  using Rgb8 = std::array<uint8_t, 3>;
  void DrawEdge(const Point3& a, const Point3& b, Rgb8 color);
  void Record(DrawnPrimitive::Kind kind, const Point3* points, int count, bool closed, int marker);
  bool Picking() const { return (renderLimits & GW_PICK) != 0; }
  // Pick mode: a primitive was tested; inside / touching say how it met the region.
  void NoteTested(bool touching, bool inside, float distance);
  void EnsurePicture();
  void DrawMarker(const WindowPoint& p, MarkerType type);
  void DrawWindowLine(const WindowPoint& a, const WindowPoint& b, Rgb8 color, bool depthTest);
  float DepthKey(float depth) const;

  ViewportCamera camera;
  Matrix3 transform;
  Matrix3 objectToCamera;
  Color lineColor = Color(1, 1, 1), fillColor = Color(1, 1, 1);
  Rgb8 lineBytes = {255, 255, 255};  // the line colour in the picture
  Material material;
  DWORD renderLimits = GW_ILLUM;

  HitRegion region;
  bool hasRegion = false;
  bool hit = false;
  bool windowMissed = false;  // a window selection met a primitive not wholly inside
  DWORD hitDistance = 0;

  // Colour and depth side by side: one cache line for both.
  std::vector<PicturePixel> pixels;

  bool recording = false;
  std::vector<DrawnPrimitive> recorded;
};
