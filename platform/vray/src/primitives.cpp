// Mesh primitives: a mesh under a transform (or two over the shutter), expanded into one leaf
// per geometry voxel.
#include "vray/primitives.h"

#include <new>

#include "vray/ray_server.h"
#include "vray/vray_core.h"

namespace VUtils {

GenericPrimitive* TopLevelPrimitive(GenericPrimitive* prim) {
  while (prim != nullptr && prim->owner != nullptr) prim = prim->owner;
  return prim;
}

// The result is a displacement per frame, which hitCorners multiplies by a time counted in frames.
Vector VelocityPerFrame(const Vector& velocity) {
  return velocity / (static_cast<float>(GetTicksPerFrame()) * VELOCITY_UNIT);
}

void StaticMeshInterfacePrimitive::init(MeshInterface* mesh, const Transform& transform, FrameData* data,
                                        GenericPrimitive* ownerPrimitive) {
  // Must run before meshInterface changes, because the voxels have to go back to the mesh that
  // lent them.
  releaseVoxels();
  meshInterface = mesh;
  tm = transform;
  endTm.reset();
  frameData = data;
  owner = ownerPrimitive;
}

void StaticMeshInterfacePrimitive::init(MeshInterface* mesh, const Transform& transform, const Transform& endTransform,
                                        FrameData* data, GenericPrimitive* ownerPrimitive) {
  init(mesh, transform, data, ownerPrimitive);
  // Equal keys leave endTm null, which transformAt takes as standing still, so a mesh that does
  // not move avoids the blend.
  const bool same = tm.m[0] == endTransform.m[0] && tm.m[1] == endTransform.m[1] && tm.m[2] == endTransform.m[2] &&
                    tm.offs == endTransform.offs;
  // Without room for the second key the mesh stays where the first puts it.
  if (!same) endTm.reset(new (std::nothrow) Transform(endTransform));
}

// Blends the two keys entry by entry: a quarter of the way from getTime(0) to getTime(1) gives
// 0.75 of tm and 0.25 of endTm. Since a rotation is blended linearly too, the axes get somewhat
// shorter between the keys. The time is not clamped, so values outside the range extrapolate.
Transform StaticMeshInterfacePrimitive::transformAt(float time) const {
  if (!endTm) return tm;
  const float v = (time - getTime(0)) / (getTime(1) - getTime(0));
  Transform blend;
  for (int r = 0; r < 3; ++r) blend.m[r] = tm.m[r] * (1.0f - v) + endTm->m[r] * v;
  blend.offs = tm.offs * (1.0 - v) + endTm->offs * static_cast<double>(v);
  return blend;
}

namespace {
// The kind of leaf a voxel of these flags becomes.
enum class LeafKind { Static, Moving, Hair, Particles };

// The hair and particle flags are tested first, so such voxels never become moving leaves. A mesh
// voxel moves when the frame has motion blur and either the transform changes or the voxel carries
// velocities.
LeafKind KindOf(uint32_t flags, const MeshVoxel& voxel, bool motionBlur, bool moving) {
  if (flags & MVF_HAIR_GEOMETRY_VOXEL) return LeafKind::Hair;
  if (flags & MVF_PARTICLE_GEOMETRY_VOXEL) return LeafKind::Particles;
  if (motionBlur && (moving || voxel.getChannel(VERT_VELOCITY_CHANNEL) != nullptr)) return LeafKind::Moving;
  return LeafKind::Static;
}

// Returns null when memory runs out, and expand then passes over that voxel.
VoxelPrimitive* NewLeaf(LeafKind kind) {
  switch (kind) {
    case LeafKind::Hair: return new (std::nothrow) HairVoxelPrimitive;
    case LeafKind::Particles: return new (std::nothrow) ParticleVoxelPrimitive;
    default: {
      auto* leaf = new (std::nothrow) MeshVoxelPrimitive;
      if (leaf) leaf->setMotionBlurred(kind == LeafKind::Moving);
      return leaf;
    }
  }
}
}  // namespace

// Makes one leaf per geometry voxel and hands it to the ray server. Each voxel taken from the mesh
// is either held by a leaf until releaseVoxels or given back at once. Releasing first makes a
// repeated call start from nothing instead of losing the voxels already held.
void StaticMeshInterfacePrimitive::expand(RayServer* rs, int threadIndex) {
  releaseVoxels();
  if (meshInterface == nullptr) return;
  const bool motionBlur = frameData != nullptr && frameData->motionBlur();
  const int numVoxels = meshInterface->getNumVoxels();
  int geometryVoxels = 0;
  for (int i = 0; i < numVoxels; ++i)
    if (meshInterface->getVoxelFlags(i) & MVF_GEOMETRY_VOXEL) ++geometryVoxels;
  // With several geometry voxels the leaves live in more, which has room for all of them. With
  // one, more stays null, and that is what lets the loop use single.
  if (geometryVoxels > 1) {
    more.reset(new (std::nothrow) std::unique_ptr<VoxelPrimitive>[static_cast<size_t>(geometryVoxels)]);
    if (!more) return;
  }
  for (int i = 0; i < numVoxels && voxelPrimitives < geometryVoxels; ++i) {
    const uint32_t flags = meshInterface->getVoxelFlags(i);
    if (!(flags & MVF_GEOMETRY_VOXEL)) continue;
    MeshVoxel* voxel = meshInterface->getVoxel(i);
    if (voxel == nullptr) continue;
    const LeafKind kind = KindOf(flags, *voxel, motionBlur, moves());
    VoxelPrimitive* prim = nullptr;
    if (!more && (kind == LeafKind::Static || kind == LeafKind::Moving)) {
      // One mesh voxel: the leaf kept inside, no allocation.
      single.setMotionBlurred(kind == LeafKind::Moving);
      prim = &single;
    } else {
      // A lone hair or particle voxel needs a leaf of its own class, which single cannot be, so it
      // gets an array of one.
      if (!more) more.reset(new (std::nothrow) std::unique_ptr<VoxelPrimitive>[1]);
      if (more) {
        more[static_cast<size_t>(voxelPrimitives)].reset(NewLeaf(kind));
        prim = more[static_cast<size_t>(voxelPrimitives)].get();
      }
    }
    // The count is not raised here, so the next voxel reuses this slot and the leaves stay packed
    // from index 0, as releaseVoxels expects.
    if (prim == nullptr) {
      meshInterface->releaseVoxel(voxel);
      continue;
    }
    ++voxelPrimitives;
    // The voxel is set before the leaf reaches the ray server. The index passed on is the voxel's
    // place in the mesh, not the leaf's slot: if voxel 0 is not geometry, the first leaf goes in
    // with 1.
    prim->voxel = voxel;
    rs->insertPrimitive(threadIndex, prim, this, i);
  }
}

void StaticMeshInterfacePrimitive::collapse(RayServer*, int) { releaseVoxels(); }

// Gives the voxels back before more is reset, because the leaves that hold the pointers are
// destroyed with it. A non-null more decides where the leaves are, the same test expand uses.
// Calling it again does nothing, as the count is then 0.
void StaticMeshInterfacePrimitive::releaseVoxels() {
  for (int i = 0; i < voxelPrimitives; ++i) {
    VoxelPrimitive* prim = more ? more[static_cast<size_t>(i)].get() : &single;
    if (prim == nullptr) continue;
    if (meshInterface != nullptr && prim->voxel) meshInterface->releaseVoxel(prim->voxel);
    prim->voxel = nullptr;
  }
  voxelPrimitives = 0;
  more.reset();
}

int VoxelPrimitive::getHitFaceIndex(const RSRay& ray) const { return ray.faceIndex; }
int VoxelPrimitive::getHitExtraIndex(const RSRay&) const { return 0; }
float VoxelPrimitive::getHitParameter(const RSRay&) const { return 0.0f; }

// Finds the world-space corners of the hit triangle at the ray's time. An unblurred leaf takes
// them straight from the voxel, while a blurred one shifts each point by its velocity and then
// applies the blended transform. Returns false when the face or one of its points is missing.
bool MeshVoxelPrimitive::hitCorners(const RSRay& ray, DVector corners[3]) const {
  if (voxel == nullptr) return false;
  if (!motionBlurred) return VoxelTriangle(*voxel, mesh().getTransform(), ray.faceIndex, corners);
  const MeshChannel* faces = voxel->getChannel(FACE_TOPO_CHANNEL);
  const MeshChannel* verts = voxel->getChannel(VERT_GEOM_CHANNEL);
  const MeshChannel* velocities = voxel->getChannel(VERT_VELOCITY_CHANNEL);
  const FaceTopoData* f = faces && verts ? faces->element<FaceTopoData>(ray.faceIndex) : nullptr;
  if (f == nullptr) return false;
  const FrameData* frame = mesh().getFrameData();
  // ray.time is a fraction of the shutter interval. With the shutter open from -0.25 to 0.25, time
  // 0.5 gives 0 frames and leaves the points in place, and time 1 gives 0.25 frames.
  const float frames = frame ? frame->shutterOpen + ray.time * (frame->shutterClose - frame->shutterOpen) : 0.0f;
  const Transform at = hitTransform(ray);
  for (int k = 0; k < 3; ++k) {
    const Vector* p = verts->element<Vector>(f->v[k]);
    if (p == nullptr) return false;
    const Vector* velocity = velocities ? velocities->element<Vector>(f->v[k]) : nullptr;
    // The shift is added before the transform, so velocities count in object space.
    corners[k] = at.transformPoint(velocity ? *p + VelocityPerFrame(*velocity) * frames : *p);
  }
  return true;
}

Transform MeshVoxelPrimitive::hitTransform(const RSRay& ray) const {
  return motionBlurred ? mesh().transformAt(ray.time) : mesh().getTransform();
}

// The order of the corners decides which way the normal points. Without corners the result is the
// zero vector.
Vector MeshVoxelPrimitive::getGNormal(const RSRay& ray) {
  DVector c[3];
  if (!hitCorners(ray, c)) return Vector();
  return ((c[1] - c[0]).toVector() ^ (c[2] - c[0]).toVector()).Normalize();
}

// Weights the three corner normals by the barycentric coordinates of the hit. It falls back to the
// geometric normal when the voxel has no normals, an index finds nothing, or the normals cancel
// out.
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
  const Vector n = hitTransform(ray).transformNormal(sum).Normalize();
  return n == Vector() ? getGNormal(ray) : n;
}

// Finds the strand that holds a segment, with segments numbered through all strands in order. A
// strand of n points has n - 1 segments, and one with fewer than two points has none. For strands
// of 4 and 3 points, segment 4 lies past the first 3, so strand is 1, firstSegment 3 and segments
// 2. A negative or too large segment returns false.
bool HairVoxelPrimitive::strandOf(int segment, int& strand, int& firstSegment, int& segments) const {
  const MeshChannel* strands = voxel ? voxel->getChannel(HAIR_STRAND_CHANNEL) : nullptr;
  firstSegment = 0;
  for (strand = 0; strands && strand < strands->numElements && segment >= 0; ++strand) {
    const FaceTopoData* s = strands->element<FaceTopoData>(strand);
    segments = s && s->v[1] > 1 ? s->v[1] - 1 : 0;
    if (segment < firstSegment + segments) return true;
    firstSegment += segments;
  }
  return false;
}

int HairVoxelPrimitive::getHitFaceIndex(const RSRay& ray) const {
  int strand = 0, first = 0, segments = 0;
  return strandOf(ray.faceIndex, strand, first, segments) ? strand : -1;
}

int HairVoxelPrimitive::getHitExtraIndex(const RSRay& ray) const {
  int strand = 0, first = 0, segments = 0;
  return strandOf(ray.faceIndex, strand, first, segments) ? ray.faceIndex - first : -1;
}

float HairVoxelPrimitive::getHitParameter(const RSRay& ray) const {
  int strand = 0, first = 0, segments = 0;
  if (!strandOf(ray.faceIndex, strand, first, segments)) return 0.0f;
  // Position along the whole strand from 0 to 1: the second of 2 segments, hit halfway, gives (1 +
  // 0.5) / 2 = 0.75. segments is at least 1 here, because strandOf succeeds only inside a strand
  // that has some.
  return (static_cast<float>(ray.faceIndex - first) + ray.bary.y) / static_cast<float>(segments);
}

// A strand has no surface side of its own, so its normal points back along the ray.
Vector HairVoxelPrimitive::getGNormal(const RSRay& ray) { return (-ray.dir).Normalize(); }

// Height on the sphere along the transform's third axis: 0 at the bottom, 0.5 at the equator and 1
// at the top. The cast is needed because getGNormal is not const, though it changes nothing in the
// leaf.
float ParticleVoxelPrimitive::getHitParameter(const RSRay& ray) const {
  const Vector up = mesh().getTransform().m[2].Normalize();
  const Vector n = const_cast<ParticleVoxelPrimitive*>(this)->getGNormal(ray);
  return 0.5f * (1.0f + (n % up));
}

Vector ParticleVoxelPrimitive::getGNormal(const RSRay& ray) {
  const MeshChannel* centres = voxel ? voxel->getChannel(PARTICLE_POSITION_CHANNEL) : nullptr;
  const Vector* centre = centres ? centres->element<Vector>(ray.faceIndex) : nullptr;
  if (centre == nullptr) return (-ray.dir).Normalize();
  // The hit point and the centre are subtracted in double precision and narrowed afterwards, which
  // keeps a small particle far from the origin from losing its shape.
  const DVector hit = ray.p + DVector(ray.dir) * ray.t;
  return (hit - mesh().getTransform().transformPoint(*centre)).toVector().Normalize();
}

}  // namespace VUtils
