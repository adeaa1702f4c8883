#include "vray/embree_ray_server.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VUtils {

namespace {
void SetRay(RTCRay& r, const RSRay& ray) {
  r.org_x = static_cast<float>(ray.p.x);
  r.org_y = static_cast<float>(ray.p.y);
  r.org_z = static_cast<float>(ray.p.z);
  r.dir_x = ray.dir.x;
  r.dir_y = ray.dir.y;
  r.dir_z = ray.dir.z;
  r.tnear = ray.tmin;
  r.tfar = ray.tmax;
  r.time = ray.time;
  r.mask = 0xFFFFFFFFu;
  r.id = 0;
  r.flags = 0;
}

const char* DeviceErrorText(RTCError error) {
  switch (error) {
    case RTC_ERROR_OUT_OF_MEMORY: return "out of memory";
    case RTC_ERROR_INVALID_ARGUMENT: return "invalid argument";
    case RTC_ERROR_INVALID_OPERATION: return "invalid operation";
    case RTC_ERROR_UNSUPPORTED_CPU: return "unsupported processor";
    default: return "internal error";
  }
}
}  // namespace

EmbreeRayServer::EmbreeRayServer() : device(rtcNewDevice(nullptr)) {}

EmbreeRayServer::~EmbreeRayServer() {
  endFrame();
  if (device) rtcReleaseDevice(device);
}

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

RTCScene EmbreeRayServer::MeshScene(const MeshVoxel& voxel) {
  auto found = meshScenes.find(&voxel);
  if (found != meshScenes.end()) return found->second;
  RTCScene meshScene = nullptr;
  const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
  const MeshChannel* faces = voxel.getChannel(FACE_TOPO_CHANNEL);
  if (verts && faces && verts->element<Vector>(0) && faces->element<FaceTopoData>(0)) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* points = static_cast<Vector*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                sizeof(Vector), verts->numElements));
    auto* corners = static_cast<FaceTopoData*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, sizeof(FaceTopoData), faces->numElements));
    if (points && corners) {
      std::memcpy(points, verts->data, sizeof(Vector) * static_cast<size_t>(verts->numElements));
      // A face with a corner outside the vertices stays in place (face numbers are kept) as a
      // point that nothing hits.
      const FaceTopoData* in = faces->elements<FaceTopoData>();
      for (int f = 0; f < faces->numElements; ++f) {
        bool valid = true;
        for (int32_t v : in[f].v) valid = valid && v >= 0 && v < verts->numElements;
        corners[f] = valid ? in[f] : FaceTopoData{{0, 0, 0}};
      }
      rtcCommitGeometry(geometry);
      meshScene = rtcNewScene(device);
      // Watertight: a ray through an edge or a corner shared by faces hits one of them.
      rtcSetSceneFlags(meshScene, RTC_SCENE_FLAG_ROBUST);
      rtcAttachGeometry(meshScene, geometry);
      rtcCommitScene(meshScene);
    }
    rtcReleaseGeometry(geometry);
  }
  meshScenes.emplace(&voxel, meshScene);
  return meshScene;
}

RTCGeometry EmbreeRayServer::NewInstance(const MeshVoxelPrimitive& leaf, RTCScene meshScene) const {
  if (meshScene == nullptr) return nullptr;
  const Transform& tm = leaf.mesh().getTransform();
  // Column-major 3 x 4: the images of the axes, then the translation.
  const float columns[12] = {tm.m[0].x, tm.m[0].y, tm.m[0].z, tm.m[1].x, tm.m[1].y, tm.m[1].z, tm.m[2].x, tm.m[2].y,
                             tm.m[2].z, static_cast<float>(tm.offs.x), static_cast<float>(tm.offs.y),
                             static_cast<float>(tm.offs.z)};
  RTCGeometry instance = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
  rtcSetGeometryInstancedScene(instance, meshScene);
  rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, columns);
  rtcCommitGeometry(instance);
  return instance;
}

void EmbreeRayServer::AddInstances() {
  for (unsigned i = 0; i < leaves.size(); ++i)
    if (RTCGeometry instance = leaves[i]->voxel ? NewInstance(*leaves[i], MeshScene(*leaves[i]->voxel)) : nullptr) {
      rtcAttachGeometryByID(scene, instance, i);
      rtcReleaseGeometry(instance);
    }
}

bool EmbreeRayServer::commit(std::string& error) {
  if (device == nullptr) {
    error = "the ray tracing kernels cannot start on this machine";
    return false;
  }
  // Expansion may insert further top-level primitives; those are expanded too.
  for (size_t i = 0; i < topLevel.size(); ++i)
    if (topLevel[i]->expandable()) topLevel[i]->expand(this, 0);
  scene = rtcNewScene(device);
  AddInstances();
  rtcCommitScene(scene);
  const RTCError status = rtcGetDeviceError(device);
  if (status == RTC_ERROR_NONE) return true;
  error = std::string("the frame's scene cannot be built: ") + DeviceErrorText(status);
  ReleaseScenes();
  scene = rtcNewScene(device);
  rtcCommitScene(scene);
  return false;
}

void EmbreeRayServer::endFrame() {
  for (GenericPrimitive* prim : topLevel)
    if (prim->expandable()) prim->collapse(this, 0);
  topLevel.clear();
  leaves.clear();
  ReleaseScenes();
}

void EmbreeRayServer::ReleaseScenes() {
  if (scene) rtcReleaseScene(scene);
  scene = nullptr;
  for (auto& [voxel, meshScene] : meshScenes)
    if (meshScene) rtcReleaseScene(meshScene);
  meshScenes.clear();
}

bool EmbreeRayServer::TakeHit(RSRay& ray, unsigned instID, unsigned primID, float u, float v, float tfar) const {
  if (instID == RTC_INVALID_GEOMETRY_ID || instID >= leaves.size()) {
    ray.primitive = nullptr;
    return false;
  }
  ray.primitive = leaves[instID];
  ray.faceIndex = static_cast<int>(primID);
  ray.bary = Vector(1.0f - u - v, u, v);
  ray.t = tfar;
  ray.extra = 0;
  return true;
}

bool EmbreeRayServer::findIntersection(RSRay& ray, IntersectionData& isData) {
  ray.primitive = nullptr;
  if (scene == nullptr) return false;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRayHit hit;
  SetRay(hit.ray, ray);
  hit.hit.geomID = hit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, &context, &hit);
  if (!TakeHit(ray, hit.hit.instID[0], hit.hit.primID, hit.hit.u, hit.hit.v, hit.ray.tfar)) return false;
  TopLevelPrimitive(ray.primitive)->getIntersectionData(ray, isData);
  return true;
}

void EmbreeRayServer::findIntersections(RSRayPacket& packet) {
  const int count = std::min(std::max(packet.count, 0), RAY_PACKET_SIZE);
  for (int i = 0; i < count; ++i) packet.rays[i].primitive = nullptr;
  if (scene == nullptr) return;
  alignas(32) int valid[RAY_PACKET_SIZE];
  alignas(32) RTCRayHit8 hits;
  for (int i = 0; i < RAY_PACKET_SIZE; ++i) {
    valid[i] = i < count ? -1 : 0;
    const RSRay& ray = packet.rays[i < count ? i : 0];
    hits.ray.org_x[i] = static_cast<float>(ray.p.x);
    hits.ray.org_y[i] = static_cast<float>(ray.p.y);
    hits.ray.org_z[i] = static_cast<float>(ray.p.z);
    hits.ray.dir_x[i] = ray.dir.x;
    hits.ray.dir_y[i] = ray.dir.y;
    hits.ray.dir_z[i] = ray.dir.z;
    hits.ray.tnear[i] = ray.tmin;
    hits.ray.tfar[i] = ray.tmax;
    hits.ray.time[i] = ray.time;
    hits.ray.mask[i] = 0xFFFFFFFFu;
    hits.ray.id[i] = static_cast<unsigned>(i);
    hits.ray.flags[i] = 0;
    hits.hit.geomID[i] = hits.hit.instID[0][i] = RTC_INVALID_GEOMETRY_ID;
  }
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  rtcIntersect8(valid, scene, &context, &hits);

  GenericPrimitive* tops[RAY_PACKET_SIZE] = {};
  for (int i = 0; i < count; ++i)
    if (TakeHit(packet.rays[i], hits.hit.instID[0][i], hits.hit.primID[i], hits.hit.u[i], hits.hit.v[i],
                hits.ray.tfar[i]))
      tops[i] = TopLevelPrimitive(packet.rays[i].primitive);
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

bool EmbreeRayServer::isOccluded(const RSRay& ray) {
  if (scene == nullptr) return false;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRay r;
  SetRay(r, ray);
  rtcOccluded1(scene, &context, &r);
  return r.tfar < 0.0f;
}

}  // namespace VUtils
