/*
 * Computes a normal for each face corner of the parent mesh, sharing one between corners that are
 * smoothed together. CheckNormals rebuilds everything: face normals first, then groups of corners
 * at each vertex, then the list of unit normals and the index of each corner into it.
 * GetNormalIndex reads that result, so CheckNormals has to run again after the mesh changes.
 */
#include "host/mesh_corner_normals.h"

#include <map>
#include <numeric>

#include "host/mesh.h"

namespace {

// Zero, infinite or NaN lengths give a zero vector instead of a division that spreads bad values.
Point3 UnitOrZero(const Point3& p) {
  const float length = p.Length();
  return length > 0.0f && std::isfinite(length) ? p / length : Point3(0, 0, 0);
}

// Union-find over the corners at one vertex.
int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
  return i;
}

}  // namespace

int MeshCornerNormals::GetNormalIndex(int face, int corner) const {
  if (face < 0 || face >= GetNumFaces() || corner < 0 || corner > 2) return -1;
  return corners[static_cast<size_t>(face) * 3 + static_cast<size_t>(corner)];
}

BOOL MeshCornerNormals::CheckNormals() {
  if (parent == nullptr) return FALSE;
  const Mesh& mesh = *parent;
  const int faceCount = mesh.getNumFaces();
  const int vertCount = mesh.getNumVerts();
  normals.clear();
  corners.assign(static_cast<size_t>(faceCount) * 3, -1);

  std::vector<Point3> faceNormals(static_cast<size_t>(faceCount));
  for (int f = 0; f < faceCount; ++f) {
    const Face& face = mesh.faces()[f];
    bool valid = true;
    for (DWORD v : face.v) valid = valid && v < static_cast<DWORD>(vertCount);
    // FaceNormal does not check its indices, so a face with an out-of-range vertex gets a zero
    // normal and adds nothing to a sum.
    faceNormals[static_cast<size_t>(f)] = valid ? mesh.FaceNormal(f) : Point3(0, 0, 0);
  }

  // The smoothed corners at each vertex, grouped by shared smoothing bits.
  std::vector<std::vector<int>> cornersAt(static_cast<size_t>(vertCount));
  for (int f = 0; f < faceCount; ++f) {
    const Face& face = mesh.faces()[f];
    if (face.smGroup == 0) continue;
    for (int k = 0; k < 3; ++k)
      if (face.v[k] < static_cast<DWORD>(vertCount)) cornersAt[face.v[k]].push_back(f * 3 + k);
  }
  std::vector<int> groupOf(corners.size(), -1);  // a representative corner of each smoothed corner
  std::map<int, Point3> sums;                    // by representative
  for (const std::vector<int>& at : cornersAt) {
    std::vector<int> link(at.size());
    std::iota(link.begin(), link.end(), 0);
    // Sharing is transitive: smoothing groups 1 and 2 have no common bit, but a third face at the
    // vertex with group 3 joins both, and all three corners get one normal.
    for (size_t i = 0; i < at.size(); ++i)
      for (size_t j = i + 1; j < at.size(); ++j)
        if (mesh.faces()[at[i] / 3].smGroup & mesh.faces()[at[j] / 3].smGroup)
          link[static_cast<size_t>(Root(link, static_cast<int>(j)))] = Root(link, static_cast<int>(i));
    for (size_t i = 0; i < at.size(); ++i) {
      const int representative = at[static_cast<size_t>(Root(link, static_cast<int>(i)))];
      groupOf[static_cast<size_t>(at[i])] = representative;
      // The face normals are not unit length but twice the face's area long, so larger faces weigh
      // more in the sum.
      sums[representative] += faceNormals[static_cast<size_t>(at[i] / 3)];
    }
  }

  std::map<int, int> indexOfGroup;
  for (int f = 0; f < faceCount; ++f) {
    const bool smoothed = mesh.faces()[f].smGroup != 0;
    int own = -1;
    for (int k = 0; k < 3; ++k) {
      const size_t corner = static_cast<size_t>(f) * 3 + static_cast<size_t>(k);
      if (smoothed && groupOf[corner] >= 0) {
        // GetNumNormals is read before the push, so it is the index the new normal will take.
        // Later corners of the same group find that index in the map.
        auto [found, added] = indexOfGroup.emplace(groupOf[corner], GetNumNormals());
        if (added) normals.push_back(UnitOrZero(sums[groupOf[corner]]));
        corners[corner] = found->second;
      } else {
        // Unsmoothed corners of a face share one flat normal, made on first need. A smoothed
        // face's corner with an invalid vertex also lands here.
        if (own < 0) {
          own = GetNumNormals();
          normals.push_back(UnitOrZero(faceNormals[static_cast<size_t>(f)]));
        }
        corners[corner] = own;
      }
    }
  }
  return TRUE;
}
