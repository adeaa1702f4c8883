/*
 * Turns a Bezier shape into polylines and a bounding box, clones it, and stores it as nested
 * chunks. Save writes the step count and then one chunk for each spline, holding its closed flag
 * and its packed knots. Load empties the shape, reads the same layout back, and hands out either a
 * complete shape or an empty one.
 */
#include "host/shape_object.h"

#include <string>

#include "chunk_io.h"

using chunk_io::Get;
using chunk_io::Put;

namespace {
enum : USHORT {
  kStepsChunk = 0x3100,
  kSplineChunk = 0x3110,  // one spline: closed flag and knots
  kClosedChunk = 0x3111,
  kKnotsChunk = 0x3112,
};
// Three points make one stored knot: in handle, position, out handle. Save and Load must keep that
// order.
constexpr ULONG kKnotBytes = 3 * sizeof(Point3);
}  // namespace

void SplineShape::MakePolyShape(TimeValue, PolyShape& polyShape, int steps, BOOL) {
  shape.MakePolyShape(polyShape, steps);
}

// Bounds the points of the polylines, not the Bezier handles. Each point is transformed before it
// is added, which gives a closer fit than transforming a finished box.
void SplineShape::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL) {
  PolyShape lines;
  MakePolyShape(t, lines);
  box.Init();
  for (const PolyLine& line : lines.lines)
    for (const PolyPt& point : line.pts) box += tm ? point.p * *tm : point.p;
}

ReferenceTarget* SplineShape::Clone(RemapDir& remap) {
  auto* clone = new SplineShape;
  clone->shape = shape;
  BaseClone(this, clone, remap);
  return clone;
}

IOResult SplineShape::Save(ISave* isave) {
  chunk_io::PutChunk<int32_t>(isave, kStepsChunk, shape.steps);
  for (const Spline3D& spline : shape.splines) {
    isave->BeginChunk(kSplineChunk);
    chunk_io::PutChunk<int32_t>(isave, kClosedChunk, spline.Closed() ? 1 : 0);
    isave->BeginChunk(kKnotsChunk);
    for (const SplineKnot& knot : spline.knots) {
      Put(isave, knot.in);
      Put(isave, knot.p);
      Put(isave, knot.out);
    }
    isave->EndChunk();
    isave->EndChunk();
  }
  return IO_OK;
}

IOResult SplineShape::Load(ILoad* iload) {
  shape = BezierShape();
  while (iload->OpenChunk() == IO_OK) {
    if (iload->CurChunkID() == kStepsChunk && chunk_io::ExpectLength(iload, 4, "spline shape: steps")) {
      shape.steps = Get<int32_t>(iload);
    } else if (iload->CurChunkID() == kSplineChunk) {
      Spline3D& spline = shape.splines.emplace_back();
      while (iload->OpenChunk() == IO_OK) {
        if (iload->CurChunkID() == kClosedChunk && chunk_io::ExpectLength(iload, 4, "spline shape: closed flag")) {
          spline.SetClosed(Get<int32_t>(iload) != 0);
        } else if (iload->CurChunkID() == kKnotsChunk) {
          // A length that is not a whole number of knots sets the reader's error before any knot
          // is sized or read.
          if (iload->CurChunkLength() % kKnotBytes != 0) {
            iload->SetError("spline shape: knots chunk of " + std::to_string(iload->CurChunkLength()) + " bytes");
          } else {
            spline.knots.resize(iload->CurChunkLength() / kKnotBytes);
            for (SplineKnot& knot : spline.knots) {
              knot.in = Get<Point3>(iload);
              knot.p = Get<Point3>(iload);
              knot.out = Get<Point3>(iload);
            }
          }
        }
        // Reached for unknown chunks too, so they are skipped.
        iload->CloseChunk();
      }
    }
    iload->CloseChunk();
  }
  // Errors are looked at once, after the loops, so a failure in any spline also discards the
  // splines read before it.
  if (iload->Failed()) {
    shape = BezierShape();
    return IO_ERROR;
  }
  return IO_OK;
}
