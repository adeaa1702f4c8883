#pragma once
// The scene of a frame on Embree: each mesh that the frame's instances share becomes one
// bottom-level scene, and every instance an instance of it in the frame's top-level scene, so
// the memory of a frame grows with its distinct meshes and only a little with its instances.
//
// Embree takes rays whose origin and direction lie within about 1.8e18 in every coordinate,
// in world space and in the space of every instance a ray enters (it stops the program on any
// other). So: an instance whose transform would carry the frame's rays beyond that range (a
// mesh scaled down to nearly nothing or flattened, or far from rays that start far away) gets
// a scene of its own with its vertices in world space; and a ray outside the range that every
// instance keeps is not traced (it hits nothing). The frame's rays start at the camera
// (setRayOriginReach) and on the frame's geometry (shadow rays).
//
// Motion: a mesh may move its vertices and an instance its transform over the frame's shutter;
// each then holds two keys, at ray time 0 (the shutter opens) and 1 (it closes), and a ray at
// time tau sees the linear blend of the keys. A moving instance keeps the range of rays that
// both of its transforms allow; one that would carry the frame's rays beyond it is not traced.
// Strands of round segments (hair) and spheres (particles) are meshes of their own kind: a hit
// names the segment or the sphere as its face, and u is the position along the segment.
//
// Use: addMesh for each distinct mesh, addInstance for each placement of one, commit, then
// trace from any number of threads; clear before the next frame. The vertex and face arrays
// of a mesh must stay until commit has returned, and the transform of an instance until the
// scene is cleared (the scene keeps a pointer to it, not a copy: frames of a million
// instances would otherwise hold every transform twice).
#include <embree3/rtcore.h>

#include <cstdint>
#include <string>
#include <vector>

#include "trace/ray.h"

namespace trace {

class EmbreeScene {
 public:
  EmbreeScene();
  EmbreeScene(const EmbreeScene&) = delete;
  EmbreeScene& operator=(const EmbreeScene&) = delete;
  ~EmbreeScene();

  // The largest coordinate of a ray's origin or direction that Embree takes, less a margin.
  static constexpr double kLargestRayCoordinate = 1.8e18;

  // The largest coordinate of the origins of the frame's camera rays (0 before it is told).
  void setRayOriginReach(double reach) { rayOriginReach = reach; }

  // A mesh of triangles (three vertex indices each); its index for addInstance. A face with a
  // corner outside the vertices stays in place (face numbers are kept) as a point that
  // nothing hits. A mesh without vertices or faces takes an index but holds nothing.
  int addMesh(const Vector* vertices, int vertexCount, const int32_t* corners, int faceCount);
  // A mesh whose vertices move from `vertices` (time 0) to `endVertices` (time 1).
  int addMovingMesh(const Vector* vertices, const Vector* endVertices, int vertexCount, const int32_t* corners,
                    int faceCount);
  // Round segments between points: segment k runs from point starts[k] to point starts[k] + 1,
  // with the radius of each point. Starts outside the points leave the segment out of reach.
  int addCurves(const Vector* points, const float* radii, int pointCount, const int32_t* starts, int segmentCount);
  // Spheres of the given centres and radii.
  int addSpheres(const Vector* centres, const float* radii, int count);
  // Room for that many instances, for a caller that knows them in advance.
  void reserveInstances(int count) { instances.reserve(static_cast<size_t>(count > 0 ? count : 0)); }
  // An instance of a mesh under *tm (kept until clear); its index, which hits report.
  int addInstance(int mesh, const Transform* tm);
  // An instance that moves from *tm (time 0) to *endTm (time 1); both kept until clear.
  int addMovingInstance(int mesh, const Transform* tm, const Transform* endTm);
  const Transform& instanceTransform(int instance) const { return *instances[static_cast<size_t>(instance)].tm; }

  // Builds the frame's scene; false with the reason when it cannot be built (then nothing is hit).
  bool commit(std::string& error);
  // Forgets every mesh and instance.
  void clear();

  int instanceCount() const { return static_cast<int>(instances.size()); }
  int meshCount() const { return static_cast<int>(meshes.size()); }
  // Instances of the frame whose vertices went into a scene of their own (see above).
  int worldSpaceInstanceCount() const { return static_cast<int>(worldSpaceScenes.size()); }
  // Whether the ray lies within the range that the frame's scene keeps valid for Embree.
  bool traceable(const Ray& ray) const;

  // The nearest hit; false when nothing is hit.
  bool intersect(const Ray& ray, Hit& hit) const;
  // The nearest hits of up to kPacketSize rays.
  void intersect(const Ray* rays, int count, Hit* hits) const;
  // Whether anything lies on the ray between tmin and tmax.
  bool occluded(const Ray& ray) const;

 private:
  struct Mesh {
    const Vector* vertices;
    int vertexCount;
    const int32_t* corners;
    int faceCount;
    RTCScene scene;
    bool moving = false;  // a moving mesh, or one of segments or spheres: never in world space
  };
  struct Instance {
    const Transform* tm;
    int mesh;
    const Transform* endTm = nullptr;  // the transform at time 1 of a moving instance
  };
  // A scene of one committed geometry.
  RTCScene SceneOf(RTCGeometry geometry);
  // Adds a mesh that holds its scene already.
  int AddBuilt(RTCScene meshScene);
  // A scene of the mesh's triangles with the vertices moved by tm (null tm: as they are).
  RTCScene NewMeshScene(const Mesh& mesh, const Transform* tm);
  // An instance of a mesh scene under the transform; null without a scene.
  RTCGeometry NewInstance(const Transform& tm, RTCScene meshScene) const;
  RTCGeometry NewMovingInstance(const Transform& tm, const Transform& endTm, RTCScene meshScene) const;
  // The scene of the instance's mesh; null when it has none.
  RTCScene SharedScene(int instance) const;
  void AddInstances();
  void ReleaseScenes();

  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
  std::vector<Mesh> meshes;
  std::vector<Instance> instances;
  std::vector<RTCScene> worldSpaceScenes;
  double rayOriginReach = 0.0;
  // The range within which rays are traced, for origins and for directions.
  double originLimit = kLargestRayCoordinate, directionLimit = kLargestRayCoordinate;
};

}  // namespace trace
