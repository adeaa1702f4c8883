#pragma once
// Points spread over a triangle mesh by area: the surface samples of the Points previews and of
// the paint tool's collision spheres. The same mesh always gives the same points.
#include "engine/face_area_table.h"
#include "engine/scatter_source_entry.h"
#include "host/interval.h"
#include "host/mesh.h"

class Object;

namespace verrandor {

// Fills kSurfaceSampleCount samples from the mesh and its (non-empty) face area table: a
// generator seeded 123456, one draw discarded, then per sample a face by area and a uniform
// point inside it, with the face's material id.
void SampleMeshSurface(const Mesh& mesh, const FaceAreaTable& table, SurfaceSample* samples);

// Samples the object converted to a mesh at t and sets totalArea to the face-area total. False
// (samples and totalArea untouched) when the object cannot become a mesh with faces, or memory
// runs out (error 6 logged). A converted copy of the object is deleted on every path.
bool SampleObjectSurface(Object* object, TimeValue t, SurfaceSample* samples, double& totalArea);

}  // namespace verrandor
