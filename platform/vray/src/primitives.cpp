// Mesh primitives: a mesh under a transform, expanded into one primitive per geometry voxel.
#include <new>

#include "vray/primitives.h"
#include "vray/ray_server.h"

namespace VUtils {

GenericPrimitive* TopLevelPrimitive(GenericPrimitive* prim) {
  while (prim != nullptr && prim->owner != nullptr) prim = prim->owner;
  return prim;
}

void StaticMeshInterfacePrimitive::init(MeshInterface* mesh, const Transform& transform, FrameData* data,
                                        GenericPrimitive* ownerPrimitive) {
  releaseVoxels();
  meshInterface = mesh;
  tm = transform;
  frameData = data;
  owner = ownerPrimitive;
}

void StaticMeshInterfacePrimitive::expand(RayServer* rs, int threadIndex) {
  releaseVoxels();
  if (meshInterface == nullptr) return;
  const int numVoxels = meshInterface->getNumVoxels();
  int geometryVoxels = 0;
  for (int i = 0; i < numVoxels; ++i)
    if (meshInterface->getVoxelFlags(i) & MVF_GEOMETRY_VOXEL) ++geometryVoxels;
  if (geometryVoxels > 1) {
    more.reset(new (std::nothrow) MeshVoxelPrimitive[geometryVoxels]);
    if (!more) return;
  }
  MeshVoxelPrimitive* prims = more ? more.get() : &single;
  for (int i = 0; i < numVoxels && voxelPrimitives < geometryVoxels; ++i) {
    if (!(meshInterface->getVoxelFlags(i) & MVF_GEOMETRY_VOXEL)) continue;
    MeshVoxel* voxel = meshInterface->getVoxel(i);
    if (voxel == nullptr) continue;
    MeshVoxelPrimitive& prim = prims[voxelPrimitives++];
    prim.voxel = voxel;
    rs->insertPrimitive(threadIndex, &prim, this, i);
  }
}

void StaticMeshInterfacePrimitive::collapse(RayServer*, int) { releaseVoxels(); }

void StaticMeshInterfacePrimitive::releaseVoxels() {
  MeshVoxelPrimitive* prims = more ? more.get() : &single;
  for (int i = 0; i < voxelPrimitives; ++i) {
    if (meshInterface != nullptr) meshInterface->releaseVoxel(prims[i].voxel);
    prims[i].voxel = nullptr;
  }
  voxelPrimitives = 0;
  more.reset();
}

Vector MeshVoxelPrimitive::getGNormal(const RSRay& ray) {
  DVector c[3];
  if (voxel == nullptr || !VoxelTriangle(*voxel, mesh().getTransform(), ray.faceIndex, c)) return Vector();
  return ((c[1] - c[0]).toVector() ^ (c[2] - c[0]).toVector()).Normalize();
}

Vector MeshVoxelPrimitive::getNormal(const RSRay& ray) {
  const MeshChannel* normals = voxel ? voxel->getChannel(VERT_NORMAL_CHANNEL) : nullptr;
  const MeshChannel* faces = voxel ? voxel->getChannel(FACE_NORMAL_CHANNEL) : nullptr;
  const FaceTopoData* face = faces && normals ? faces->element<FaceTopoData>(ray.faceIndex) : nullptr;
  if (face == nullptr) return getGNormal(ray);
  Vector sum;
  for (int k = 0; k < 3; ++k) {
    const Vector* n = normals->element<Vector>(face->v[k]);
    if (n == nullptr) return getGNormal(ray);
    sum += *n * ray.bary[k];
  }
  const Vector n = mesh().getTransform().transformNormal(sum).Normalize();
  return n == Vector() ? getGNormal(ray) : n;
}

}  // namespace VUtils
