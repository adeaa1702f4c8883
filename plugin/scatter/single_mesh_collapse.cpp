#include "scatter/single_mesh_collapse.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mtl.h"
#include "host/triobj.h"
#include "plugin/plugin_log.h"
#include "win/message_box.h"

namespace verrandor {

namespace {

// Above either total the user is asked first.
constexpr uint64_t kWarningCount = 100000;
// The gathered materials; a material met when the list is full shows sub-material 0.
constexpr size_t kMostMaterials = 1000;

// Each source's object converted to a mesh at t, or none; the copies made by the conversion
// are deleted with this.
class SourceMeshes {
 public:
  SourceMeshes(const CollapseSources& sources, TimeValue t) : sources(sources) {
    for (int i = 0; i < kCollapseSourceCount; ++i) {
      Object* object = sources[i].object;
      if (object != nullptr && object->CanConvertToType(triObjectClassID))
        meshes[i] = static_cast<TriObject*>(object->ConvertToType(t, triObjectClassID));
    }
  }
  ~SourceMeshes() {
    for (int i = 0; i < kCollapseSourceCount; ++i)
      if (meshes[i] != nullptr && meshes[i] != sources[i].object) meshes[i]->DeleteThis();
  }
  SourceMeshes(const SourceMeshes&) = delete;
  SourceMeshes& operator=(const SourceMeshes&) = delete;

  // The mesh of source i, or null when it takes no part.
  const Mesh* At(int i) const { return meshes[i] != nullptr ? &meshes[i]->GetMesh() : nullptr; }

 private:
  const CollapseSources& sources;
  std::array<TriObject*, kCollapseSourceCount> meshes{};
};

// Counted in 64 bits, so that no sum wraps before the size check.
struct Totals {
  uint64_t vertices = 0, faces = 0;
  int channels = 0;  // the largest map-channel count of the meshes taking part
  std::array<uint64_t, MAX_MESHMAPS> mapVertices{};
};

Totals CountTotals(const CollapseSources& sources, const SourceMeshes& meshes) {
  Totals totals;
  for (int i = 0; i < kCollapseSourceCount; ++i) {
    const Mesh* mesh = meshes.At(i);
    if (mesh == nullptr) continue;
    totals.channels = std::max(totals.channels, mesh->getNumMaps());
    const uint64_t copies = sources[i].copies.size();
    totals.vertices += copies * static_cast<uint64_t>(mesh->getNumVerts());
    totals.faces += copies * static_cast<uint64_t>(mesh->getNumFaces());
    // An unsupported channel has no map vertices.
    for (int channel = 0; channel < mesh->getNumMaps(); ++channel)
      totals.mapVertices[channel] += copies * static_cast<uint64_t>(mesh->getNumMapVerts(channel));
  }
  return totals;
}

bool FitsOneMesh(const Totals& totals) {
  bool fits = totals.vertices <= INT_MAX && totals.faces <= INT_MAX;
  for (uint64_t count : totals.mapVertices) fits = fits && count <= INT_MAX;
  return fits;
}

// Asks when the result is large; false when the user answers No.
bool ConfirmLargeResult(const Totals& totals) {
  if (totals.vertices <= kWarningCount && totals.faces <= kWarningCount) return true;
  char text[256];
  std::snprintf(text, sizeof text, "Warning!\n\nTotal face count: %llu\nTotal vertex count: %llu\n\nAre you sure to continue?",
                static_cast<unsigned long long>(totals.faces), static_cast<unsigned long long>(totals.vertices));
  return MessageBox(GetCOREInterface()->GetMAXHWnd(), text, "Verrandor", MB_YESNO) != IDNO;
}

// The mesh sized once for every total: faces, vertices, map channels (only those with map
// vertices are supported, their map faces at (0, 0, 0)).
void SizeMesh(Mesh& mesh, const Totals& totals) {
  mesh.setNumVerts(static_cast<int>(totals.vertices));
  mesh.setNumFaces(static_cast<int>(totals.faces));
  mesh.setNumMaps(totals.channels, FALSE);
  for (int channel = 0; channel < totals.channels; ++channel) {
    if (totals.mapVertices[channel] == 0) continue;
    mesh.setMapSupport(channel, TRUE);
    mesh.setNumMapVerts(channel, static_cast<int>(totals.mapVertices[channel]));
  }
}

// The materials of the result, in order of first use.
class MaterialList {
 public:
  // The sub-material index each face of a source's mesh gets from the node's material: none
  // gives 0; a plain material its own index; a Multi/Sub-Object material the index of its
  // sub-material (face id mod the slot count), 0 when it has no slots or the slot is empty.
  std::vector<MtlID> FaceIndices(const Mesh& mesh, Mtl* material) {
    std::vector<MtlID> indices(static_cast<size_t>(mesh.getNumFaces()), 0);
    if (material == nullptr) return indices;
    if (!(material->ClassID() == Class_ID(MULTI_CLASS_ID, 0))) {
      std::fill(indices.begin(), indices.end(), IndexOf(material));
      return indices;
    }
    const int slots = material->NumSubMtls();
    if (slots <= 0) return indices;
    for (int f = 0; f < mesh.getNumFaces(); ++f)
      if (Mtl* sub = material->GetSubMtl(mesh.faces()[f].getMatID() % slots)) indices[static_cast<size_t>(f)] = IndexOf(sub);
    return indices;
  }

  // One Multi/Sub-Object material of the gathered materials, each under its own name; null
  // when none was gathered.
  MultiMtl* MakeMaterial() const {
    if (materials.empty()) return nullptr;
    MultiMtl* multi = NewDefaultMultiMtl();
    multi->SetNumSubMtls(static_cast<int>(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
      multi->SetSubMtlAndName(static_cast<int>(i), materials[i], materials[i]->GetName());
    return multi;
  }

 private:
  MtlID IndexOf(Mtl* material) {
    for (size_t i = 0; i < materials.size(); ++i)
      if (materials[i] == material) return static_cast<MtlID>(i);
    if (materials.size() == kMostMaterials) return 0;
    materials.push_back(material);
    return static_cast<MtlID>(materials.size() - 1);
  }

  std::vector<Mtl*> materials;
};

// Where the next copy's vertices, faces and map vertices go.
struct FillPosition {
  int vertices = 0, faces = 0;
  std::array<int, MAX_MESHMAPS> mapVertices{};
};

// Appends one copy of a source mesh, in world space. Only channels the result supports are
// written; the others keep their map faces at (0, 0, 0).
void AppendCopy(Mesh& result, const Mesh& source, const Matrix3& tm, const std::vector<MtlID>& materialIndices,
                FillPosition& at) {
  const int vertexBase = at.vertices;
  for (int v = 0; v < source.getNumVerts(); ++v) result.getVert(at.vertices++) = source.getVert(v) * tm;
  for (int f = 0; f < source.getNumFaces(); ++f) {
    const Face& from = source.faces()[f];
    Face& to = result.faces()[at.faces + f];
    to.setVerts(from.v[0] + vertexBase, from.v[1] + vertexBase, from.v[2] + vertexBase);
    to.smGroup = from.smGroup;
    to.flags = from.flags;
    to.setMatID(materialIndices[static_cast<size_t>(f)]);
  }
  for (int channel = 0; channel < source.getNumMaps(); ++channel) {
    if (!source.mapSupport(channel) || !result.mapSupport(channel)) continue;
    const int mapBase = at.mapVertices[channel];
    const int mapCount = source.getNumMapVerts(channel);
    UVVert* mapVerts = result.mapVerts(channel);
    for (int v = 0; v < mapCount; ++v) mapVerts[mapBase + v] = source.mapVerts(channel)[v];
    TVFace* mapFaces = result.mapFaces(channel);
    for (int f = 0; f < source.getNumFaces(); ++f) {
      const TVFace& from = source.mapFaces(channel)[f];
      mapFaces[at.faces + f].setTVerts(from.t[0] + mapBase, from.t[1] + mapBase, from.t[2] + mapBase);
    }
    at.mapVertices[channel] += mapCount;
  }
  at.faces += source.getNumFaces();
}

struct DeleteThisDeleter {
  void operator()(Animatable* object) const { object->DeleteThis(); }
};

INode* Collapse(const CollapseSources& sources, TimeValue t) {
  const SourceMeshes meshes(sources, t);
  const Totals totals = CountTotals(sources, meshes);
  if (!FitsOneMesh(totals)) {
    LogMessage(SYSLOG_WARN, "Collapse to Single Mesh: %llu faces and %llu vertices do not fit one mesh",
               static_cast<unsigned long long>(totals.faces), static_cast<unsigned long long>(totals.vertices));
    LogError(kErrorOutOfMemory);
    return nullptr;
  }
  if (!ConfirmLargeResult(totals)) return nullptr;

  std::unique_ptr<TriObject, DeleteThisDeleter> collapsed(CreateNewTriObject());
  Mesh& mesh = collapsed->GetMesh();
  SizeMesh(mesh, totals);
  MaterialList materials;
  FillPosition at;
  for (int i = 0; i < kCollapseSourceCount; ++i) {
    const Mesh* source = meshes.At(i);
    if (source == nullptr) continue;
    const std::vector<MtlID> materialIndices = materials.FaceIndices(*source, sources[i].material);
    for (const Matrix3& tm : sources[i].copies) AppendCopy(mesh, *source, tm, materialIndices, at);
  }

  std::unique_ptr<MultiMtl, DeleteThisDeleter> material(materials.MakeMaterial());
  INode* node = GetCOREInterface()->CreateObjectNode(collapsed.release());
  node->SetNodeTM(t, Matrix3());
  if (material != nullptr) node->SetMtl(material.release());
  return node;
}

}  // namespace

INode* CollapseIntoOneNode(const CollapseSources& sources, TimeValue t) {
  try {
    return Collapse(sources, t);
  } catch (const std::bad_alloc&) {
    LogError(kErrorOutOfMemory);
    return nullptr;
  }
}

}  // namespace verrandor
