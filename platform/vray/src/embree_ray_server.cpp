#include "vray/embree_ray_server.h"

#include <algorithm>

namespace VUtils {

namespace {
trace::Ray SceneRay(const RSRay& ray) {
  trace::Ray r;
  r.origin = ray.p;
  r.dir = ray.dir;
  r.tmin = ray.tmin;
  r.tmax = ray.tmax;
  r.time = ray.time;
  return r;
}
}  // namespace

EmbreeRayServer::EmbreeRayServer() = default;

EmbreeRayServer::~EmbreeRayServer() { endFrame(); }

void EmbreeRayServer::insertPrimitive(int threadIndex, GenericPrimitive* prim, GenericPrimitive* owner, int ownerIndex) {
  if (prim == nullptr) return;
  prim->owner = owner;
  prim->ownerIndex = ownerIndex;
  if (owner == nullptr)
    topLevel.push_back(prim);  // expanded by commit, once every instance has compiled
  else if (prim->expandable())
    prim->expand(this, threadIndex);
  else if (prim->type() == PRIM_TYPE_STATIC_MESH_VOXEL)
    leaves.push_back(static_cast<MeshVoxelPrimitive*>(prim));
}

void EmbreeRayServer::removePrimitive(int threadIndex, GenericPrimitive* prim) {
  if (prim != nullptr && prim->expandable()) prim->collapse(this, threadIndex);
}

int EmbreeRayServer::MeshOf(const MeshVoxel& voxel) {
  auto found = meshes.find(&voxel);
  if (found != meshes.end()) return found->second;
  const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
  const MeshChannel* faces = voxel.getChannel(FACE_TOPO_CHANNEL);
  int mesh = -1;
  if (verts && faces && verts->element<Vector>(0) && faces->element<FaceTopoData>(0))
    mesh = scene.addMesh(verts->elements<Vector>(), verts->numElements, faces->elements<FaceTopoData>()->v,
                         faces->numElements);
  else
    mesh = scene.addMesh(nullptr, 0, nullptr, 0);
  meshes.emplace(&voxel, mesh);
  return mesh;
}

bool EmbreeRayServer::traceable(const RSRay& ray) const { return scene.traceable(SceneRay(ray)); }

bool EmbreeRayServer::commit(std::string& error) {
  // Expansion may insert further top-level primitives; those are expanded too.
  for (size_t i = 0; i < topLevel.size(); ++i)
    if (topLevel[i]->expandable()) topLevel[i]->expand(this, 0);
  scene.reserveInstances(static_cast<int>(leaves.size()));
  for (MeshVoxelPrimitive* leaf : leaves)
    scene.addInstance(leaf->voxel ? MeshOf(*leaf->voxel) : -1, &leaf->mesh().getTransform());
  return scene.commit(error);
}

void EmbreeRayServer::endFrame() {
  for (GenericPrimitive* prim : topLevel)
    if (prim->expandable()) prim->collapse(this, 0);
  topLevel.clear();
  leaves.clear();
  meshes.clear();
  scene.clear();
}

bool EmbreeRayServer::TakeHit(RSRay& ray, const trace::Hit& hit) const {
  if (hit.instance < 0 || static_cast<size_t>(hit.instance) >= leaves.size()) {
    ray.primitive = nullptr;
    return false;
  }
  ray.primitive = leaves[static_cast<size_t>(hit.instance)];
  ray.faceIndex = hit.face;
  ray.bary = Vector(1.0f - hit.u - hit.v, hit.u, hit.v);
  ray.t = hit.t;
  ray.extra = 0;
  return true;
}

bool EmbreeRayServer::findIntersection(RSRay& ray, IntersectionData& isData) {
  trace::Hit hit;
  scene.intersect(SceneRay(ray), hit);
  if (!TakeHit(ray, hit)) return false;
  TopLevelPrimitive(ray.primitive)->getIntersectionData(ray, isData);
  return true;
}

void EmbreeRayServer::findIntersections(RSRayPacket& packet) {
  const int count = std::min(std::max(packet.count, 0), RAY_PACKET_SIZE);
  trace::Ray rays[RAY_PACKET_SIZE];
  trace::Hit hits[RAY_PACKET_SIZE];
  for (int i = 0; i < count; ++i) rays[i] = SceneRay(packet.rays[i]);
  scene.intersect(rays, count, hits);

  GenericPrimitive* tops[RAY_PACKET_SIZE] = {};
  for (int i = 0; i < count; ++i)
    if (TakeHit(packet.rays[i], hits[i])) tops[i] = TopLevelPrimitive(packet.rays[i].primitive);
  // Each top-level primitive fills the records of the rays that hit it, in one call.
  for (int i = 0; i < count; ++i) {
    if (tops[i] == nullptr) continue;
    int indices[RAY_PACKET_SIZE], n = 0;
    GenericPrimitive* top = tops[i];
    for (int j = i; j < count; ++j)
      if (tops[j] == top) {
        indices[n++] = j;
        tops[j] = nullptr;
      }
    top->getIntersectionData(packet, indices, n);
  }
}

bool EmbreeRayServer::isOccluded(const RSRay& ray) { return scene.occluded(SceneRay(ray)); }

}  // namespace VUtils
