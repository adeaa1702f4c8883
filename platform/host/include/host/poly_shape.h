#pragma once
// Shapes as straight-line polylines: what a spline shape gives when it is interpolated.
#include <vector>

#include "host/matrix3.h"
#include "host/point3.h"

// One point of a polyline.
struct PolyPt {
  Point3 p;
};

// A polyline, open or closed. A closed line does not repeat its first point at the end: its
// last segment runs from the last point back to the first.
class PolyLine {
 public:
  int NumPts() const { return static_cast<int>(pts.size()); }
  PolyPt& operator[](int i) { return pts[i]; }
  const PolyPt& operator[](int i) const { return pts[i]; }
  void Append(const Point3& p) { pts.push_back(PolyPt{p}); }

  bool IsClosed() const { return closed; }
  void Close() { closed = true; }
  void Open() { closed = false; }

  // Straight segments: points - 1 when open, points when closed, 0 below two points.
  int Segments() const {
    const int n = NumPts();
    return n < 2 ? 0 : (closed ? n : n - 1);
  }

  void Transform(const Matrix3& tm) {
    for (PolyPt& pt : pts) pt.p = pt.p * tm;
  }

  std::vector<PolyPt> pts;

 private:
  bool closed = false;
};

// The lines of one shape, in the order of its splines.
class PolyShape {
 public:
  int NumLines() const { return static_cast<int>(lines.size()); }
  PolyLine& operator[](int i) { return lines[i]; }
  const PolyLine& operator[](int i) const { return lines[i]; }
  // Adds an empty open line and returns it.
  PolyLine& NewLine() { return lines.emplace_back(); }
  void NewShape() { lines.clear(); }

  void Transform(const Matrix3& tm) {
    for (PolyLine& line : lines) line.Transform(tm);
  }

  std::vector<PolyLine> lines;
};
