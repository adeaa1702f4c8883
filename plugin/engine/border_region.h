#pragma once
// The border region: the closed lines of the border spline, seen along a projection axis,
// cut the plane into a left side (1) and a right side (0). For a line running
// counter-clockwise in the projector's coordinates its inside is on the left. A quadtree over
// the flattened edges answers the side of a point from the few edges near it.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/border_lines.h"
#include "host/point3.h"

namespace verrandor {

struct BorderSettings;

// Projections onto the plane of an axis: X -> (y, z), Y -> (z, x), Z -> (x, y).
Point2 ProjectYZ(const Point3& p);
Point2 ProjectZX(const Point3& p);
Point2 ProjectXY(const Point3& p);
using BorderProjector = Point2 (*)(const Point3&);

// One edge of a closed line, from the line's previous point to its current point.
struct BorderEdge2D {
  Point2 current;
  Point2 direction;  // unit vector from previous to current
  float length = 0.0f;
  Point2 leftNormal;  // (-direction.y, direction.x)
  Point2 previous;
};

// A square cell. Leaves hold the edges near them; an empty leaf answers `value`.
struct BorderRegionNode {
  int value = 0;
  Point2 centre;
  std::vector<const BorderEdge2D*> edges;
  // Child k covers the quadrant with x half k % 2 and y half k / 2.
  std::array<std::unique_ptr<BorderRegionNode>, 4> children;

  bool IsLeaf() const { return children[0] == nullptr; }
};

struct BorderRegion {
  int outsideValue = 0;  // the side of a point outside the bounds
  std::vector<BorderEdge2D> edges;
  Point2 boundsMin, boundsMax;  // the square around all edge points
  std::unique_ptr<BorderRegionNode> root;
  BorderProjector projector = ProjectXY;
};

// Flattens the closed lines along the axis (0 X, 1 Y, 2 Z; any other value projects along Z)
// and builds the quadtree. Returns 1, or 0 when no closed line has an edge of non-zero length
// (nothing is then kept and the test stays off) or memory runs out (logged).
int BuildBorderRegion(BorderRegion& region, std::span<const BorderLine> lines, int axis);

// Frees the edges and the quadtree.
void FreeBorderRegion(BorderRegion& region);

// The side (1 left, 0 right) of a world point.
int BorderRegionSide(const BorderRegion& region, const Point3& p);

// 1 when the point passes the border test: always while the region is off, otherwise its side
// XOR the Inverse switch.
int PassesBorderRegion(const BorderSettings& settings, const Point3& p);

// The side of q relative to the first edge crossed by a ray from q towards the edge that looks
// widest from q; when the ray crosses none, relative to the first edge of the list.
int SideOfFirstCrossedEdge(const Point2& q, std::span<const BorderEdge2D* const> edges);

}  // namespace verrandor
