/*
 * Collects the primitives inserted for a frame, turns their voxels into meshes, curves and spheres
 * of a ray tracing scene, and answers ray queries against it. Primitives without an owner wait in
 * a list until commit, whose expansion sends voxel leaves back through insertPrimitive. Commit
 * then adds one scene instance per leaf in list order, so the instance number of a hit is the
 * index of its leaf. The shapes built from a voxel are kept by its address, so leaves that share a
 * voxel share the shape. Insertion comes first, then commit, then the queries, and endFrame
 * empties it all.
 */
#include "vray/embree_ray_server.h"

#include <algorithm>

#include "vray/vray_core.h"

namespace VUtils {

namespace {
// Only the query half of the ray goes to the scene; what was hit comes back through TakeHit.
trace::Ray SceneRay(const RSRay& ray) {
  trace::Ray r;
  r.origin = ray.p;
  r.dir = ray.dir;
  r.tmin = ray.tmin;
  r.tmax = ray.tmax;
  r.time = ray.time;
  return r;
}
// A type listed here must belong to a VoxelPrimitive, since insertPrimitive casts on the strength
// of it. Commit traces a listed type without a case of its own as a static mesh.
bool IsLeaf(int type) {
  return type == PRIM_TYPE_STATIC_MESH_VOXEL || type == PRIM_TYPE_MOTION_BLUR_MESH_VOXEL ||
         type == PRIM_TYPE_HAIR_VOXEL || type == PRIM_TYPE_PARTICLE_VOXEL;
}

// Whether some velocity of the voxel moves its vertex.
bool HasVelocities(const MeshVoxel& voxel) {
  const MeshChannel* velocities = voxel.getChannel(VERT_VELOCITY_CHANNEL);
  const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
  if (velocities == nullptr || verts == nullptr || velocities->element<Vector>(0) == nullptr) return false;
  // One nonzero velocity is enough. A channel of zeros counts as still, which lets MovingMeshOf
  // fall back on the static mesh.
  for (int i = 0; i < velocities->numElements; ++i)
    if (!(velocities->elements<Vector>()[i] == Vector())) return true;
  return false;
}
}  // namespace

EmbreeRayServer::EmbreeRayServer() = default;

EmbreeRayServer::~EmbreeRayServer() { endFrame(); }

void EmbreeRayServer::insertPrimitive(int threadIndex, GenericPrimitive* prim, GenericPrimitive* owner, int ownerIndex) {
  if (prim == nullptr) return;
  prim->owner = owner;
  prim->ownerIndex = ownerIndex;
  // An owned primitive is expanded at once, so its parts arrive here in turn with their own
  // owners. One that is neither expandable nor a leaf type adds nothing to the scene.
  if (owner == nullptr)
    topLevel.push_back(prim);  // expanded by commit, once every instance has compiled
  else if (prim->expandable())
    prim->expand(this, threadIndex);
  else if (IsLeaf(prim->type()))
    leaves.push_back(static_cast<VoxelPrimitive*>(prim));
}

void EmbreeRayServer::removePrimitive(int threadIndex, GenericPrimitive* prim) {
  if (prim != nullptr && prim->expandable()) prim->collapse(this, threadIndex);
}

int EmbreeRayServer::MeshOf(const MeshVoxel& voxel) {
  auto found = meshes.find(&voxel);
  if (found != meshes.end()) return found->second;
  const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
  const MeshChannel* faces = voxel.getChannel(FACE_TOPO_CHANNEL);
  // A voxel without vertices or faces gets an empty mesh, kept in the map like the others, so the
  // channels are looked at once per frame.
  int mesh = -1;
  if (verts && faces && verts->element<Vector>(0) && faces->element<FaceTopoData>(0))
    mesh = scene.addMesh(verts->elements<Vector>(), verts->numElements, faces->elements<FaceTopoData>()->v,
                         faces->numElements);
  else
    mesh = scene.addMesh(nullptr, 0, nullptr, 0);
  meshes.emplace(&voxel, mesh);
  return mesh;
}

int EmbreeRayServer::MovingMeshOf(const MeshVoxel& voxel, const FrameData* frame) {
  auto found = movingMeshes.find(&voxel);
  if (found != movingMeshes.end()) return found->second;
  int mesh = -1;
  // With no frame or nothing moving, the static mesh serves, shared with the voxel's unblurred
  // leaves.
  if (frame == nullptr || !HasVelocities(voxel)) {
    mesh = MeshOf(voxel);
  } else {
    const MeshChannel* verts = voxel.getChannel(VERT_GEOM_CHANNEL);
    const MeshChannel* faces = voxel.getChannel(FACE_TOPO_CHANNEL);
    const MeshChannel* velocities = voxel.getChannel(VERT_VELOCITY_CHANNEL);
    const int count = verts->numElements;
    std::vector<Vector> open(static_cast<size_t>(count)), close(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      const Vector* velocity = velocities->element<Vector>(i);
      // A vertex for which the channel yields no velocity stays where it is.
      const Vector perFrame = velocity ? VelocityPerFrame(*velocity) : Vector();
      const Vector p = verts->elements<Vector>()[i];
      // The stored point is the one at the frame's time. With a shutter from -0.25 to 0.25 and 4
      // units per frame along x, a vertex at x = 10 is at 9 on opening and at 11 on closing.
      open[static_cast<size_t>(i)] = p + perFrame * frame->shutterOpen;
      close[static_cast<size_t>(i)] = p + perFrame * frame->shutterClose;
    }
    // HasVelocities has vouched for the velocity and vertex channels but not for the faces, so
    // these are tested here.
    const bool hasFaces = faces && faces->element<FaceTopoData>(0);
    mesh = scene.addMovingMesh(open.data(), close.data(), count, hasFaces ? faces->elements<FaceTopoData>()->v : nullptr,
                               hasFaces ? faces->numElements : 0);
  }
  movingMeshes.emplace(&voxel, mesh);
  return mesh;
}

int EmbreeRayServer::CurvesOf(const MeshVoxel& voxel) {
  auto found = curves.find(&voxel);
  if (found != curves.end()) return found->second;
  const MeshChannel* points = voxel.getChannel(HAIR_VERT_CHANNEL);
  const MeshChannel* strands = voxel.getChannel(HAIR_STRAND_CHANNEL);
  const MeshChannel* widths = voxel.getChannel(HAIR_WIDTH_CHANNEL);
  std::vector<int32_t> starts;
  std::vector<float> radii;
  const int pointCount = points && points->element<Vector>(0) ? points->numElements : 0;
  for (int i = 0; i < pointCount; ++i) {
    const Vector* width = widths ? widths->element<Vector>(i) : nullptr;
    // The channel holds full widths and the scene takes radii: 0.2 becomes 0.1. A point without a
    // width still gets an entry, which keeps the radii in step with the points.
    radii.push_back(width ? 0.5f * width->x : 0.0f);
  }
  for (int s = 0; strands && s < strands->numElements; ++s) {
    const FaceTopoData* strand = strands->element<FaceTopoData>(s);
    // A strand gives its first point in v[0] and its number of points in v[1], and n points make n
    // - 1 segments. First point 5 with 4 points gives the starts 5, 6 and 7. If the voxel has only
    // 8 points, the last segment would need point 8 and goes in as -1, which keeps the places of
    // the segments after it.
    for (int k = 0; strand && k + 1 < strand->v[1]; ++k)
      starts.push_back(strand->v[0] >= 0 && strand->v[0] + k + 1 < pointCount ? strand->v[0] + k : -1);
  }
  const int mesh = scene.addCurves(pointCount ? points->elements<Vector>() : nullptr, radii.data(), pointCount,
                                   starts.data(), static_cast<int>(starts.size()));
  curves.emplace(&voxel, mesh);
  return mesh;
}

int EmbreeRayServer::SpheresOf(const MeshVoxel& voxel) {
  auto found = spheres.find(&voxel);
  if (found != spheres.end()) return found->second;
  const MeshChannel* centres = voxel.getChannel(PARTICLE_POSITION_CHANNEL);
  const MeshChannel* radii = voxel.getChannel(PARTICLE_RADIUS_CHANNEL);
  const int count = centres && centres->element<Vector>(0) ? centres->numElements : 0;
  std::vector<float> r(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const Vector* radius = radii ? radii->element<Vector>(i) : nullptr;
    // A particle without a radius gets 0, so that there is one radius per centre.
    r[static_cast<size_t>(i)] = radius ? radius->x : 0.0f;
  }
  const int mesh = scene.addSpheres(count ? centres->elements<Vector>() : nullptr, r.data(), count);
  spheres.emplace(&voxel, mesh);
  return mesh;
}

bool EmbreeRayServer::traceable(const RSRay& ray) const { return scene.traceable(SceneRay(ray)); }

// Expansion is what fills leaves, so it must finish before they are counted and added. The loop
// goes by index because an insertion during it can reallocate topLevel.
bool EmbreeRayServer::commit(std::string& error) {
  // Expansion may insert further top-level primitives; those are expanded too.
  for (size_t i = 0; i < topLevel.size(); ++i)
    if (topLevel[i]->expandable()) topLevel[i]->expand(this, 0);
  scene.reserveInstances(static_cast<int>(leaves.size()));
  for (VoxelPrimitive* leaf : leaves) {
    const StaticMeshInterfacePrimitive& owner = leaf->mesh();
    if (leaf->voxel == nullptr) {
      // A leaf without a voxel still takes an instance, with mesh -1. Skipping it would shift the
      // later instance numbers away from the leaf indices that TakeHit relies on.
      scene.addInstance(-1, &owner.getTransform());
      continue;
    }
    switch (leaf->type()) {
      case PRIM_TYPE_MOTION_BLUR_MESH_VOXEL: {
        const int mesh = MovingMeshOf(*leaf->voxel, owner.getFrameData());
        // Vertex motion and the motion of the whole primitive are independent: a deforming mesh
        // may stand under a still transform, and a still mesh under a moving one.
        if (owner.moves())
          scene.addMovingInstance(mesh, &owner.getTransform(0), &owner.getTransform(1));
        else
          scene.addInstance(mesh, &owner.getTransform());
        break;
      }
      case PRIM_TYPE_HAIR_VOXEL: scene.addInstance(CurvesOf(*leaf->voxel), &owner.getTransform()); break;
      case PRIM_TYPE_PARTICLE_VOXEL: scene.addInstance(SpheresOf(*leaf->voxel), &owner.getTransform()); break;
      default: scene.addInstance(MeshOf(*leaf->voxel), &owner.getTransform()); break;
    }
  }
  return scene.commit(error);
}

void EmbreeRayServer::endFrame() {
  // This calls into the inserted primitives, so they must still exist when the frame ends. A
  // second call finds the lists empty.
  for (GenericPrimitive* prim : topLevel)
    if (prim->expandable()) prim->collapse(this, 0);
  topLevel.clear();
  leaves.clear();
  meshes.clear();
  movingMeshes.clear();
  curves.clear();
  spheres.clear();
  scene.clear();
}

bool EmbreeRayServer::TakeHit(RSRay& ray, const trace::Hit& hit) const {
  // A miss leaves an instance number that fails this range test; the cleared primitive is how the
  // ray shows it.
  if (hit.instance < 0 || static_cast<size_t>(hit.instance) >= leaves.size()) {
    ray.primitive = nullptr;
    return false;
  }
  VoxelPrimitive* leaf = leaves[static_cast<size_t>(hit.instance)];
  ray.primitive = leaf;
  ray.faceIndex = hit.face;
  if (leaf->type() == PRIM_TYPE_HAIR_VOXEL) {
    // On a hair, u runs along the segment, so only two weights count: u = 0.25 gives (0.75, 0.25,
    // 0).
    ray.bary = Vector(1.0f - hit.u, hit.u, 0.0f);
  } else {
    // u and v weigh the second and third corners and the first takes the rest: u = 0.2 and v = 0.3
    // give (0.5, 0.2, 0.3).
    ray.bary = Vector(1.0f - hit.u - hit.v, hit.u, hit.v);
  }
  ray.t = hit.t;
  ray.extra = 0;
  return true;
}

bool EmbreeRayServer::findIntersection(RSRay& ray, IntersectionData& isData) {
  trace::Hit hit;
  scene.intersect(SceneRay(ray), hit);
  if (!TakeHit(ray, hit)) return false;
  // The leaf knows only its voxel; the top-level primitive above it fills the record. On a miss
  // isData is left as it was.
  TopLevelPrimitive(ray.primitive)->getIntersectionData(ray, isData);
  return true;
}

void EmbreeRayServer::findIntersections(RSRayPacket& packet) {
  // The count is held to the size of the local arrays, and a negative one becomes an empty packet.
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
    // Kept aside because the loop below clears tops[i] itself. With hits on A, B, A, the first
    // call gets the rays 0 and 2, the second gets ray 1, and the cleared entries are skipped.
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
