#pragma once
// Points spread over a triangle mesh by area: the surface samples of the Points previews and of
// the paint tool's collision spheres. The same mesh always gives the same points.
#include "host/mesh.h"
#include "scatter/face_area_table.h"
#include "scatter/scatter_source_entry.h"

namespace verrandor {

// Fills kSurfaceSampleCount samples from the mesh and its (non-empty) face area table: a
// generator seeded 123456, one draw discarded, then per sample a face by area and a uniform
// point inside it, with the face's material id.
void SampleMeshSurface(const Mesh& mesh, const FaceAreaTable& table, SurfaceSample* samples);

}  // namespace verrandor
