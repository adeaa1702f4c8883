#include "record_mesh.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "animation_time.h"
#include "host/file_resolution.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mstr.h"
#include "host/path.h"
#include "profile/host_profile.h"
#include "single_mesh.h"
#include "vray/mesh_file.h"
#include "vray/mesh_proxy_object.h"
#include "win/crt_strings.h"

namespace lumivane {

using namespace VUtils;

namespace {

constexpr float kEmptyBound = 1e20f;

std::set<std::string> reportedMeshFiles;

// One log entry per unreadable file and render: an error, since the render lacks the objects.
void ReportUnreadableMeshFile(const std::string& name, const std::string& reason) {
  if (!reportedMeshFiles.insert(name).second) return;
  GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, FALSE, _M("Lumivane"), _M("[Lumivane] Mesh file not rendered: %s"),
                                      HostString(reason).c_str());
}

bool IsAlembicFileName(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return extension.size() == 4 && _stricmp(extension.c_str(), ".abc") == 0;
}

// The mesh file named by the path, unloaded: the opener of the build picks the reader. The
// builds whose opener makes the mesh file before its name is known hand the name over in a
// fixed buffer; a path longer than the buffer would be cut into the name of another file, so
// such a file is not read at all. Null, reported, when there is no mesh file to load.
MeshFile* NewMeshFile(const std::string& name, const std::string& path, bool& outOfMemory) {
  if constexpr (host_profile::kCreatesMeshFileBeforePath) {
    MeshFile* file = newDefaultMeshFile();
    if (file == nullptr) {
      outOfMemory = true;
      return nullptr;
    }
    std::array<char, host_profile::kMeshFilePathBytes> buffer{};
    if (path.size() >= buffer.size()) {
      deleteDefaultMeshFile(file);
      ReportUnreadableMeshFile(name, name + ": its path is longer than the " + std::to_string(buffer.size() - 1) +
                                         " bytes this build can give the mesh-file reader");
      return nullptr;
    }
    std::copy(path.begin(), path.end(), buffer.begin());
    file->setFileName(buffer.data());
    return file;
  }
  // This opener would read Alembic files, but this build has no Alembic reader.
  if (host_profile::kOpensAlembicFiles && IsAlembicFileName(path)) {
    ReportUnreadableMeshFile(name, "cannot read Alembic file \"" + name +
                                       "\": this build reads V-Ray mesh files only");
    return nullptr;
  }
  MeshFile* file = newDefaultMeshFile(path.c_str());
  if (file == nullptr) ReportUnreadableMeshFile(name, name + ": not a mesh file");
  return file;
}

MeshInterface* OpenMeshFile(Object* proxy, const ScatterProxy& record, TimeValue t, float& scale, bool& outOfMemory) {
  IParamBlock2* block = proxy->GetParamBlock(0);
  const MCHAR* stored = block ? block->GetStr(kMeshProxyFileName, 0) : nullptr;
  const std::string name = stored ? Utf8String(stored) : std::string();
  if (name.empty()) {
    ReportUnreadableMeshFile(name, "a VRayProxy names no mesh file");
    return nullptr;
  }
  MaxSDK::Util::Path resolved(stored);
  if (!host_profile::ResolveFilePath(resolved, kProxyMeshAsset)) {
    // A name that resolves to no regular file may still name something (a folder, a FIFO): the
    // reader then says what it is instead of "not found".
    resolved.SetPath(IFileResolutionManager::GetInstance()->GetExistingPath(stored));
    if (resolved.IsEmpty()) {
      ReportUnreadableMeshFile(name, name + ": not found");
      return nullptr;
    }
  }
  std::unique_ptr<MeshFile, void (*)(MeshFile*)> file(NewMeshFile(name, Utf8String(resolved.GetString()), outOfMemory),
                                                      deleteDefaultMeshFile);
  if (!file) return nullptr;
  std::string reason;
  if (!file->load(&reason)) {
    ReportUnreadableMeshFile(name, reason);
    return nullptr;
  }
  if (file->getNumFrames() > 1 && record.anim != nullptr)
    file->setCurrentFrame(ProxySampleFrame(*record.anim, record.animSample, t, file->getNumFrames()));
  scale = block ? block->GetFloat(kMeshProxyScale, 0) : 1.0f;
  return file.release();
}

}  // namespace

bool FailedMeshSources::Contains(const ScatterProxy& record) const {
  for (const auto& [object, animSample] : keys)
    if (object == record.object && animSample == record.animSample) return true;
  return false;
}

MeshInterface* BuildRecordMesh(const ScatterProxy& record, TimeValue t, float& scale, int32_t& isHostMesh,
                               bool& outOfMemory) {
  if (record.node == nullptr) return nullptr;
  Object* object = record.node->EvalWorldState(t, TRUE).obj;
  if (object != nullptr && object->ClassID() == VRAY_MESH_PROXY_CLASS_ID) {
    isHostMesh = 0;
    return OpenMeshFile(object, record, t, scale, outOfMemory);
  }
  const ScatterAnimSettings anim = record.anim ? *record.anim : ScatterAnimSettings();
  std::unique_ptr<SingleMesh> mesh(new (std::nothrow) SingleMesh);
  if (mesh == nullptr) {
    outOfMemory = true;
    return nullptr;
  }
  if (!mesh->Build(record.node, HostSampleTime(anim, record.animSample, t))) outOfMemory = true;
  scale = 1.0f;
  isHostMesh = 1;
  return mesh.release();
}

Box3 MeshVoxelBounds(MeshInterface& mesh) {
  Box3 box(Point3(kEmptyBound, kEmptyBound, kEmptyBound), Point3(-kEmptyBound, -kEmptyBound, -kEmptyBound));
  for (int i = 0; i < mesh.getNumVoxels(); ++i)
    if (mesh.getVoxelFlags(i) & MVF_GEOMETRY_VOXEL) box += mesh.getVoxelBBox(i);
  return box;
}

void DeleteRecordMesh(MeshInterface* mesh, int32_t isHostMesh) {
  if (isHostMesh)
    delete static_cast<SingleMesh*>(mesh);
  else
    deleteDefaultMeshFile(static_cast<MeshFile*>(mesh));
}

void FreeOwnedMeshes(OwnedMesh*& ownedMeshes) {
  while (OwnedMesh* owned = ownedMeshes) {
    DeleteRecordMesh(owned->mesh, owned->isHostMesh);
    ownedMeshes = owned->next;
    delete owned;
  }
}

void ForgetReportedMeshFiles() { reportedMeshFiles.clear(); }

}  // namespace lumivane
