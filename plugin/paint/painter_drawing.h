#pragma once
// The wire shapes the paint object draws in the viewports: its icon (a paint brush over a trail
// of grass tufts) and the outlines of its painted instances. Every shape is made of two-point
// segments of the graphics window, in its current transform; the caller opens the segment batch.
#include <array>

#include "host/box3.h"
#include "host/matrix3.h"
#include "host/point3.h"

class GraphicsWindow;

namespace verrandor {

void DrawSegment(GraphicsWindow* gw, const Point3& a, const Point3& b);
// Quadratic Bezier curve from p0 (control p1) to p2 in n segments.
void DrawBezier(GraphicsWindow* gw, const Point3& p0, const Point3& p1, const Point3& p2, int n);
// An elliptic quarter arc in 8 segments from p0 to p2 inside the corner p1.
void DrawQuarterArc(GraphicsWindow* gw, const Point3& p0, const Point3& p1, const Point3& p2);
// The circle of radius r around the z axis at height z, in 16 segments from (0, r, z).
void DrawRing(GraphicsWindow* gw, float z, float r);
// 16 curved blades of grass of size a growing from base, fanned out from startDegrees on.
void DrawTuft(GraphicsWindow* gw, const Point3& base, float a, float startDegrees);
// The 12 edges of the box, its corners transformed by tm.
void DrawBoxEdges(GraphicsWindow* gw, const Matrix3& tm, const Box3& box);
// Three segments through the box centre spanning the box along z, y and x, transformed by tm.
void DrawCross(GraphicsWindow* gw, const Matrix3& tm, const Box3& box);

// The icon of size iconSize (Dummy_Size) in object space: the brush, its handle and seven tufts.
void DrawPainterIcon(GraphicsWindow* gw, float iconSize);
// The eight object-space corners of the box around the icon of size iconSize.
std::array<Point3, 8> PainterIconCorners(float iconSize);

}  // namespace verrandor
