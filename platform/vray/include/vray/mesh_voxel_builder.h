#pragma once
// The renderer's own conversion of a host triangle mesh into the channels of one voxel:
// vertices (0), faces (1), face info (6), the map channels the mesh supports (1000 + m and
// 2000 + m) and, when the mesh has smoothed normals, normals (4) and their faces (5). Indices
// are copied as the mesh holds them; readers check them.
#include "vray/mesh_interface.h"
#include "vray/static_mesh_info.h"

namespace VUtils {

// False when the channels cannot be had (the voxel is then empty).
bool BuildMeshVoxel(const StaticMeshInfo& info, MeshVoxel& voxel);
// The box around a voxel's vertices (empty without vertices).
Box3 VoxelVertexBox(const MeshVoxel& voxel);

}  // namespace VUtils
