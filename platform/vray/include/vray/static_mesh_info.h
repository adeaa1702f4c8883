#pragma once
// A node's object evaluated as a host triangle mesh at one time, with what the renderer's
// mesh channels need from it: points, previous points and smoothed normals.
//
// Decisions of this renderer:
// - The object is taken as a triangle mesh (host conversion at the time); an object that does
//   not convert leaves no mesh.
// - Previous points: an update with motionBlur 1, or with motionBlur 0 (as the connectors ask
//   for) while the frame being rendered has motion blur (FrameHasMotionBlur), takes the
//   object's points one frame earlier (t - GetTicksPerFrame()), or the points themselves when
//   the mesh then had another number of vertices; with a node, the earlier points are where
//   the node then held them, in the node's object space at t (so the node's own motion shows
//   as well as the object's). Otherwise the previous points are the points themselves.
// - Smoothed normals exist when some face has a smoothing group (and update was asked to
//   compute normals). A vertex's normal is the sum of the unnormalised normals of the
//   smoothing faces around it; a face without smoothing group gets a normal of its own. The
//   normals list holds the vertex normals, then the flat faces' normals; every face has three
//   indices into it.
// - The smoothing-flags value is 1 with smoothed normals, 0 without.
#include <vector>

#include "host/interval.h"
#include "vray/mesh_interface.h"

class INode;
class Object;
class Mesh;
class TriObject;

namespace VUtils {

class VRayCore;

class StaticMeshInfo {
 public:
  StaticMeshInfo() = default;
  StaticMeshInfo(const StaticMeshInfo&) = delete;
  StaticMeshInfo& operator=(const StaticMeshInfo&) = delete;
  ~StaticMeshInfo() { freeMem(); }

  void init() { freeMem(); }
  // Evaluates obj (the node's object) at t. motionBlur 0 takes no previous points, 1 those of
  // one frame earlier; with computeNormals 1 the smoothed normals are computed. False, with no
  // mesh, when the object does not convert to a triangle mesh.
  bool update(INode* node, Object* obj, TimeValue t, VRayCore* vray, int motionBlur, int computeNormals);
  void freeMem();

  const Mesh* getMesh() const { return mesh; }
  int getNumVerts() const;
  int getNumFaces() const;
  Vector getVert(int i) const;
  Vector getPrevVert(int i) const { return prevVerts.empty() ? getVert(i) : prevVerts[static_cast<size_t>(i)]; }
  bool hasSmoothedNormals() const { return !normalFaces.empty(); }
  int getSmoothFlags() const { return hasSmoothedNormals() ? 1 : 0; }
  const std::vector<Vector>& getNormals() const { return normals; }
  const std::vector<FaceTopoData>& getNormalFaces() const { return normalFaces; }

 private:
  void computeSmoothedNormals();
  // The points of the object one frame before t, when it has as many then.
  void takePreviousPoints(INode* node, Object* obj, TimeValue t);

  const Mesh* mesh = nullptr;
  TriObject* converted = nullptr;  // the conversion that holds mesh, when it is not obj itself
  Object* source = nullptr;
  std::vector<Vector> prevVerts;  // empty: the points themselves
  std::vector<Vector> normals;
  std::vector<FaceTopoData> normalFaces;
};

}  // namespace VUtils
