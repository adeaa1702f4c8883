#pragma once
// Shapes: objects made of splines, and the host's spline shape that holds Bezier splines.
#include "host/object.h"
#include "host/poly_shape.h"
#include "host/spline3d.h"

constexpr uint32_t SPLINESHAPE_CLASS_ID = 10;
inline constexpr Class_ID splineShapeClassID(SPLINESHAPE_CLASS_ID, 0);

class ShapeObject : public GeomObject {
 public:
  SClass_ID SuperClassID() override { return SHAPE_CLASS_ID; }
  // The shape at time t as polylines: steps interpolation points inside every curved
  // segment, or the shape's own steps for PSHAPE_BUILTIN_STEPS (any negative value). This
  // host does not optimise: `optimize` changes nothing.
  virtual void MakePolyShape(TimeValue t, PolyShape& shape, int steps = PSHAPE_BUILTIN_STEPS,
                             BOOL optimize = FALSE) = 0;
  // The host draws a shape as its polylines, in the node's wire colour (white while the
  // node is selected).
  int Display(TimeValue t, INode* inode, ViewExp* vpt, int flags) override;
  // A shape has no mesh of its own here.
  Mesh* GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) override {
    needDelete = FALSE;
    return nullptr;
  }
};

class SplineShape : public ShapeObject {
 public:
  BezierShape shape;

  Class_ID ClassID() override { return splineShapeClassID; }
  void GetClassName(MSTR& name) override { name = _M("Editable Spline"); }
  void InitNodeName(MSTR& name) override { name = _M("Shape"); }

  void MakePolyShape(TimeValue t, PolyShape& polyShape, int steps = PSHAPE_BUILTIN_STEPS,
                     BOOL optimize = FALSE) override;
  // The box around the interpolated points.
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;

  ReferenceTarget* Clone(RemapDir& remap) override;
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;
};
