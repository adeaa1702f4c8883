#include "vray/embree_ray_server.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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

// The largest coordinate of a point or vector; infinite when one is not a number.
double Largest(const DVector& v) {
  const double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
  return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) ? std::numeric_limits<double>::infinity() : m;
}

DVector Cross(const DVector& a, const DVector& b) {
  return DVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
double Dot(const DVector& a, const DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// How much an instance under tm may lengthen a ray's origin or direction (in its largest
// coordinate) when Embree carries the ray into the instance: the inverse's norm, with room for
// Embree working out the inverse in single precision, which loses digits as the transform
// nears one without inverse. Infinite for a transform without inverse.
double InverseGrowth(const Transform& tm) {
  const DVector r0(tm.m[0]), r1(tm.m[1]), r2(tm.m[2]);
  const DVector c0 = Cross(r1, r2), c1 = Cross(r2, r0), c2 = Cross(r0, r1);
  const double determinant = std::fabs(Dot(r0, c0));
  const double lengths = std::sqrt(Dot(r0, r0) * Dot(r1, r1) * Dot(r2, r2));
  if (!(determinant > 0.0) || !std::isfinite(determinant) || !std::isfinite(lengths))
    return std::numeric_limits<double>::infinity();
  // |inverse v| <= |adjugate|_F / |det| * |v|, and the largest coordinate of v is at least
  // its length over the square root of 3.
  const double norm = std::sqrt(3.0 * (Dot(c0, c0) + Dot(c1, c1) + Dot(c2, c2))) / determinant;
  return norm * (1.0 + 1e-5 * lengths / determinant);
}

// The largest coordinate of the box's corners under tm; 0 for an empty box.
double WorldReach(const RTCBounds& box, const Transform& tm) {
  if (!(box.lower_x <= box.upper_x && box.lower_y <= box.upper_y && box.lower_z <= box.upper_z)) return 0.0;
  double reach = 0.0;
  for (int k = 0; k < 8; ++k) {
    const Vector corner(k & 1 ? box.upper_x : box.lower_x, k & 2 ? box.upper_y : box.lower_y,
                        k & 4 ? box.upper_z : box.lower_z);
    reach = std::max(reach, Largest(tm.transformPoint(corner)));
  }
  return reach;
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
  RTCScene meshScene = NewMeshScene(voxel, nullptr);
  meshScenes.emplace(&voxel, meshScene);
  return meshScene;
}

RTCScene EmbreeRayServer::NewMeshScene(const MeshVoxel& voxel, const Transform* tm) {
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
      if (tm == nullptr)
        std::memcpy(points, verts->data, sizeof(Vector) * static_cast<size_t>(verts->numElements));
      else
        for (int v = 0; v < verts->numElements; ++v) points[v] = tm->transformPoint(verts->elements<Vector>()[v]).toVector();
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
  return meshScene;
}

RTCGeometry EmbreeRayServer::NewInstance(const Transform& tm, RTCScene meshScene) const {
  if (meshScene == nullptr) return nullptr;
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
  // Where the frame's rays start: at the camera, and on the frame's geometry.
  std::vector<RTCScene> shared(leaves.size(), nullptr);
  double reach = rayOriginReach;
  for (size_t i = 0; i < leaves.size(); ++i) {
    if (leaves[i]->voxel == nullptr || (shared[i] = MeshScene(*leaves[i]->voxel)) == nullptr) continue;
    RTCBounds box;
    rtcGetSceneBounds(shared[i], &box);
    reach = std::max(reach, WorldReach(box, leaves[i]->mesh().getTransform()));
  }
  // Shadow rays start a little off the surface.
  const double rayReach = reach * (1.0 + 1e-3) + 1.0;
  originLimit = directionLimit = kLargestRayCoordinate;
  for (unsigned i = 0; i < leaves.size(); ++i) {
    if (shared[i] == nullptr) continue;
    const Transform& tm = leaves[i]->mesh().getTransform();
    const double growth = InverseGrowth(tm), offset = Largest(tm.offs);
    RTCGeometry instance = nullptr;
    if (growth * (rayReach + offset) <= kLargestRayCoordinate) {
      instance = NewInstance(tm, shared[i]);
      originLimit = std::min(originLimit, kLargestRayCoordinate / growth - offset);
      directionLimit = std::min(directionLimit, kLargestRayCoordinate / growth);
    } else if (RTCScene own = NewMeshScene(*leaves[i]->voxel, &tm)) {
      worldSpaceScenes.push_back(own);
      instance = NewInstance(Transform(), own);
    }
    if (instance) {
      rtcAttachGeometryByID(scene, instance, i);
      rtcReleaseGeometry(instance);
    }
  }
}

bool EmbreeRayServer::traceable(const RSRay& ray) const {
  return Largest(ray.p) <= originLimit && Largest(DVector(ray.dir)) <= directionLimit && !std::isnan(ray.tmin) &&
         !std::isnan(ray.tmax);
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
  for (RTCScene own : worldSpaceScenes) rtcReleaseScene(own);
  worldSpaceScenes.clear();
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
  if (scene == nullptr || !traceable(ray)) return false;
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
    valid[i] = i < count && traceable(packet.rays[i]) ? -1 : 0;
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
  if (scene == nullptr || !traceable(ray)) return false;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRay r;
  SetRay(r, ray);
  rtcOccluded1(scene, &context, &r);
  return r.tfar < 0.0f;
}

}  // namespace VUtils
