#pragma once
// The mesh a scatter record renders: a mesh proxy's mesh file at the record's frame, or any
// other source as a host triangle mesh at the record's time.
#include <string>
#include <vector>

#include "host/box3.h"
#include "host/interval.h"
#include "proxy/scatter_proxy.h"
#include "vray/mesh_interface.h"

namespace lumivane {

// A mesh a render instance built in the current frame (it deletes it at frame end).
struct OwnedMesh {
  VUtils::MeshInterface* mesh = nullptr;
  int32_t isHostMesh = 0;  // 1: a SingleMesh, 0: a mesh file
  OwnedMesh* next = nullptr;
};

// The sources whose mesh could not be made in this frame, so that each is tried once.
struct FailedMeshSources {
  std::vector<std::pair<void*, int32_t>> keys;  // (object, animSample)
  bool Contains(const ScatterProxy& record) const;
  void Add(const ScatterProxy& record) { keys.emplace_back(record.object, record.animSample); }
};

// The record's mesh at render time t (owned by the caller), with the scale its source gives
// and whether it is a SingleMesh; null when no mesh can be made (the record is skipped), with
// outOfMemory set when that was for want of memory.
VUtils::MeshInterface* BuildRecordMesh(const ScatterProxy& record, TimeValue t, float& scale, int32_t& isHostMesh,
                                       bool& outOfMemory);

// The union of the boxes of the mesh's geometry voxels, starting from the empty box
// (+1e20 .. -1e20).
Box3 MeshVoxelBounds(VUtils::MeshInterface& mesh);

// Deletes a mesh BuildRecordMesh made (a SingleMesh, or a mesh file through the SDK).
void DeleteRecordMesh(VUtils::MeshInterface* mesh, int32_t isHostMesh);

// Deletes every mesh of the list (a SingleMesh, or a mesh file through the SDK) and empties it.
void FreeOwnedMeshes(OwnedMesh*& ownedMeshes);

// Forgets which unreadable mesh files were reported (a new render reports them again).
void ForgetReportedMeshFiles();

}  // namespace lumivane
