#include "mesh_proxy_command.h"

#include "host/inode.h"
#include "host/interface.h"
#include "vray/mesh_file.h"
#include "vray/mesh_voxel_builder.h"

bool WriteMeshProxy(const std::string& nodeName, const std::string& file, std::string& error) {
  INode* node = GetCOREInterface()->GetINodeByName(nodeName.c_str());
  if (node == nullptr) {
    error = "--write-mesh-proxy: no node is named \"" + nodeName + "\"";
    return false;
  }
  VUtils::StaticMeshInfo info;
  VUtils::MeshVoxel voxel;
  if (!info.update(node, node->EvalWorldState(0).obj, 0, nullptr, 0, 1) || info.getNumFaces() == 0 ||
      !VUtils::BuildMeshVoxel(info, voxel)) {
    error = "--write-mesh-proxy: \"" + nodeName + "\" holds no mesh";
    return false;
  }
  return VUtils::WriteMeshFile(file, {{&voxel}}, error);
}
