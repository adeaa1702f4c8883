#pragma once
// The edges of a triangle mesh with the faces on each side.
#include <vector>

#include "host/mesh.h"
#include "win/windows.h"

// Marks a face slot of an edge that no face fills.
constexpr DWORD UNDEFINED = 0xFFFFFFFF;

// One edge: its two vertices and the faces that use it. v[0] -> v[1] runs the way the edge's
// first face f[0] walks it. An open edge (used by one face only) has f[1] == UNDEFINED.
struct MEdge {
  DWORD v[2] = {UNDEFINED, UNDEFINED};
  DWORD f[2] = {UNDEFINED, UNDEFINED};

  bool IsOpen() const { return f[0] == UNDEFINED || f[1] == UNDEFINED; }
};

// Every edge of a mesh once, in the order the faces first reach them: faces in index order,
// each face's edges v0-v1, v1-v2, v2-v0. An edge joins two different vertices: a face corner
// repeated in a degenerate face makes no edge. An edge of more than two faces keeps its first
// two, so only an edge with a single face counts as open.
class AdjEdgeList {
 public:
  explicit AdjEdgeList(const Mesh& mesh);

  int nverts = 0;
  std::vector<MEdge> edges;
};
