/*
 * Finds a node by name, takes its object at time 0 and writes the mesh in one of two formats,
 * chosen by the file name's ending. The ".mib" path converts the object to a triangle mesh and
 * scales it to metres; the other path gathers the mesh into one voxel and writes that as a single
 * frame. On both paths an object without faces is refused before any file is written.
 */
#include "mesh_proxy_command.h"

#include <cctype>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/triobj.h"
#include "host/units.h"
#include "mr/binary_proxy.h"
#include "vray/mesh_file.h"
#include "vray/mesh_voxel_builder.h"

namespace {

// The length test keeps substr in range, and "Rock.MIB" matches as ".mib". The cast to unsigned
// char is needed because tolower is undefined for negative values.
bool EndsWithMib(const std::string& file) {
  if (file.size() < 4) return false;
  std::string end = file.substr(file.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".mib";
}

// The node's object at time 0 as a triangle mesh in metres (its object space), as a binary
// proxy file for the mental ray proxy object.
bool WriteBinaryProxyOfNode(INode* node, const std::string& nodeName, const std::string& file, std::string& error) {
  Object* object = node->EvalWorldState(0).obj;
  // The conversion may return the object itself or a new one. A new one is owned here and must be
  // deleted on each way out; the node's own object must not be.
  Object* converted = object ? object->ConvertToType(0, triObjectClassID) : nullptr;
  if (converted != nullptr && converted->ClassID() != triObjectClassID) {
    if (converted != object) converted->DeleteThis();
    converted = nullptr;
  }
  if (converted == nullptr) {
    error = "--write-mesh-proxy: \"" + nodeName + "\" holds no mesh";
    return false;
  }
  const Mesh& mesh = static_cast<TriObject*>(converted)->GetMesh();
  // Metres per scene unit: with centimetres as the unit it is 0.01, and a coordinate of 250
  // becomes 2.5.
  const float metres = static_cast<float>(GetMasterScale(UNITS_METERS));
  mr::BinaryProxyMesh proxy;
  for (int v = 0; v < mesh.getNumVerts(); ++v) {
    const Point3 p = mesh.getVert(v) * metres;
    proxy.vertices.push_back({p.x, p.y, p.z});
  }
  for (int f = 0; f < mesh.getNumFaces(); ++f)
    for (DWORD v : mesh.faces()[f].v) proxy.triangles.push_back(static_cast<uint32_t>(v));
  // The mesh reference points into the converted object, so the copying has to be finished before
  // this.
  if (converted != object) converted->DeleteThis();
  if (proxy.triangles.empty()) {
    error = "--write-mesh-proxy: \"" + nodeName + "\" holds no mesh";
    return false;
  }
  if (!mr::WriteBinaryProxy(file, proxy, error)) {
    error = "--write-mesh-proxy: " + error;
    return false;
  }
  return true;
}

}  // namespace

bool WriteMeshProxy(const std::string& nodeName, const std::string& file, std::string& error) {
  INode* node = GetCOREInterface()->GetINodeByName(HostString(nodeName).c_str());
  if (node == nullptr) {
    error = "--write-mesh-proxy: no node is named \"" + nodeName + "\"";
    return false;
  }
  if (EndsWithMib(file)) return WriteBinaryProxyOfNode(node, nodeName, file, error);
  VUtils::StaticMeshInfo info;
  VUtils::MeshVoxel voxel;
  // The tests run left to right: the voxel is built only from a mesh that was read and has faces.
  if (!info.update(node, node->EvalWorldState(0).obj, 0, nullptr, 0, 1) || info.getNumFaces() == 0 ||
      !VUtils::BuildMeshVoxel(info, voxel)) {
    error = "--write-mesh-proxy: \"" + nodeName + "\" holds no mesh";
    return false;
  }
  return VUtils::WriteMeshFile(file, {{&voxel}}, error);
}
