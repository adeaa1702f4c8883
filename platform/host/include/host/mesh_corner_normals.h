#pragma once
// The normals a mesh specifies for its face corners: a list of normals and, for every corner
// of every face, the index of its normal.
//
// Decision of this host on how CheckNormals builds them from the parent mesh's smoothing
// groups (it always rebuilds them from the parent's current faces):
// - a face without a smoothing group (0) gets one normal of its own, its unit face normal,
//   for its three corners;
// - at each vertex, the faces with a smoothing group that share a group bit with one another
//   (directly, or through other faces at that vertex) share one normal there: the unit sum of
//   their geometric face normals (so larger faces weigh more);
// - a normal whose sum has no length (degenerate faces) is (0, 0, 0);
// - normals are numbered in the order they are first used, face by face, corner 0, 1, 2.
// A corner whose vertex index is outside the mesh counts as a degenerate face's.
#include <vector>

#include "host/point3.h"
#include "win/windows.h"

class Mesh;

class MeshCornerNormals {
 public:
  MeshCornerNormals() = default;
  // A copy keeps the normals but has no parent (it belongs to another mesh).
  MeshCornerNormals(const MeshCornerNormals& other) : normals(other.normals), corners(other.corners) {}
  MeshCornerNormals& operator=(const MeshCornerNormals& other) {
    normals = other.normals;
    corners = other.corners;
    return *this;
  }

  // The mesh whose faces the normals are built for.
  void SetParent(Mesh* mesh) { parent = mesh; }
  Mesh* GetParent() const { return parent; }
  // Builds the normals from the parent's faces (see above); FALSE without a parent.
  BOOL CheckNormals();

  int GetNumNormals() const { return static_cast<int>(normals.size()); }
  // The normal at index i; i must be in 0 .. GetNumNormals() - 1.
  Point3& Normal(int i) { return normals[static_cast<size_t>(i)]; }
  const Point3& Normal(int i) const { return normals[static_cast<size_t>(i)]; }
  int GetNumFaces() const { return static_cast<int>(corners.size() / 3); }
  // The normal index of a face's corner (0, 1, 2); -1 for a face or corner the normals were
  // not built for.
  int GetNormalIndex(int face, int corner) const;

 private:
  Mesh* parent = nullptr;
  std::vector<Point3> normals;
  std::vector<int> corners;  // three per face
};
