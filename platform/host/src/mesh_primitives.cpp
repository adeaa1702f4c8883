/*
 * Fills a Mesh with a plane, box, sphere or cone, replacing what it held. The builders take
 * absolute sizes, clamp segment counts where they have them, and clear the mesh. They then size
 * its arrays before writing vertices and faces by index, so the counts worked out up front must
 * match what the loops write. The plane and the cone also fill map channel 1; the box and the
 * sphere leave it without support. Faces wind counter-clockwise seen from outside, or from +Z for
 * the plane.
 */
#include "host/mesh_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Replaces all the face's flags, not just the edge bits. The index is unchecked, so setNumFaces
// must have made room.
void SetFace(Mesh& mesh, int face, DWORD a, DWORD b, DWORD c, DWORD edges) {
  Face& f = mesh.faces()[face];
  f.setVerts(a, b, c);
  f.flags = edges;
}

// mapFaces returns null for an unsupported channel, so map support has to be on before this is
// called.
void SetMapFace(Mesh& mesh, int channel, int face, DWORD a, DWORD b, DWORD c) {
  mesh.mapFaces(channel)[face].setTVerts(a, b, c);
}

}  // namespace

// Width runs along X and length along Y, centred on the origin at z = 0. Both segment counts are
// held to 1 to 1000.
void BuildPlaneMesh(Mesh& mesh, float length, float width, int lengthSegs, int widthSegs) {
  length = std::fabs(length);
  width = std::fabs(width);
  const int rows = std::clamp(lengthSegs, 1, 1000), columns = std::clamp(widthSegs, 1, 1000);
  const int perRow = columns + 1;
  mesh.Clear();
  mesh.setNumVerts(perRow * (rows + 1));
  mesh.setNumFaces(2 * rows * columns);
  // Support comes before setNumMapVerts, which does nothing on an unsupported channel. Map
  // vertices match mesh vertices one to one, so both kinds of face can use the same indices.
  mesh.setMapSupport(1);
  mesh.setNumMapVerts(1, mesh.getNumVerts());
  for (int row = 0; row <= rows; ++row) {
    for (int column = 0; column <= columns; ++column) {
      const float u = static_cast<float>(column) / columns, v = static_cast<float>(row) / rows;
      mesh.setVert(row * perRow + column, Point3((u - 0.5f) * width, (v - 0.5f) * length, 0.0f));
      mesh.mapVerts(1)[row * perRow + column] = UVVert(u, v, 0.0f);
    }
  }
  int face = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // With 2 columns perRow is 3, so the first quad has a = 0, b = 1, d = 3, c = 4 and gives the
      // triangles 0 1 4 and 4 3 0.
      const DWORD a = row * perRow + column, b = a + 1, d = a + perRow, c = d + 1;
      // Two triangles per quad, the diagonal a-c hidden.
      for (const auto& corners : {std::array<DWORD, 3>{a, b, c}, std::array<DWORD, 3>{c, d, a}}) {
        SetFace(mesh, face, corners[0], corners[1], corners[2], EDGE_A | EDGE_B);
        SetMapFace(mesh, 1, face, corners[0], corners[1], corners[2]);
        ++face;
      }
    }
  }
}

// The base lies at z = 0 and the box rises from there, even for a negative height; X and Y are
// centred.
void BuildBoxMesh(Mesh& mesh, float length, float width, float height) {
  const float x = std::fabs(width) * 0.5f, y = std::fabs(length) * 0.5f, z = std::fabs(height);
  mesh.Clear();
  mesh.setNumVerts(8);
  // Vertex i is the box corner i: bit 0 = max x, bit 1 = max y, bit 2 = max z.
  for (int i = 0; i < 8; ++i)
    mesh.setVert(i, Point3(i & 1 ? x : -x, i & 2 ? y : -y, i & 4 ? z : 0.0f));
  // Each side as a quad a b c d, counter-clockwise seen from outside.
  static constexpr DWORD sides[6][4] = {
      {0, 2, 3, 1},  // bottom, -Z
      {4, 5, 7, 6},  // top, +Z
      {0, 1, 5, 4},  // front, -Y
      {3, 2, 6, 7},  // back, +Y
      {2, 0, 4, 6},  // left, -X
      {1, 3, 7, 5},  // right, +X
  };
  mesh.setNumFaces(12);
  for (int side = 0; side < 6; ++side) {
    const DWORD* q = sides[side];
    // Both triangles run along the diagonal q[2]-q[0] as their third edge, which stays hidden
    // because EDGE_C is not set. The top side gives 4 5 7 and 7 6 4.
    SetFace(mesh, 2 * side, q[0], q[1], q[2], EDGE_A | EDGE_B);
    SetFace(mesh, 2 * side + 1, q[2], q[3], q[0], EDGE_A | EDGE_B);
  }
}

void BuildSphereMesh(Mesh& mesh, float radius, int segments) {
  radius = std::fabs(radius);
  // At least 4 segments make `rings` at least 2, so there is a ring between the poles for both
  // fans to use. An odd count rounds down: 5 segments give 2.
  const int around = std::clamp(segments, 4, 200), rings = around / 2;
  mesh.Clear();
  // The north pole, rings - 1 rings of `around` vertices from north to south, the south pole.
  const int southPole = 1 + (rings - 1) * around;
  mesh.setNumVerts(southPole + 1);
  mesh.setVert(0, Point3(0.0f, 0.0f, radius));
  mesh.setVert(southPole, Point3(0.0f, 0.0f, -radius));
  for (int ring = 1; ring < rings; ++ring) {
    const float polar = std::numbers::pi_v<float> * ring / rings;
    for (int j = 0; j < around; ++j) {
      const float azimuth = kTwoPi * j / around;
      mesh.setVert(1 + (ring - 1) * around + j,
                   Point3(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                          std::cos(polar)) *
                       radius);
    }
  }
  // The modulo closes the ring: j + 1 in the last column leads back to the ring's first vertex.
  auto ringVertex = [&](int ring, int j) { return DWORD(1 + (ring - 1) * around + j % around); };
  // Each column has one triangle at either pole and two for each of the rings - 2 bands between.
  // With 8 segments that is 2 * 8 * 3 = 48 faces on 26 vertices.
  mesh.setNumFaces(2 * around * (rings - 1));
  int face = 0;
  for (int j = 0; j < around; ++j) {
    // Pole triangles have no diagonal to hide, so all their edges are visible.
    SetFace(mesh, face++, 0, ringVertex(1, j), ringVertex(1, j + 1), EDGE_ALL);
    for (int ring = 1; ring + 1 < rings; ++ring) {
      const DWORD a = ringVertex(ring, j), b = ringVertex(ring + 1, j),
                  c = ringVertex(ring + 1, j + 1), d = ringVertex(ring, j + 1);
      SetFace(mesh, face++, a, b, c, EDGE_A | EDGE_B);
      SetFace(mesh, face++, c, d, a, EDGE_A | EDGE_B);
    }
    SetFace(mesh, face++, ringVertex(rings - 1, j), DWORD(southPole), ringVertex(rings - 1, j + 1),
            EDGE_ALL);
  }
}

// The base sits at z = 0; equal radii give a cylinder. A cap is built just for an end whose radius
// is above 0.
void BuildConeMesh(Mesh& mesh, float radius1, float radius2, float height, int sides,
                   int heightSegs) {
  radius1 = std::fabs(radius1);
  radius2 = std::fabs(radius2);
  height = std::fabs(height);
  const int around = std::clamp(sides, 3, 200), levels = std::clamp(heightSegs, 1, 200);
  mesh.Clear();

  // Side rings from the bottom (level 0) to the top; a ring of radius 0 is one vertex (an
  // apex), and the side triangles that would collapse onto it are left out.
  std::vector<int> ringStart(levels + 1);
  // Radii are kept per level because the vertex count, the vertex positions, the face count and
  // the face loop must all agree on which rings are a single vertex.
  std::vector<float> ringRadius(levels + 1);
  int vertCount = 0;
  for (int level = 0; level <= levels; ++level) {
    ringRadius[level] = radius1 + (radius2 - radius1) * level / levels;
    ringStart[level] = vertCount;
    vertCount += ringRadius[level] > 0.0f ? around : 1;
  }
  const bool bottomCap = radius1 > 0.0f, topCap = radius2 > 0.0f;
  // Cap centres follow the side rings. With 3 sides, 1 height segment, radius1 10 and radius2 0,
  // the rings start at 0 and 3, the bottom centre is 4 and the mesh has 5 vertices.
  const int bottomCentre = vertCount, topCentre = vertCount + (bottomCap ? 1 : 0);
  vertCount += (bottomCap ? 1 : 0) + (topCap ? 1 : 0);
  mesh.setNumVerts(vertCount);
  for (int level = 0; level <= levels; ++level) {
    const float z = height * level / levels;
    if (ringRadius[level] <= 0.0f) {
      mesh.setVert(ringStart[level], Point3(0.0f, 0.0f, z));
      continue;
    }
    for (int j = 0; j < around; ++j) {
      const float azimuth = kTwoPi * j / around;
      mesh.setVert(ringStart[level] + j, Point3(std::cos(azimuth) * ringRadius[level],
                                                std::sin(azimuth) * ringRadius[level], z));
    }
  }
  if (bottomCap) mesh.setVert(bottomCentre, Point3(0.0f, 0.0f, 0.0f));
  if (topCap) mesh.setVert(topCentre, Point3(0.0f, 0.0f, height));
  // Any j at an apex maps to its one vertex; on a full ring j wraps around.
  auto sideVertex = [&](int level, int j) {
    return DWORD(ringStart[level] + (ringRadius[level] > 0.0f ? j % around : 0));
  };

  // Map vertices: the side grid with the seam column repeated, then per cap its ring and centre.
  const int sideColumns = around + 1;
  // The grid keeps a full row even for an apex, so each column has its own u there. In the 3-sided
  // example the grid takes 4 * 2 = 8 map vertices and the bottom cap 4 more, 12 in all.
  const int bottomMap = sideColumns * (levels + 1),
            topMap = bottomMap + (bottomCap ? around + 1 : 0);
  const int mapVertCount = topMap + (topCap ? around + 1 : 0);
  auto sideMap = [&](int level, int j) { return DWORD(level * sideColumns + j); };

  // Counts with the same radius tests as the face loop below: a triangle exists if the ring
  // holding its horizontal edge has a radius above 0. The example has 3 side faces and 3 cap
  // faces. Changing one place without the other would leave unset faces or write past the end.
  int faceCount = 0;
  for (int level = 0; level < levels; ++level)
    faceCount += around * ((ringRadius[level] > 0.0f) + (ringRadius[level + 1] > 0.0f));
  faceCount += around * ((bottomCap ? 1 : 0) + (topCap ? 1 : 0));
  mesh.setNumFaces(faceCount);
  mesh.setMapSupport(1);
  mesh.setNumMapVerts(1, mapVertCount);
  UVVert* uv = mesh.mapVerts(1);
  for (int level = 0; level <= levels; ++level)
    for (int j = 0; j <= around; ++j)
      uv[sideMap(level, j)] =
          UVVert(static_cast<float>(j) / around, static_cast<float>(level) / levels, 0.0f);
  // Maps the cap to a circle of radius 0.5 about (0.5, 0.5). Both caps use the same area of the
  // map, each with its own map vertices.
  auto capMap = [&](int start, int centreIndex) {
    for (int j = 0; j < around; ++j) {
      const float azimuth = kTwoPi * j / around;
      uv[start + j] =
          UVVert(std::cos(azimuth) * 0.5f + 0.5f, std::sin(azimuth) * 0.5f + 0.5f, 0.0f);
    }
    uv[centreIndex] = UVVert(0.5f, 0.5f, 0.0f);
  };
  if (bottomCap) capMap(bottomMap, bottomMap + around);
  if (topCap) capMap(topMap, topMap + around);

  // addFace advances this index, so a mesh face and its map face share one position.
  int face = 0;
  auto addFace = [&](DWORD a, DWORD b, DWORD c, DWORD ta, DWORD tb, DWORD tc, DWORD edges) {
    SetFace(mesh, face, a, b, c, edges);
    SetMapFace(mesh, 1, face, ta, tb, tc);
    ++face;
  };
  for (int level = 0; level < levels; ++level) {
    for (int j = 0; j < around; ++j) {
      // The quad lower j, lower j+1, upper j+1, upper j, split along lower j - upper j+1.
      if (ringRadius[level] > 0.0f)
        addFace(sideVertex(level, j), sideVertex(level, j + 1), sideVertex(level + 1, j + 1),
                sideMap(level, j), sideMap(level, j + 1), sideMap(level + 1, j + 1),
                EDGE_A | EDGE_B);
      if (ringRadius[level + 1] > 0.0f)
        addFace(sideVertex(level + 1, j + 1), sideVertex(level + 1, j), sideVertex(level, j),
                sideMap(level + 1, j + 1), sideMap(level + 1, j), sideMap(level, j),
                EDGE_A | EDGE_B);
    }
  }
  for (int j = 0; j < around; ++j) {
    // The cap's map ring has no seam column, so its last triangle wraps back to the first map
    // vertex.
    const DWORD next = (j + 1) % around;
    // The bottom lists j + 1 before j so that it faces down; the top uses the opposite order to
    // face up. EDGE_B shows the rim and hides the spokes to the centre.
    if (bottomCap)
      addFace(DWORD(bottomCentre), sideVertex(0, j + 1), sideVertex(0, j),
              DWORD(bottomMap + around), DWORD(bottomMap + next), DWORD(bottomMap + j), EDGE_B);
    if (topCap)
      addFace(DWORD(topCentre), sideVertex(levels, j), sideVertex(levels, j + 1),
              DWORD(topMap + around), DWORD(topMap + j), DWORD(topMap + next), EDGE_B);
  }
}
