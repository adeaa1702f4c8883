#pragma once
// The target of a computation, kept between computations. What a computation derives from its
// target alone (the world mesh, its face table and face corners, its usable map channels, the
// surface's open edges) is made once and lent to every later computation on the same nodes,
// until the host tells of a change of a node or anything it references (its object, the
// object's parameters, its transform, a parent's transform), the node goes, the time leaves the
// interval over which the objects and transforms stay as they were, or the ribbon's settings
// differ. A target lent to one context is not lent to another at the same time: that one makes
// its own.
#include <cstddef>
#include <vector>

#include "engine/border_field.h"
#include "host/interval.h"

class IParamBlock2;

namespace verrandor {

struct DistributionContext;

// Gives the context the target its block names, at the context's time: its mesh, surfaceMesh,
// surfaceInSplineMode, targetNode, faces, verts, map channels and face table (with the guide and
// faceCorners when an earlier computation made them), as BuildTargetMesh and the tables over its
// mesh make them. The tables of a target made anew are
// made on up to `workers` threads. Returns 1 when the context has a mesh with faces. Throws
// std::bad_alloc when memory runs out.
int PrepareTarget(DistributionContext& context, Interval& valid, int workers);

// Takes the context's target back to keep it for the next computation, or lets it go when its
// nodes changed meanwhile. Nothing for a context that holds no kept target.
void GiveBackTarget(DistributionContext& context);

// The tables that speed up a computation of many candidates and cost fresh memory in proportion
// to the target's faces: the face table's guide (three sums per face) and the faces' corners
// (nine floats per face). Made (on up to `workers` threads) where the target lacks them: the
// corners when the context's count reaches the number of faces, the guide from one candidate
// per sixteen faces on. They stay with the kept target for the computations after. Candidates give the same records with them or without. Throws
// std::bad_alloc when memory runs out.
void PrepareLookupTables(DistributionContext& context, int workers);

// Lets go of the kept targets only this scatter object's block took: the object goes. Those
// other objects took too stay for them.
void ForgetKeptTargets(const IParamBlock2* user);

// The targets kept now (lent ones included).
size_t KeptTargetCount();

// The open edges of the context's surface (its mesh, or surfaceMesh in spline mode), found
// once per target, on the calling thread: the host's edge list makes many small allocations,
// which on a thread of the pool would fault in fresh pages of that thread's own heap.
const std::vector<WorldSegment>& SurfaceOpenEdges(DistributionContext& context);

}  // namespace verrandor
