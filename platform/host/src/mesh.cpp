#include "host/mesh.h"

namespace {
bool ValidChannel(int channel) { return channel >= 0 && channel < MAX_MESHMAPS; }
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
  for (auto& map : maps)
    if (map.supported) map.tf.resize(static_cast<size_t>(count));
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

UVVert* Mesh::mapVerts(int channel) { return mapSupport(channel) ? maps[channel].tv.data() : nullptr; }
const UVVert* Mesh::mapVerts(int channel) const {
  return mapSupport(channel) ? maps[channel].tv.data() : nullptr;
}
TVFace* Mesh::mapFaces(int channel) { return mapSupport(channel) ? maps[channel].tf.data() : nullptr; }
const TVFace* Mesh::mapFaces(int channel) const {
  return mapSupport(channel) ? maps[channel].tf.data() : nullptr;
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
