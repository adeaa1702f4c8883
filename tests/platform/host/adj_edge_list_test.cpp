/*
 * Checks how AdjEdgeList turns a mesh's faces into one record per edge, with its two vertices and
 * the faces on either side. The tests build small meshes, from index triples or from the plane and
 * box builders, and read the resulting list. OpenEdges reduces a list to the edges with a single
 * face, which the border tests compare.
 */
#include "host/adj_edge_list.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/mesh_primitives.h"

namespace {

// Every inner vector needs at least three indices, each below vertCount; nothing here checks them.
Mesh Triangles(int vertCount, const std::vector<std::vector<DWORD>>& faces) {
  Mesh mesh;
  mesh.setNumVerts(vertCount);
  mesh.setNumFaces(static_cast<int>(faces.size()));
  for (size_t i = 0; i < faces.size(); ++i)
    mesh.faces()[i].setVerts(faces[i][0], faces[i][1], faces[i][2]);
  return mesh;
}

std::vector<std::pair<DWORD, DWORD>> OpenEdges(const AdjEdgeList& list) {
  std::vector<std::pair<DWORD, DWORD>> open;
  for (const MEdge& edge : list.edges)
    if (edge.IsOpen()) open.emplace_back(edge.v[0], edge.v[1]);
  return open;
}

TEST(AdjEdgeList, TwoTrianglesShareOneEdgeAndLeaveFourOpenInFaceOrder) {
  // Face 0 adds 0-1, 1-2 and 2-0. Face 1 adds 2-3 and 3-0, and its 0-2 joins the existing 2-0,
  // which makes five.
  const AdjEdgeList list(Triangles(4, {{0, 1, 2}, {2, 3, 0}}));
  EXPECT_EQ(list.nverts, 4);
  ASSERT_EQ(list.edges.size(), 5u);
  const MEdge& shared = list.edges[2];  // 2-0, reached third by face 0
  EXPECT_EQ(shared.v[0], 2u);
  EXPECT_EQ(shared.v[1], 0u);
  EXPECT_EQ(shared.f[0], 0u);
  EXPECT_EQ(shared.f[1], 1u);
  EXPECT_FALSE(shared.IsOpen());
  const std::vector<std::pair<DWORD, DWORD>> expected = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  EXPECT_EQ(OpenEdges(list), expected) << "open edges run the way their one face walks them";
  for (const MEdge& edge : list.edges)
    if (edge.IsOpen()) {
      EXPECT_EQ(edge.f[1], UNDEFINED);
      EXPECT_NE(edge.f[0], UNDEFINED);
    }
}

TEST(AdjEdgeList, OpenEdgesAreTheBorderOfASurface) {
  Mesh plane;
  BuildPlaneMesh(plane, 2, 2, 3, 2);
  EXPECT_EQ(OpenEdges(AdjEdgeList(plane)).size(), 10u) << "2 * (3 + 2) border edges";
  Mesh box;
  BuildBoxMesh(box, 1, 1, 1);
  const AdjEdgeList boxEdges(box);
  // Twelve triangles have 36 sides, and each edge joins two of them: 18.
  EXPECT_EQ(boxEdges.edges.size(), 18u);
  EXPECT_TRUE(OpenEdges(boxEdges).empty()) << "a closed surface has no border";
}

TEST(AdjEdgeList, DegenerateAndOverusedEdges) {
  // Face 0 repeats a corner: only its edge 0-1 exists, once. Edge 1-2 has three faces.
  const AdjEdgeList list(Triangles(5, {{0, 1, 0}, {1, 2, 3}, {2, 1, 4}, {1, 2, 0}}));
  ASSERT_FALSE(list.edges.empty());
  EXPECT_EQ(list.edges[0].v[0], 0u);
  EXPECT_EQ(list.edges[0].v[1], 1u);
  for (const MEdge& edge : list.edges) EXPECT_NE(edge.v[0], edge.v[1]);
  // Either direction counts as the edge 1-2, because face 2 walks it as 2-1. Face 3 is the third
  // user and leaves no trace in f.
  for (const MEdge& edge : list.edges)
    if ((edge.v[0] == 1 && edge.v[1] == 2) || (edge.v[0] == 2 && edge.v[1] == 1)) {
      EXPECT_EQ(edge.f[0], 1u);
      EXPECT_EQ(edge.f[1], 2u) << "the first two faces are kept";
    }
  EXPECT_TRUE(AdjEdgeList(Mesh()).edges.empty());
}

}  // namespace
