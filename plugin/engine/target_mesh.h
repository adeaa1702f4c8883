#pragma once
// The distribution target as a world-space triangle mesh: the mesh of a surface node, or a
// ribbon of faces laid along the lines of a spline.
#include "host/interval.h"
#include "host/mesh.h"
#include "host/poly_shape.h"

class INode;
class IParamBlock2;

namespace verrandor {

struct DistributionContext;

// The nodes a computation's target is made of, as the block names them at time 0: a spline
// with UseSpline takes precedence over the surface.
struct TargetNodes {
  INode* target = nullptr;   // the SplineRule node in spline mode, else the Node_Mesh node
  INode* surface = nullptr;  // spline mode: the surface to drop onto (with UseSurface), or null
  bool spline = false;
};

// The ribbon's width and mapping sizes, read at t (narrowing valid) and raised to their minimum.
struct RibbonSettings {
  float thick = 0.0f, mapU = 0.0f, mapV = 0.0f;
};

// Reads UseSpline, SplineRule, UseSurface and Node_Mesh at time 0; no target when the one
// chosen is switched off or empty.
TargetNodes ChooseTargetNodes(IParamBlock2* block);
RibbonSettings ReadRibbonSettings(IParamBlock2* block, TimeValue t, Interval& valid);

// Builds the context's mesh from the chosen nodes at the context's time (and sets its
// targetNode); in spline mode also the surface to drop onto, when there is one. The ribbon's
// settings are read only once the spline converts. Returns 1 when the context has a mesh with
// faces. A surface's checks and transform run on up to `workers` threads of the engine's pool.
int BuildTargetMesh(DistributionContext& context, const TargetNodes& nodes, Interval& valid,
                    int workers = 1);

// The mesh of the node's object at t in world space, with every map channel. Faces are reversed
// when the node's transform mirrors, so they keep facing outward. Returns 0, with the mesh
// empty, when the node has no object, the object does not convert to a triangle mesh, the mesh
// has no faces, or a face points at a vertex the mesh does not have. The faces are checked and
// the vertices transformed on up to `workers` threads of the engine's pool.
int BuildWorldMesh(INode* node, TimeValue t, Mesh& mesh, int workers = 1);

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
