#include "engine/border_spline.h"

#include <algorithm>

#include "engine/block_reader.h"
#include "engine/distribution_context.h"
#include "engine/target_mesh.h"
#include "engine/verrandor_params.h"
#include "host/adj_edge_list.h"

namespace verrandor {
namespace {

// Casts along the axis (direction +1 or -1) from p with its axis coordinate set to `from`,
// against the meshes in order; the first that is hit gives the distance.
bool CastAlongAxis(Point3 p, int axis, float from, float direction, const Mesh* const meshes[2],
                   float& distance) {
  p[axis] = from;
  Ray ray;
  ray.p = p;
  ray.dir[axis] = direction;
  Point3 normal;
  for (int i = 0; i < 2; ++i)
    if (meshes[i] != nullptr && meshes[i]->IntersectRay(ray, distance, normal)) return true;
  return false;
}

}  // namespace

int ProjectBorderSpline(DistributionContext& context, Interval& valid) {
  const BlockReader atTime(context.paramBlock, context.time, valid);
  PolyShape& shape = context.borderShape;
  // The shape object is taken at time 0 and interpolated at the computation's time.
  if (!BuildWorldShape(atTime.Node(kBorderSpline), context.time, 0, shape)) return 0;

  // An axis outside X, Y, Z projects along Z, as the border region does.
  int axis = atTime.Int(kBorderSplineProjection);
  if (axis < 0 || axis > 2) axis = 2;
  context.border.borderAxis = axis;

  const Mesh& surface = context.surfaceInSplineMode ? context.surfaceMesh : context.mesh;
  const Box3 box = surface.getBoundingBox();
  const Mesh* const meshes[2] = {context.surfaceInSplineMode ? &context.surfaceMesh : nullptr,
                                 &context.mesh};
  // The rays start a little outside the surface's box, so that a surface lying in the box's
  // face (a flat plane across the axis) is hit at a positive distance; the results measure
  // from the box's face as if the rays started there.
  const float margin = std::max(1.0f, box.pmax[axis] - box.pmin[axis]);
  const float high = box.pmax[axis] + margin;
  const float low = box.pmin[axis] - margin;

  for (PolyLine& line : shape.lines) {
    for (PolyPt& point : line.pts) {
      float distance = 0.0f;
      if (CastAlongAxis(point.p, axis, high, -1.0f, meshes, distance))
        point.p[axis] = high - distance;
      else if (CastAlongAxis(point.p, axis, low, 1.0f, meshes, distance))
        point.p[axis] = low + distance;
    }
  }
  return 1;
}

std::vector<BorderLine> BorderLinesFromShape(const PolyShape& shape) {
  std::vector<BorderLine> lines(shape.lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const PolyLine& line = shape.lines[i];
    lines[i].closed = line.IsClosed();
    lines[i].points.reserve(line.pts.size());
    for (const PolyPt& point : line.pts) lines[i].points.push_back(point.p);
  }
  return lines;
}

std::vector<WorldSegment> OpenEdgeSegments(const Mesh& mesh) {
  std::vector<WorldSegment> segments;
  const AdjEdgeList edgeList(mesh);
  const Point3* verts = mesh.verts();
  for (const MEdge& edge : edgeList.edges)
    if (edge.IsOpen()) segments.push_back({verts[edge.v[0]], verts[edge.v[1]]});
  return segments;
}

}  // namespace verrandor
