#pragma once
// The ray server: the primitives of a frame and the rays traced against them.
//
// Decisions of this renderer:
// - Top-level primitives (inserted without owner) are expanded once, after every render
//   instance has compiled its geometry and before any ray is traced, on the frame's thread
//   with thread index 0; the children an expansion inserts are expanded at once, down to the
//   mesh voxel leaves. After the frame is traced every top-level primitive is collapsed, again
//   with thread index 0, and the frame's primitives are forgotten.
// - Removing a primitive collapses it when it is expandable; the leaves of a frame leave the
//   ray server together when the frame's primitives are forgotten.
// - A hit reports the leaf primitive, its face, the distance and the barycentric weights of
//   the face's corners 0, 1 and 2. Faces are hit from both sides.
#include <cstdint>
#include <limits>

#include "vray/primitives.h"

namespace VUtils {

struct RSRay {
  DVector p;   // origin
  Vector dir;  // direction (need not be unit length; distances are in its units)
  float tmin = 0.0f;
  float tmax = std::numeric_limits<float>::infinity();
  float time = 0.0f;  // within the frame's motion interval (always 0 here)

  // The hit, filled by the ray server.
  GenericPrimitive* primitive = nullptr;  // the leaf hit, null when nothing was hit
  int faceIndex = -1;
  Vector bary;
  double t = 0.0;
  int extra = 0;  // a word the leaf may give its hits (0 for mesh voxels)
};

// What the renderer knows of a hit once the top-level primitive has filled it in.
struct IntersectionData {
  GenericPrimitive* primitive = nullptr;
  Shadeable* sb = nullptr;
  ShadeInstance* si = nullptr;
  ShadeData* sd = nullptr;
  void* volume = nullptr;
  const void* extra = nullptr;
  int hitExtra = 0;
  double wpointCoeff = 0.0;  // distance along the ray
  DVector wpoint;            // hit point
  Vector gNormal, normal;    // geometric and smoothed normal
  int faceIndex = -1;
  Vector bary;
  DVector faceBase;  // the hit triangle: corner 0 and the edges to corners 1 and 2
  Vector faceEdge0, faceEdge1;
  int voxelIndex = 0;
};

constexpr int RAY_PACKET_SIZE = 8;

struct RSRayPacket {
  int count = 0;
  RSRay rays[RAY_PACKET_SIZE];
  IntersectionData isData[RAY_PACKET_SIZE];
};

class RayServer {
 public:
  virtual ~RayServer() = default;

  // The index the next top-level primitive takes.
  virtual int getCurrentIndex() = 0;
  virtual void insertPrimitive(int threadIndex, GenericPrimitive* prim, GenericPrimitive* owner, int ownerIndex) = 0;
  virtual void removePrimitive(int threadIndex, GenericPrimitive* prim) = 0;

  // Tracing, while the frame is traced. The nearest hit, its intersection data filled by the
  // hit's top-level primitive; false when nothing is hit.
  virtual bool findIntersection(RSRay& ray, IntersectionData& isData) = 0;
  // The same for every ray of a packet (rays that hit nothing keep a null primitive).
  virtual void findIntersections(RSRayPacket& packet) = 0;
  // Whether anything lies on the ray between tmin and tmax.
  virtual bool isOccluded(const RSRay& ray) = 0;
};

// The top-level primitive above a primitive (the primitive itself when it has no owner).
GenericPrimitive* TopLevelPrimitive(GenericPrimitive* prim);

}  // namespace VUtils
