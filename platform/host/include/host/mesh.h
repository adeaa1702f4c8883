#pragma once
// Triangle meshes with 100 map channels.
//
// Storage is owned by the mesh (vectors); the raw-pointer accessors (`verts`, `faces`,
// `mapVerts`, `mapFaces`) stay valid until the next resize of that array.
#include <cstdint>
#include <vector>

#include "host/box3.h"
#include "host/large_blocks.h"
#include "host/mesh_corner_normals.h"
#include "host/point3.h"
#include "win/windows.h"

constexpr int MAX_MESHMAPS = 100;

using MtlID = uint16_t;
using UVVert = Point3;

// A face: three vertex indices, a smoothing group, and flags whose high 16 bits hold the
// material id. The low bits hold the edge visibility flags.
class Face {
 public:
  DWORD v[3] = {0, 0, 0};
  DWORD smGroup = 0;
  DWORD flags = 0;

  void setVerts(DWORD a, DWORD b, DWORD c) { v[0] = a; v[1] = b; v[2] = c; }
  DWORD getVert(int i) const { return v[i]; }
  MtlID getMatID() const { return static_cast<MtlID>(flags >> 16); }
  void setMatID(MtlID id) { flags = (flags & 0xFFFFu) | (static_cast<DWORD>(id) << 16); }
  void setSmGroup(DWORD group) { smGroup = group; }
};

constexpr DWORD EDGE_A = 1, EDGE_B = 2, EDGE_C = 4, EDGE_ALL = 7;

// A map face: three indices into the channel's map vertices.
class TVFace {
 public:
  DWORD t[3] = {0, 0, 0};
  void setTVerts(DWORD a, DWORD b, DWORD c) { t[0] = a; t[1] = b; t[2] = c; }
  DWORD getTVert(int i) const { return t[i]; }
};

// One map channel: map vertices and one map face per mesh face.
struct MeshMap {
  bool supported = false;
  HostArray<UVVert> tv;
  HostArray<TVFace> tf;
};

// A ray for IntersectRay: origin and direction.
struct Ray {
  Point3 p;
  Point3 dir;
};

// Channel masks of DeepCopy. The stand-in keeps four kinds of data; the other bits of a mask
// name parts of a mesh it does not keep and are ignored, so the full mask 0x23FF copies all.
//   TOPO_CHANNEL       faces (vertex indices, smoothing groups, flags with material ids)
//   GEOM_CHANNEL       vertex positions
//   TEXMAP_CHANNEL     map channels 1..99
//   VERTCOLOR_CHANNEL  map channel 0 (vertex colours)
using ChannelMask = DWORD;
constexpr ChannelMask TOPO_CHANNEL = 1 << 0;
constexpr ChannelMask GEOM_CHANNEL = 1 << 1;
constexpr ChannelMask TEXMAP_CHANNEL = 1 << 3;
constexpr ChannelMask VERTCOLOR_CHANNEL = 1 << 9;

class Mesh {
 public:
  Mesh();

  // Vertices and faces. Resizing keeps the leading entries (keep = TRUE) or clears them.
  BOOL setNumVerts(int count, BOOL keep = FALSE);
  BOOL setNumFaces(int count, BOOL keep = FALSE);
  int getNumVerts() const { return static_cast<int>(vertArray.size()); }
  int getNumFaces() const { return static_cast<int>(faceArray.size()); }
  Point3& getVert(int i) { return vertArray[i]; }
  const Point3& getVert(int i) const { return vertArray[i]; }
  void setVert(int i, const Point3& p) { vertArray[i] = p; }
  Point3* verts() { return vertArray.data(); }
  const Point3* verts() const { return vertArray.data(); }
  Face* faces() { return faceArray.data(); }
  const Face* faces() const { return faceArray.data(); }

  // Map channels 0..99. A supported channel always has one map face per mesh face; a newly
  // supported one starts with map faces (0, 0, 0) and no map vertices. A channel outside
  // 0..99 is never supported: queries answer 0 or null and setters do nothing.
  int getNumMaps() const { return numMaps; }
  void setNumMaps(int count, BOOL keep = TRUE);
  BOOL mapSupport(int channel) const;
  void setMapSupport(int channel, BOOL support = TRUE);
  int getNumMapVerts(int channel) const;
  void setNumMapVerts(int channel, int count, BOOL keep = FALSE);
  int getNumMapFaces(int channel) const;
  UVVert* mapVerts(int channel);
  const UVVert* mapVerts(int channel) const;
  TVFace* mapFaces(int channel);
  const TVFace* mapFaces(int channel) const;

  // Replaces the parts of this mesh that the mask selects with those of another mesh.
  void DeepCopy(const Mesh* from, ChannelMask mask);
  // Reverses the orientation of one face (corners 1 and 2 swap, in every map face too).
  void FlipNormal(int face);
  // The nearest hit of the ray with the mesh; see mesh.cpp for what counts as a hit. `at` is
  // the distance from the ray's origin, `normal` the unit normal of the face hit; the second
  // form also gives that face and the barycentric weights of its corners 0, 1, 2.
  BOOL IntersectRay(const Ray& ray, float& at, Point3& normal) const;
  BOOL IntersectRay(const Ray& ray, float& at, Point3& normal, DWORD& face, Point3& bary) const;

  // The box around every vertex, transformed by tm when one is given; empty without vertices.
  Box3 getBoundingBox(const Matrix3* tm = nullptr) const;
  // The geometric (unnormalised) normal of a face: (v1 - v0) ^ (v2 - v0).
  Point3 FaceNormal(int face) const;

  void Clear();

  // The mesh's specified normals: SpecifyNormals makes the mesh keep a set of per-corner
  // normals (empty until their CheckNormals builds them; see mesh_corner_normals.h);
  // GetSpecifiedNormals answers them, or null while the mesh specifies none.
  void SpecifyNormals() { normalsSpecified = true; }
  MeshCornerNormals* GetSpecifiedNormals() { return normalsSpecified ? &specifiedNormals : nullptr; }

 private:
  HostArray<Point3> vertArray;
  HostArray<Face> faceArray;
  MeshMap maps[MAX_MESHMAPS];
  int numMaps = 2;
  bool normalsSpecified = false;
  MeshCornerNormals specifiedNormals;
};
