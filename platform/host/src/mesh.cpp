#include "host/mesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
bool ValidChannel(int channel) { return channel >= 0 && channel < MAX_MESHMAPS; }

struct Vec3d {
  double x, y, z;
};
Vec3d ToDouble(const Point3& p) { return {p.x, p.y, p.z}; }
Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d Cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

Mesh::Mesh() = default;

BOOL Mesh::setNumVerts(int count, BOOL keep) {
  if (count < 0) return FALSE;
  if (!keep) vertArray.clear();
  vertArray.resize(static_cast<size_t>(count));
  return TRUE;
}

BOOL Mesh::setNumFaces(int count, BOOL keep) {
  if (count < 0) return FALSE;
  if (!keep) faceArray.clear();
  faceArray.resize(static_cast<size_t>(count));
  for (auto& map : maps) {
    if (!map.supported) continue;
    if (!keep) map.tf.clear();
    map.tf.resize(static_cast<size_t>(count));
  }
  return TRUE;
}

void Mesh::setNumMaps(int count, BOOL keep) {
  if (count < 0) count = 0;
  if (count > MAX_MESHMAPS) count = MAX_MESHMAPS;
  for (int channel = count; channel < MAX_MESHMAPS; ++channel) maps[channel] = MeshMap();
  if (!keep)
    for (int channel = 0; channel < count; ++channel) maps[channel] = MeshMap();
  numMaps = count;
}

BOOL Mesh::mapSupport(int channel) const {
  return ValidChannel(channel) && channel < numMaps && maps[channel].supported;
}

void Mesh::setMapSupport(int channel, BOOL support) {
  if (!ValidChannel(channel)) return;
  if (support && channel >= numMaps) setNumMaps(channel + 1);
  MeshMap& map = maps[channel];
  if (support && !map.supported) map.tf.assign(faceArray.size(), TVFace());
  if (!support) map = MeshMap();
  map.supported = support != FALSE;
}

int Mesh::getNumMapVerts(int channel) const {
  return mapSupport(channel) ? static_cast<int>(maps[channel].tv.size()) : 0;
}

void Mesh::setNumMapVerts(int channel, int count, BOOL keep) {
  if (!mapSupport(channel) || count < 0) return;
  if (!keep) maps[channel].tv.clear();
  maps[channel].tv.resize(static_cast<size_t>(count));
}

int Mesh::getNumMapFaces(int channel) const {
  return mapSupport(channel) ? static_cast<int>(maps[channel].tf.size()) : 0;
}

UVVert* Mesh::mapVerts(int channel) {
  return mapSupport(channel) ? maps[channel].tv.data() : nullptr;
}
const UVVert* Mesh::mapVerts(int channel) const {
  return mapSupport(channel) ? maps[channel].tv.data() : nullptr;
}
TVFace* Mesh::mapFaces(int channel) {
  return mapSupport(channel) ? maps[channel].tf.data() : nullptr;
}
const TVFace* Mesh::mapFaces(int channel) const {
  return mapSupport(channel) ? maps[channel].tf.data() : nullptr;
}

void Mesh::DeepCopy(const Mesh* from, ChannelMask mask) {
  if (from == nullptr || from == this) return;
  if (mask & GEOM_CHANNEL) vertArray = from->vertArray;
  if (mask & TOPO_CHANNEL) faceArray = from->faceArray;
  if (mask & VERTCOLOR_CHANNEL) {
    maps[0] = from->maps[0];
    if (maps[0].supported) numMaps = std::max(numMaps, 1);
  }
  if (mask & TEXMAP_CHANNEL) {
    for (int channel = 1; channel < MAX_MESHMAPS; ++channel) maps[channel] = from->maps[channel];
    numMaps = std::max(from->numMaps, maps[0].supported ? 1 : 0);
  }
  // Whatever was copied, a supported channel keeps one map face per mesh face.
  for (auto& map : maps)
    if (map.supported) map.tf.resize(faceArray.size());
}

// Flipping keeps corner 0 and swaps corners 1 and 2, in the face and in every map face, so
// the face and its map faces still pair corner by corner. The edge visibility flags follow
// their edges: edge A (0-1) and edge C (2-0) trade places, edge B (1-2) stays.
void Mesh::FlipNormal(int face) {
  if (face < 0 || face >= getNumFaces()) return;
  Face& f = faceArray[face];
  std::swap(f.v[1], f.v[2]);
  const DWORD edgeA = f.flags & EDGE_A, edgeC = f.flags & EDGE_C;
  f.flags = (f.flags & ~(EDGE_A | EDGE_C)) | (edgeA ? EDGE_C : 0) | (edgeC ? EDGE_A : 0);
  for (auto& map : maps)
    if (map.supported) std::swap(map.tf[face].t[1], map.tf[face].t[2]);
}

BOOL Mesh::IntersectRay(const Ray& ray, float& at, Point3& normal) const {
  DWORD face;
  Point3 bary;
  return IntersectRay(ray, at, normal, face, bary);
}

// What counts as a hit: the ray is the half line from ray.p along ray.dir (any length but
// zero; the distance is measured in world units, not in direction lengths). Every face is
// two-sided. A hit lies at a distance greater than 0, inside its face or on its border; the
// nearest hit wins, the lower face index on a tie. Faces without area, faces with a vertex
// index out of range and faces the ray runs parallel to are never hit. The normal is the
// hit face's own unit geometric normal, whichever side the ray came from.
// The test is Moller-Trumbore's, in double precision.
BOOL Mesh::IntersectRay(const Ray& ray, float& at, Point3& normal, DWORD& face,
                        Point3& bary) const {
  const Vec3d origin = ToDouble(ray.p);
  Vec3d dir = ToDouble(ray.dir);
  const double dirLength = std::sqrt(Dot(dir, dir));
  if (!(dirLength > 0.0) || !std::isfinite(dirLength)) return FALSE;
  dir = {dir.x / dirLength, dir.y / dirLength, dir.z / dirLength};

  const DWORD vertCount = static_cast<DWORD>(vertArray.size());
  double nearest = HUGE_VAL;
  int hitFace = -1;
  double hitU = 0.0, hitV = 0.0;
  for (int i = 0; i < getNumFaces(); ++i) {
    const Face& f = faceArray[i];
    if (f.v[0] >= vertCount || f.v[1] >= vertCount || f.v[2] >= vertCount) continue;
    const Vec3d v0 = ToDouble(vertArray[f.v[0]]);
    const Vec3d edge1 = ToDouble(vertArray[f.v[1]]) - v0;
    const Vec3d edge2 = ToDouble(vertArray[f.v[2]]) - v0;
    const Vec3d pvec = Cross(dir, edge2);
    const double det = Dot(edge1, pvec);
    // det is the face normal's component along the ray; a relative bound rejects faces the
    // ray grazes in their own plane and faces without area.
    const Vec3d faceNormal = Cross(edge1, edge2);
    if (!(std::fabs(det) > 1e-9 * std::sqrt(Dot(faceNormal, faceNormal)))) continue;
    const double inverse = 1.0 / det;
    const Vec3d tvec = origin - v0;
    const double u = Dot(tvec, pvec) * inverse;
    if (!(u >= 0.0 && u <= 1.0)) continue;
    const Vec3d qvec = Cross(tvec, edge1);
    const double v = Dot(dir, qvec) * inverse;
    if (!(v >= 0.0 && u + v <= 1.0)) continue;
    const double t = Dot(edge2, qvec) * inverse;
    if (!(t > 0.0 && t < nearest)) continue;
    nearest = t;
    hitFace = i;
    hitU = u;
    hitV = v;
  }
  if (hitFace < 0) return FALSE;
  at = static_cast<float>(nearest);
  normal = FaceNormal(hitFace).Normalize();
  face = static_cast<DWORD>(hitFace);
  bary = Point3(static_cast<float>(1.0 - hitU - hitV), static_cast<float>(hitU),
                static_cast<float>(hitV));
  return TRUE;
}

Box3 Mesh::getBoundingBox(const Matrix3* tm) const {
  Box3 box;
  for (const Point3& p : vertArray) box += tm ? p * *tm : p;
  return box;
}

Point3 Mesh::FaceNormal(int face) const {
  const Face& f = faceArray[face];
  const Point3& a = vertArray[f.v[0]];
  return (vertArray[f.v[1]] - a) ^ (vertArray[f.v[2]] - a);
}

void Mesh::Clear() {
  vertArray.clear();
  faceArray.clear();
  setNumMaps(2, FALSE);
}
