#pragma once
// One face of the distribution mesh as the regular pattern sees it: its triangle in the
// pattern's map channel, and the tests that place UV points and rectangles against it.
#include <cstdint>

#include "host/matrix3.h"
#include "host/mesh.h"
#include "host/point3.h"

namespace verrandor {

// A 2D affine map: rows X and Y and a translation. Points are row vectors, like Matrix3's.
struct Matrix2 {
  Point2 rows[3] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};

  Point2 Transform(const Point2& p) const { return rows[0] * p.x + rows[1] * p.y + rows[2]; }
};

struct PatternFace {
  int32_t faceIndex = 0;
  Point2 uv[3];          // (u, v) of the face's map vertices; w is dropped
  Point2 edgeNormal[3];  // left normals (-dy, dx) of the edges 0-1, 1-2, 2-0
  // Maps a UV point to the weights (x0, x1) of corners 0 and 1; corner 2 gets 1 - x0 - x1.
  Matrix2 toBarycentric;
  // Rows (uv0 - uv2, 0), (uv1 - uv2, 0), (0, 0, sqrt(UV area x 2)), no translation.
  Matrix3 uvFrame;
};

// A rectangle in UV from (umin, vmin) to (umax, vmax).
struct UVRect {
  Point2 min, max;
};

// How a face lies against a rectangle.
enum FaceInRect : int {
  kFacePartial = 0,  // its outline passes through the rectangle
  kFaceCovers = 1,   // it covers the whole rectangle
  kFaceOutside = 2,  // no overlap
};

void InitPatternFace(PatternFace& face, int32_t faceIndex, const UVVert* mapVerts,
                     const TVFace& mapFace);
// Fills the fields derived from the UV triangle.
void PreparePatternFace(PatternFace& face);

FaceInRect ClassifyFaceInRect(const PatternFace& face, const UVRect& rect);
// Whether the edge p-q (normal n) crosses the side r-s (normal k).
bool EdgeCrossesSide(const Point2& p, const Point2& q, const Point2& n, const Point2& r,
                     const Point2& s, const Point2& k);

inline bool StrictlyInsideTriangle(float x0, float x1) {
  return x0 > 0.0f && x1 > 0.0f && x0 + x1 < 1.0f;
}

}  // namespace verrandor
