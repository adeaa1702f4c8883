#pragma once
// The border spline in world space, dropped onto the distribution surface, and the inputs the
// border region and the border field take: the spline's lines and the surface's open edges.
#include <vector>

#include "engine/border_field.h"
#include "engine/border_lines.h"
#include "host/interval.h"
#include "host/mesh.h"
#include "host/poly_shape.h"

namespace verrandor {

struct DistributionContext;

// Builds the context's borderShape from the Border_Spline node: its lines in world space, each
// point moved along the projection axis (Border_Spline_Projection) onto the surface seen from
// above (the axis's high side) or, failing that, from below. A point over no surface keeps its
// place. Reads at the context's time, narrowing valid. Returns 0 (shape empty) when there is no
// border spline or its object is not a shape.
int ProjectBorderSpline(DistributionContext& context, Interval& valid);

// The shape's lines as the border builders take them.
std::vector<BorderLine> BorderLinesFromShape(const PolyShape& shape);

// The edges of the mesh that only one face uses, from their first vertex to their second, in
// the order of the host's edge list.
std::vector<WorldSegment> OpenEdgeSegments(const Mesh& mesh);

}  // namespace verrandor
