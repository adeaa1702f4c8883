#pragma once
// The border field: a smooth measure of how near a point is to all border lines together.
// The border lines are straight segments; at a point Q the field is the potential
//   sum    = integral over all segments of 1 / r^3 ds
// and the field vector
//   vector = integral over all segments of (Q - X) / r^5 ds,
// (X the point on the segment, r = |Q - X|), which points away from the border. For one
// infinitely long straight line at distance D, sum = 2 / D^2 and |vector| = 4 / (3 D^3).
// An octree over the segments answers far cells with one point-source term each, placed at
// the length-weighted centre of the cell's pieces.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/border_lines.h"
#include "host/box3.h"
#include "host/interval.h"
#include "host/point3.h"
#include "host/rand_generator.h"

namespace verrandor {

struct BorderSettings;

struct BorderSegment {
  Point3 direction;  // unit, from start to end
  Point3 start;
  Point3 end;
  float length = 0.0f;
};

// A border segment as the caller hands it in (an open edge of the surface).
struct WorldSegment {
  Point3 start;
  Point3 end;
};

struct BorderFieldLayout;
class BorderBoundGrid;

// A cube of the octree.
struct BorderFieldNode {
  BorderFieldNode();
  ~BorderFieldNode();

  float totalLength = 0.0f;  // of the segment pieces inside the cube
  Point3 centre;             // of the cube
  Point3 sourcePoint;        // length-weighted centre of the pieces: where a far query sees them
  float halfEdgeSquared = 0.0f;  // (half the cube's x extent)^2
  Box3 box;
  std::vector<BorderSegment> segments;  // leaves only
  // Child k covers the octant with x half k % 2, y half (k / 2) % 2, z half k / 4.
  std::array<std::unique_ptr<BorderFieldNode>, 8> children;

  // The root's only: the tree laid out for queries (border_field_layout.h).
  std::unique_ptr<BorderFieldLayout> layout;
  // The root's only: bounds of the potential that spare most queries beyond the border band
  // (border_field_bound.h).
  std::unique_ptr<BorderBoundGrid> boundGrid;

  bool IsLeaf() const { return children[0] == nullptr; }
};

// Builds the field from the spline's lines (each point to the next, closed lines also from the
// last point to the first; open lines count too) when useSpline is set, and from the
// surface's open edges when useSurface is set. Segments of zero length are left out. Without
// any segment the field is one empty cell and its sum is 0 everywhere. Returns 1, or 0 when
// memory runs out (logged; root is then null).
int BuildBorderField(std::unique_ptr<BorderFieldNode>& root,
                     std::span<const BorderLine> splineLines, int useSpline,
                     std::span<const WorldSegment> surfaceEdges, int useSurface);

// Frees the tree and clears the pointer.
void FreeBorderField(std::unique_ptr<BorderFieldNode>& root);

// Adds the field of a node's segments at q to sum and vector (start both at 0 for a query).
void AccumulateBorderField(const BorderFieldNode& node, const Point3& q, double& sum,
                           double vector[3]);

// The same for the root of a field that BuildBorderField made, to the last bit, through the
// root's layout: the cells a query visits and the pieces it adds come from flat arrays, and
// the terms of a leaf's pieces are computed several at a time.
void QueryBorderField(const BorderFieldNode& root, const Point3& q, double& sum, double vector[3]);

// The potential alone of QueryBorderField, the same bits; the vector is not computed.
void QueryBorderPotential(const BorderFieldNode& root, const Point3& q, double& sum);

// Adds the exact field of one segment at q. A point on the segment itself adds an infinite
// potential and nothing to the vector; everywhere else both terms are finite, also on the
// segment's line beyond its ends.
void AccumulateSegment(const BorderSegment& segment, const Point3& q, double& sum,
                       double vector[3]);

// Queries the field at p for a candidate: x = sqrt(2 / sum) / borderDistance, at most 1 (about
// the distance to the border over Border_Distance). With the density entry set, draws one
// Rand01 (the candidate's only draw here) and returns 0 when the density curve's value at x is
// below it; with the scale entry set, multiplies s by the scale curve. With the density entry
// alone, bounds of x and the curve's range over them often decide that test without the exact
// sum, with the same outcome. With the rotate entry set, the field vector goes to v (zero on a
// border line itself); without it only the potential is queried and v is zero. With none of
// the three entries set nothing reads the field: it is not queried.
int ApplyBorderBehaviour(const BorderSettings& settings, TimeValue time, const Point3& p,
                         RandGenerator& generator, float& s, Point3& v);

// The border value of a potential sum: x = min(sqrt(2 / sum) / borderDistance, 1) in float, 1
// for a sum of 0 or a distance that is not positive. Never larger for a larger sum.
float BorderValue(double sum, float borderDistance);

// Parts of the build, exposed for tests.
void SetBorderSegment(BorderSegment& segment, const Point3& start, const Point3& end);
int ClipSegmentToBox(const BorderSegment& segment, const Box3& box, BorderSegment& piece);
void MakeCubicBox(Box3& box);

}  // namespace verrandor
