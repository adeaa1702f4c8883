/*
 * Copies a face's UV triangle, derives edge normals, an inverse affine map and a 3D frame from it,
 * and places rectangles against the result. InitPatternFace has to run before PreparePatternFace,
 * and both before ClassifyFaceInRect, which reads the derived normals and inverse. Classification
 * looks for contact between the outlines first and lets a single point settle what remains.
 */
#include "engine/pattern_face.h"

#include <cmath>

namespace verrandor {
namespace {

float Dot(const Point2& a, const Point2& b) { return a.x * b.x + a.y * b.y; }

bool StrictlyInsideRect(const Point2& p, const UVRect& rect) {
  return p.x > rect.min.x && p.x < rect.max.x && p.y > rect.min.y && p.y < rect.max.y;
}

// The inverse of the affine map (x0, x1) -> x0 a + x1 b + origin. A degenerate triangle maps
// every point to (-1, -1), which lies outside it: it never covers a rectangle and none of its
// points pass the inside test.
Matrix2 InverseFrame(const Point2& a, const Point2& b, const Point2& origin) {
  const float det = a.x * b.y - a.y * b.x;
  Matrix2 inverse;
  if (det == 0.0f || !std::isfinite(det)) {
    inverse.rows[0] = inverse.rows[1] = Point2();
    inverse.rows[2] = Point2(-1.0f, -1.0f);
    return inverse;
  }
  const float invDet = 1.0f / det;
  inverse.rows[0] = Point2(b.y * invDet, -a.y * invDet);
  inverse.rows[1] = Point2(-b.x * invDet, a.x * invDet);
  // Chosen so that origin maps to (0, 0): a = (2, 0), b = (0, 4), origin = (1, 1) give the rows
  // (0.5, 0), (0, 0.25) and (-0.5, -0.25).
  const Point2 moved = inverse.rows[0] * origin.x + inverse.rows[1] * origin.y;
  inverse.rows[2] = Point2(-moved.x, -moved.y);
  return inverse;
}

}  // namespace

void InitPatternFace(PatternFace& face, int32_t faceIndex, const UVVert* mapVerts,
                     const TVFace& mapFace) {
  face.faceIndex = faceIndex;
  for (int corner = 0; corner < 3; ++corner) {
    const UVVert& uvw = mapVerts[mapFace.t[corner]];
    face.uv[corner] = Point2(uvw.x, uvw.y);
  }
}

void PreparePatternFace(PatternFace& face) {
  for (int edge = 0; edge < 3; ++edge) {
    const Point2 d = face.uv[(edge + 1) % 3] - face.uv[edge];
    face.edgeNormal[edge] = Point2(-d.y, d.x);
  }
  const Point2 a = face.uv[0] - face.uv[2];
  const Point2 b = face.uv[1] - face.uv[2];
  face.toBarycentric = InverseFrame(a, b, face.uv[2]);
  // The absolute value keeps the square root real for a triangle mirrored in UV, whose determinant
  // is negative.
  const float doubledArea = std::fabs(a.x * b.y - a.y * b.x);
  face.uvFrame = Matrix3(Point3(a.x, a.y, 0.0f), Point3(b.x, b.y, 0.0f),
                         Point3(0.0f, 0.0f, std::sqrt(doubledArea)), Point3());
}

FaceInRect ClassifyFaceInRect(const PatternFace& face, const UVRect& rect) {
  const Point2 lowerLeft = rect.min, upperRight = rect.max;
  const Point2 lowerRight(rect.max.x, rect.min.y), upperLeft(rect.min.x, rect.max.y);
  const Point2 horizontalNormal(0.0f, rect.max.y - rect.min.y);
  const Point2 verticalNormal(rect.max.x - rect.min.x, 0.0f);
  for (int edge = 0; edge < 3; ++edge) {
    const Point2& p = face.uv[edge];
    const Point2& q = face.uv[(edge + 1) % 3];
    const Point2& n = face.edgeNormal[edge];
    if (EdgeCrossesSide(p, q, n, lowerLeft, lowerRight, horizontalNormal) ||
        EdgeCrossesSide(p, q, n, upperLeft, upperRight, horizontalNormal) ||
        EdgeCrossesSide(p, q, n, lowerLeft, upperLeft, verticalNormal) ||
        EdgeCrossesSide(p, q, n, lowerRight, upperRight, verticalNormal))
      return kFacePartial;
    // Needed for a triangle lying wholly inside the rectangle, whose edges cross none of the
    // sides.
    if (StrictlyInsideRect(p, rect)) return kFacePartial;
  }
  // With no crossing and no corner inside, the centre stands for the whole rectangle. A degenerate
  // face gets the weights (-1, -1) here and so counts as outside.
  const Point2 centre = (rect.min + rect.max) * 0.5f;
  const Point2 weights = face.toBarycentric.Transform(centre);
  return StrictlyInsideTriangle(weights.x, weights.y) ? kFaceCovers : kFaceOutside;
}

bool EdgeCrossesSide(const Point2& p, const Point2& q, const Point2& n, const Point2& r,
                     const Point2& s, const Point2& k) {
  // Each segment's ends must fall on different sides of the other's line; a product of zero counts
  // with the negatives. For p = (0, 0), q = (2, 2), n = (-2, 2) and r = (1, 0), s = (1, 2), k =
  // (1, 0) the products are -2 and 2, then -1 and 1: they cross.
  return (Dot(r - p, n) > 0.0f) != (Dot(s - p, n) > 0.0f) &&
         (Dot(p - r, k) > 0.0f) != (Dot(q - r, k) > 0.0f);
}

}  // namespace verrandor
