/*
 * Holds a frame as two levels of Embree scenes and answers ray queries against it. Adding a mesh
 * builds its own scene at once, adding an instance just records it, and commit joins the instances
 * into the top scene that the queries use. The order is therefore meshes, instances, commit, then
 * rays. While building, commit also works out how large a ray's origin and direction may be, and
 * the queries treat rays beyond that as misses. Queries change no member, so threads can share a
 * committed scene.
 */
#include "trace/embree_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace trace {

namespace {
// Fills the ray for both single-ray queries. The origin drops from double to float here, and the
// full mask hides no geometry.
void SetRay(RTCRay& r, const Ray& ray) {
  r.org_x = static_cast<float>(ray.origin.x);
  r.org_y = static_cast<float>(ray.origin.y);
  r.org_z = static_cast<float>(ray.origin.z);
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
  // Comparisons with NaN are false, so std::max can lose one depending on its position; hence the
  // separate tests.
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
  // These cross products are the cofactors, whose combined length is the adjugate's norm. Double
  // precision keeps digits that nearly flat transforms would lose in float.
  const DVector c0 = Cross(r1, r2), c1 = Cross(r2, r0), c2 = Cross(r0, r1);
  const double determinant = std::fabs(Dot(r0, c0));
  const double lengths = std::sqrt(Dot(r0, r0) * Dot(r1, r1) * Dot(r2, r2));
  // Written as a negation so that a NaN determinant is caught as well as zero.
  if (!(determinant > 0.0) || !std::isfinite(determinant) || !std::isfinite(lengths))
    return std::numeric_limits<double>::infinity();
  // |inverse v| <= |adjugate|_F / |det| * |v|, and the largest coordinate of v is at least
  // its length over the square root of 3.
  const double norm = std::sqrt(3.0 * (Dot(c0, c0) + Dot(c1, c1) + Dot(c2, c2))) / determinant;
  // For a uniform scale of 0.5 the norm is 0.75 / 0.125 = 6, a cautious bound on the true growth
  // of 2. The ratio of lengths to determinant is 1 for perpendicular axes and rises as they
  // flatten; at 1e5 the added room doubles the bound.
  return norm * (1.0 + 1e-5 * lengths / determinant);
}

// The largest coordinate of the box's corners under tm; 0 for an empty box.
double WorldReach(const RTCBounds& box, const Transform& tm) {
  // Embree gives an empty scene infinite bounds with lower above upper, which would make the reach
  // infinite.
  if (!(box.lower_x <= box.upper_x && box.lower_y <= box.upper_y && box.lower_z <= box.upper_z)) return 0.0;
  double reach = 0.0;
  // An affine map takes the box into the hull of its mapped corners, so eight points are enough.
  // The bits of k choose the sides: 5 takes upper x, lower y and upper z.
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
// Faces with every corner among the vertices, the others as a point at vertex 0.
void CopyFaces(const int32_t* corners, int faceCount, int vertexCount, int32_t* faces) {
  for (size_t f = 0; f < static_cast<size_t>(faceCount); ++f) {
    const int32_t* in = corners + 3 * f;
    bool valid = true;
    for (int k = 0; k < 3; ++k) valid = valid && in[k] >= 0 && in[k] < vertexCount;
    // A bad face is flattened rather than dropped, so Embree's primitive number stays the caller's
    // face number. With 4 vertices, corners 0, 1, 9 become 0, 0, 0.
    for (int k = 0; k < 3; ++k) faces[3 * f + k] = valid ? in[k] : 0;
  }
}

// Column-major 3 x 4: the images of the axes, then the translation.
void SetColumns(const Transform& tm, float columns[12]) {
  const float values[12] = {tm.m[0].x, tm.m[0].y, tm.m[0].z, tm.m[1].x, tm.m[1].y, tm.m[1].z, tm.m[2].x, tm.m[2].y,
                            tm.m[2].z, static_cast<float>(tm.offs.x), static_cast<float>(tm.offs.y),
                            static_cast<float>(tm.offs.z)};
  std::memcpy(columns, values, sizeof(values));
}

// Takes an Embree hit; false when nothing was hit.
bool TakeHit(Hit& hit, unsigned instID, unsigned primID, float u, float v, float tfar, float nx, float ny, float nz,
             size_t instances) {
  // A miss resets just the instance; the other fields of hit keep what they held, so callers must
  // test the instance first.
  if (instID == RTC_INVALID_GEOMETRY_ID || instID >= instances) {
    hit.instance = -1;
    return false;
  }
  hit.instance = static_cast<int>(instID);
  hit.face = static_cast<int>(primID);
  hit.u = u;
  hit.v = v;
  // Embree shortens tfar to the distance of the nearest hit.
  hit.t = tfar;
  hit.meshNormal = Vector(nx, ny, nz);
  return true;
}
}  // namespace

// If Embree cannot start, the device stays null: meshes then get no scene, and commit reports the
// failure.
EmbreeScene::EmbreeScene() : device(rtcNewDevice(nullptr)) {}

EmbreeScene::~EmbreeScene() {
  // The scenes go before the device that made them.
  clear();
  if (device) rtcReleaseDevice(device);
}

// Keeps the caller's pointers besides building the scene, because AddInstances may read the arrays
// again to build a copy in world space. They must stay valid and unchanged until commit. Input
// that gives no scene still takes an index, so later meshes keep their numbers.
int EmbreeScene::addMesh(const Vector* vertices, int vertexCount, const int32_t* corners, int faceCount) {
  Mesh mesh{vertices, vertexCount, corners, faceCount, nullptr};
  mesh.scene = NewMeshScene(mesh, nullptr);
  meshes.push_back(mesh);
  return static_cast<int>(meshes.size()) - 1;
}

// The transform is kept by pointer and must outlive its use in commit; null stands for the shared
// identity. The mesh index is not checked here but in SharedScene, which makes a wrong one an
// instance without geometry. The returned index is the one reported in Hit::instance.
int EmbreeScene::addInstance(int mesh, const Transform* tm) {
  static const Transform identity;
  instances.push_back({tm ? tm : &identity, mesh});
  return static_cast<int>(instances.size()) - 1;
}

// Builds a scene of the mesh in its own space, or in world space when tm is given. The result is
// null for missing or empty arrays; otherwise the caller owns it and must release it.
RTCScene EmbreeScene::NewMeshScene(const Mesh& mesh, const Transform* tm) {
  RTCScene meshScene = nullptr;
  if (device && mesh.vertices && mesh.corners && mesh.vertexCount > 0 && mesh.faceCount > 0) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    // Embree owns these buffers, so the scene itself does not refer to the caller's arrays once
    // they are filled.
    auto* points = static_cast<Vector*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                sizeof(Vector), static_cast<size_t>(mesh.vertexCount)));
    auto* faces = static_cast<int32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                3 * sizeof(int32_t), static_cast<size_t>(mesh.faceCount)));
    if (points && faces) {
      if (tm == nullptr)
        std::memcpy(points, mesh.vertices, sizeof(Vector) * static_cast<size_t>(mesh.vertexCount));
      else
        for (int v = 0; v < mesh.vertexCount; ++v) points[v] = tm->transformPoint(mesh.vertices[v]).toVector();
      CopyFaces(mesh.corners, mesh.faceCount, mesh.vertexCount, faces);
      meshScene = SceneOf(geometry);
    }
    // The scene holds its own reference to an attached geometry, so this gives up just ours. If no
    // scene was made, it frees the geometry.
    rtcReleaseGeometry(geometry);
  }
  return meshScene;
}

// Expects a geometry whose buffers are already filled, since the commits build from them. The
// caller keeps its reference to the geometry and receives one to the new scene.
RTCScene EmbreeScene::SceneOf(RTCGeometry geometry) {
  rtcCommitGeometry(geometry);
  RTCScene meshScene = rtcNewScene(device);
  // Watertight: a ray through an edge or a corner shared by faces hits one of them.
  rtcSetSceneFlags(meshScene, RTC_SCENE_FLAG_ROBUST);
  rtcAttachGeometry(meshScene, geometry);
  rtcCommitScene(meshScene);
  return meshScene;
}

// Stores a finished scene without source arrays. AddInstances therefore cannot rebuild it in world
// space, and an instance whose transform is too extreme is left out, for curves and spheres as
// well as moving meshes.
int EmbreeScene::AddBuilt(RTCScene meshScene) {
  meshes.push_back(Mesh{nullptr, 0, nullptr, 0, meshScene, true});
  return static_cast<int>(meshes.size()) - 1;
}

// Both vertex arrays hold vertexCount points and share the corners; Embree blends each vertex
// linearly between them over ray times 0 to 1. Everything is copied, so the arrays may go after
// the call.
int EmbreeScene::addMovingMesh(const Vector* vertices, const Vector* endVertices, int vertexCount,
                               const int32_t* corners, int faceCount) {
  RTCScene meshScene = nullptr;
  if (device && vertices && endVertices && corners && vertexCount > 0 && faceCount > 0) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    // Has to precede the buffers: vertex slot 1 exists only once there are two time steps.
    rtcSetGeometryTimeStepCount(geometry, 2);
    const size_t count = static_cast<size_t>(vertexCount);
    auto* start = static_cast<Vector*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, sizeof(Vector), count));
    auto* end = static_cast<Vector*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 1, RTC_FORMAT_FLOAT3, sizeof(Vector), count));
    auto* faces = static_cast<int32_t*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                                3 * sizeof(int32_t), static_cast<size_t>(faceCount)));
    if (start && end && faces) {
      std::memcpy(start, vertices, sizeof(Vector) * count);
      std::memcpy(end, endVertices, sizeof(Vector) * count);
      CopyFaces(corners, faceCount, vertexCount, faces);
      meshScene = SceneOf(geometry);
    }
    rtcReleaseGeometry(geometry);
  }
  return AddBuilt(meshScene);
}

// Each start names a segment from that point to the next, so the last point cannot be a start. A
// point's radius applies at its end of the segment, and the arrays are copied. Bad starts keep
// their place in the list, so hit faces still count the caller's segments.
int EmbreeScene::addCurves(const Vector* points, const float* radii, int pointCount, const int32_t* starts,
                           int segmentCount) {
  RTCScene meshScene = nullptr;
  if (device && points && radii && starts && pointCount > 1 && segmentCount > 0) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_ROUND_LINEAR_CURVE);
    // Two points more: a segment of no length and no radius for the starts outside the points.
    const size_t count = static_cast<size_t>(pointCount) + 2;
    auto* vertices = static_cast<float*>(
        rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT4, 4 * sizeof(float), count));
    auto* segments = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT, sizeof(uint32_t), static_cast<size_t>(segmentCount)));
    if (vertices && segments) {
      for (size_t i = 0; i < count; ++i) {
        // With 5 points, vertices 5 and 6 both repeat point 0 with radius 0. A start of -1 or 4
        // becomes 5 below, which is the segment between those two.
        const size_t from = i < count - 2 ? i : 0;
        const float values[4] = {points[from].x, points[from].y, points[from].z, i < count - 2 ? radii[from] : 0.0f};
        std::memcpy(vertices + 4 * i, values, sizeof(values));
      }
      for (int k = 0; k < segmentCount; ++k)
        segments[k] = starts[k] >= 0 && starts[k] < pointCount - 1 ? static_cast<uint32_t>(starts[k])
                                                                    : static_cast<uint32_t>(pointCount);
      meshScene = SceneOf(geometry);
    }
    rtcReleaseGeometry(geometry);
  }
  return AddBuilt(meshScene);
}

// A sphere is one vertex of centre and radius, copied from the arrays, and a hit's face is its
// index in them.
int EmbreeScene::addSpheres(const Vector* centres, const float* radii, int count) {
  RTCScene meshScene = nullptr;
  if (device && centres && radii && count > 0) {
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_SPHERE_POINT);
    auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
        geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT4, 4 * sizeof(float), static_cast<size_t>(count)));
    if (vertices) {
      for (int i = 0; i < count; ++i) {
        // Embree's four-float vertex has the radius in the last place.
        const float values[4] = {centres[i].x, centres[i].y, centres[i].z, radii[i]};
        std::memcpy(vertices + 4 * i, values, sizeof(values));
      }
      meshScene = SceneOf(geometry);
    }
    rtcReleaseGeometry(geometry);
  }
  return AddBuilt(meshScene);
}

int EmbreeScene::addMovingInstance(int mesh, const Transform* tm, const Transform* endTm) {
  const int index = addInstance(mesh, tm);
  // Without an end transform the start one is used for both. The field is then still set, so
  // AddInstances takes the instance as moving and gives it no world-space copy.
  instances.back().endTm = endTm ? endTm : instances.back().tm;
  return index;
}

// Returns a committed geometry that the caller must attach and release, or null for a null scene.
RTCGeometry EmbreeScene::NewInstance(const Transform& tm, RTCScene meshScene) const {
  if (meshScene == nullptr) return nullptr;
  float columns[12];
  SetColumns(tm, columns);
  RTCGeometry instance = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
  rtcSetGeometryInstancedScene(instance, meshScene);
  rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, columns);
  rtcCommitGeometry(instance);
  return instance;
}

// Embree blends the two matrices linearly, so a turning instance follows the chord between its
// poses rather than the arc.
RTCGeometry EmbreeScene::NewMovingInstance(const Transform& tm, const Transform& endTm, RTCScene meshScene) const {
  if (meshScene == nullptr) return nullptr;
  RTCGeometry instance = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_INSTANCE);
  rtcSetGeometryInstancedScene(instance, meshScene);
  rtcSetGeometryTimeStepCount(instance, 2);
  float columns[12];
  SetColumns(tm, columns);
  rtcSetGeometryTransform(instance, 0, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, columns);
  // The array can be reused because Embree has already copied the first transform.
  SetColumns(endTm, columns);
  rtcSetGeometryTransform(instance, 1, RTC_FORMAT_FLOAT3X4_COLUMN_MAJOR, columns);
  rtcCommitGeometry(instance);
  return instance;
}

// Null both for a mesh index out of range and for a mesh that got no scene. The instance index
// itself must be valid.
RTCScene EmbreeScene::SharedScene(int instance) const {
  const int mesh = instances[static_cast<size_t>(instance)].mesh;
  return mesh >= 0 && mesh < meshCount() ? meshes[static_cast<size_t>(mesh)].scene : nullptr;
}

// Works in two passes, because an instance can be judged only once it is known how far out the
// frame's rays may start. The first measures all geometry and the camera's reach; the second
// attaches the instances and narrows the ray limits.
void EmbreeScene::AddInstances() {
  // Where the frame's rays start: at the camera, and on the frame's geometry.
  double reach = rayOriginReach;
  for (unsigned i = 0; i < instances.size(); ++i) {
    RTCScene shared = SharedScene(static_cast<int>(i));
    if (shared == nullptr) continue;
    RTCBounds box;
    rtcGetSceneBounds(shared, &box);
    reach = std::max(reach, WorldReach(box, *instances[i].tm));
    if (instances[i].endTm) reach = std::max(reach, WorldReach(box, *instances[i].endTm));
  }
  // Shadow rays start a little off the surface.
  const double rayReach = reach * (1.0 + 1e-3) + 1.0;
  // The limits start at the largest value and shrink with each instance attached under its own
  // transform.
  originLimit = directionLimit = kLargestRayCoordinate;
  for (unsigned i = 0; i < instances.size(); ++i) {
    RTCScene shared = SharedScene(static_cast<int>(i));
    if (shared == nullptr) continue;
    const Transform& tm = *instances[i].tm;
    const Transform* endTm = instances[i].endTm;
    double growth = InverseGrowth(tm), offset = Largest(tm.offs);
    // A moving instance must hold at both ends of its motion, so the worse of the two counts.
    if (endTm) {
      growth = std::max(growth, InverseGrowth(*endTm));
      offset = std::max(offset, Largest(endTm->offs));
    }
    const Mesh& mesh = meshes[static_cast<size_t>(instances[i].mesh)];
    RTCGeometry instance = nullptr;
    // A point p enters the instance as the inverse of p minus the translation, at most growth *
    // (|p| + offset). Under the identity, whose growth is about 3, a reach of 1002 is counted as
    // about 3006. Infinite growth fails the test too.
    if (growth * (rayReach + offset) <= kLargestRayCoordinate) {
      instance = endTm ? NewMovingInstance(tm, *endTm, shared) : NewInstance(tm, shared);
      // The same inequality solved for the ray's origin. A ray may enter any instance, so the
      // smallest limit holds for the whole scene; directions are not translated and need no
      // offset.
      originLimit = std::min(originLimit, kLargestRayCoordinate / growth - offset);
      directionLimit = std::min(directionLimit, kLargestRayCoordinate / growth);
    } else if (endTm || mesh.moving) {
      // Moving geometry has no scene in world space: it is left out of the frame.
    } else if (RTCScene own = NewMeshScene(mesh, &tm)) {
      // Recorded so that ReleaseScenes can free it. The identity instance around it lets a hit
      // still carry an instance number.
      worldSpaceScenes.push_back(own);
      instance = NewInstance(Transform(), own);
    }
    if (instance) {
      // The explicit id keeps Embree's instance number equal to the addInstance index even when
      // instances before it were skipped.
      rtcAttachGeometryByID(scene, instance, i);
      rtcReleaseGeometry(instance);
    }
  }
}

// A NaN coordinate makes Largest infinite and so fails the limits; the distances need their own
// NaN tests, as an infinite tmax is allowed. Refused rays count as misses.
bool EmbreeScene::traceable(const Ray& ray) const {
  return Largest(ray.origin) <= originLimit && Largest(DVector(ray.dir)) <= directionLimit && !std::isnan(ray.tmin) &&
         !std::isnan(ray.tmax);
}

// Builds the top scene from what was added so far. The mesh scenes must exist by now, and
// rayOriginReach must be set, since AddInstances bases the limits on it.
bool EmbreeScene::commit(std::string& error) {
  if (device == nullptr) {
    error = "the ray tracing kernels cannot start on this machine";
    return false;
  }
  if (scene) rtcReleaseScene(scene);
  scene = rtcNewScene(device);
  AddInstances();
  rtcCommitScene(scene);
  // Embree holds the thread's first error until it is read, so failures of earlier add calls on
  // this thread surface here too.
  const RTCError status = rtcGetDeviceError(device);
  if (status == RTC_ERROR_NONE) return true;
  error = std::string("the frame's scene cannot be built: ") + DeviceErrorText(status);
  // The mesh scenes go as well, which gives memory back after a failed build. The empty scene put
  // in place lets later queries run and find nothing; another frame needs its meshes added again.
  ReleaseScenes();
  scene = rtcNewScene(device);
  rtcCommitScene(scene);
  return false;
}

// Empties the frame but keeps the device, so new meshes can follow. Indices handed out before no
// longer hold, as numbering restarts at zero.
void EmbreeScene::clear() {
  ReleaseScenes();
  meshes.clear();
  // The instances' memory goes back too: it is as large as the frame.
  std::vector<Instance>().swap(instances);
}

void EmbreeScene::ReleaseScenes() {
  if (scene) rtcReleaseScene(scene);
  // Cleared pointers make a second call harmless, as when clear follows a failed commit.
  scene = nullptr;
  for (Mesh& mesh : meshes) {
    if (mesh.scene) rtcReleaseScene(mesh.scene);
    mesh.scene = nullptr;
  }
  for (RTCScene own : worldSpaceScenes) rtcReleaseScene(own);
  worldSpaceScenes.clear();
}

bool EmbreeScene::intersect(const Ray& ray, Hit& hit) const {
  // Set before the early return, so a refused ray also reads as a miss.
  hit.instance = -1;
  if (scene == nullptr || !traceable(ray)) return false;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRayHit rayHit;
  SetRay(rayHit.ray, ray);
  // Embree writes the ids only on a hit, so they must start out invalid for TakeHit to recognise a
  // miss.
  rayHit.hit.geomID = rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
  rtcIntersect1(scene, &context, &rayHit);
  return TakeHit(hit, rayHit.hit.instID[0], rayHit.hit.primID, rayHit.hit.u, rayHit.hit.v, rayHit.ray.tfar,
                 rayHit.hit.Ng_x, rayHit.hit.Ng_y, rayHit.hit.Ng_z, instances.size());
}

// Traces up to kPacketSize rays at once with the same results as the single form. A larger count
// is cut, and hits past the cut are not written.
void EmbreeScene::intersect(const Ray* rays, int count, Hit* hits) const {
  count = std::min(std::max(count, 0), kPacketSize);
  for (int i = 0; i < count; ++i) hits[i].instance = -1;
  if (scene == nullptr || count == 0) return;
  // Embree requires 32-byte alignment of the mask and the packet for its 8-wide calls.
  alignas(32) int valid[kPacketSize];
  alignas(32) RTCRayHit8 packet;
  for (int i = 0; i < kPacketSize; ++i) {
    // -1 turns a lane on and 0 turns it off. With 3 rays, lanes 3 to 7 are off and repeat ray 0 so
    // that they hold defined numbers.
    valid[i] = i < count && traceable(rays[i]) ? -1 : 0;
    const Ray& ray = rays[i < count ? i : 0];
    packet.ray.org_x[i] = static_cast<float>(ray.origin.x);
    packet.ray.org_y[i] = static_cast<float>(ray.origin.y);
    packet.ray.org_z[i] = static_cast<float>(ray.origin.z);
    packet.ray.dir_x[i] = ray.dir.x;
    packet.ray.dir_y[i] = ray.dir.y;
    packet.ray.dir_z[i] = ray.dir.z;
    packet.ray.tnear[i] = ray.tmin;
    packet.ray.tfar[i] = ray.tmax;
    packet.ray.time[i] = ray.time;
    packet.ray.mask[i] = 0xFFFFFFFFu;
    packet.ray.id[i] = static_cast<unsigned>(i);
    packet.ray.flags[i] = 0;
    // Lanes that are off keep this invalid id, so TakeHit reports them as misses.
    packet.hit.geomID[i] = packet.hit.instID[0][i] = RTC_INVALID_GEOMETRY_ID;
  }
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  rtcIntersect8(valid, scene, &context, &packet);
  for (int i = 0; i < count; ++i)
    TakeHit(hits[i], packet.hit.instID[0][i], packet.hit.primID[i], packet.hit.u[i], packet.hit.v[i],
            packet.ray.tfar[i], packet.hit.Ng_x[i], packet.hit.Ng_y[i], packet.hit.Ng_z[i], instances.size());
}

// Asks whether anything lies between tmin and tmax, without looking for the nearest hit, which is
// cheaper than intersect. Rays that are not traceable count as unblocked.
bool EmbreeScene::occluded(const Ray& ray) const {
  if (scene == nullptr || !traceable(ray)) return false;
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  RTCRay r;
  SetRay(r, ray);
  rtcOccluded1(scene, &context, &r);
  // Embree marks a blocked ray by setting tfar to minus infinity.
  return r.tfar < 0.0f;
}

}  // namespace trace
