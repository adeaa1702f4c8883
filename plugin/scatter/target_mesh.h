#pragma once
// The distribution target as a world-space triangle mesh: the mesh of a surface node, or a
// ribbon of faces laid along the lines of a spline.
#include "host/interval.h"
#include "host/mesh.h"
#include "host/poly_shape.h"

class INode;

namespace verrandor {

struct DistributionContext;

// Chooses the target (a spline with UseSpline takes precedence over the surface) and builds the
// context's mesh; in spline mode it also builds the surface to drop onto, when there is one.
// UseSpline, SplineRule, UseSurface and Node_Mesh are read at time 0, the ribbon's settings at
// the context's time (narrowing valid). Returns 1 when the context has a mesh with faces.
int PrepareTargetMesh(DistributionContext& context, Interval& valid);

// The mesh of the node's object at t in world space, with every map channel. Faces are reversed
// when the node's transform mirrors, so they keep facing outward. Returns 0, with the mesh
// empty, when the node has no object, the object does not convert to a triangle mesh, the mesh
// has no faces, or a face points at a vertex the mesh does not have.
int BuildWorldMesh(INode* node, TimeValue t, Mesh& mesh);

// The lines of the node's shape in world space: the object evaluated at t and converted to a
// spline shape at convertTime, then interpolated at t with the shape's own steps. Returns 0
// when the node has no object or it does not convert to a spline shape.
int BuildWorldShape(INode* node, TimeValue t, TimeValue convertTime, PolyShape& shape);

// A ribbon of two faces per segment of every line, `thick` wide and centred on the line, with
// channel 1 running u across (thick / mapV at the far side) and v along the line (length /
// mapU). Faces face +Z for a line drawn in the XY plane. Returns 0 (mesh empty) when the lines
// have no segment.
int BuildRibbonMesh(const PolyShape& shape, float thick, float mapU, float mapV, Mesh& ribbon);

}  // namespace verrandor
