/*
 * Builds the list of distinct edges in one pass over the faces, using a temporary hash map from
 * vertex pair to edge index. An edge keeps the direction and face of its first occurrence.
 */
#include "host/adj_edge_list.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

AdjEdgeList::AdjEdgeList(const Mesh& mesh) : nverts(mesh.getNumVerts()) {
  const int faceCount = mesh.getNumFaces();
  const Face* faces = mesh.faces();
  // Edge index by its vertex pair, the smaller index in the high word.
  std::unordered_map<uint64_t, DWORD> edgeOfPair;
  edgeOfPair.reserve(static_cast<size_t>(faceCount) * 2);
  edges.reserve(static_cast<size_t>(faceCount) * 3 / 2 + 3);
  for (int face = 0; face < faceCount; ++face) {
    for (int corner = 0; corner < 3; ++corner) {
      const DWORD a = faces[face].v[corner], b = faces[face].v[(corner + 1) % 3];
      if (a == b) continue;
      const uint64_t key = (uint64_t{std::min(a, b)} << 32) | std::max(a, b);
      const auto [slot, added] = edgeOfPair.try_emplace(key, static_cast<DWORD>(edges.size()));
      if (added) {
        MEdge edge;
        edge.v[0] = a;
        edge.v[1] = b;
        edge.f[0] = static_cast<DWORD>(face);
        edges.push_back(edge);
      } else {
        MEdge& edge = edges[slot->second];
        // Only the first two different faces are recorded: a third face on the edge is dropped,
        // and a face meeting it twice is not its own neighbour.
        if (edge.f[1] == UNDEFINED && edge.f[0] != static_cast<DWORD>(face))
          edge.f[1] = static_cast<DWORD>(face);
      }
    }
  }
}
