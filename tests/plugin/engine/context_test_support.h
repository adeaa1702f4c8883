#pragma once
// Scenes for the distribution-context tests: a scatter object and target nodes made from the
// host's primitives, splines and cameras, and a context that is released when it goes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "engine/distribution_context.h"
#include "engine/verrandor_params.h"
#include "host/camera.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/primitive_objects.h"
#include "host/shape_object.h"
#include "host/triobj.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"
#include "support/scene_nodes.h"

namespace verrandor {

// A context that is released (also after a failed build) when it goes out of scope.
struct ScopedContext {
  DistributionContext context;
  Interval valid = FOREVER;
  ~ScopedContext() { ReleaseDistributionContext(context); }
};

class ContextTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    scatter = new Verrandor();
    scatterNode = GetCOREInterface()->CreateObjectNode(scatter);
    block = scatter->pblock;
  }

  static INode* NodeOf(Object* object, const Matrix3& tm = Matrix3()) { return test_scene::PlacedNode(object, tm); }
  static Object* NewObject(SClass_ID superClass, Class_ID classId) {
    return static_cast<Object*>(GetCOREInterface()->CreateInstance(superClass, classId));
  }

  // A plane in XY facing +Z: width along X, length along Y, UVs 0..1 in channel 1.
  static INode* MakePlane(float width, float length, const Matrix3& tm = Matrix3(),
                          int segments = 1) {
    return test_scene::PlaneNode(width, length, segments, tm);
  }
  // A box standing on z = 0: width along X, length along Y; no map channels.
  static INode* MakeBox(float width, float length, float height, const Matrix3& tm = Matrix3()) {
    return test_scene::BoxNode(width, length, height, tm);
  }
  // A spline of straight segments through the points.
  static INode* MakeSpline(std::initializer_list<Point3> points, bool closed,
                           const Matrix3& tm = Matrix3()) {
    auto* shape = static_cast<SplineShape*>(NewObject(SHAPE_CLASS_ID, splineShapeClassID));
    Spline3D& spline = shape->shape.splines.emplace_back();
    for (const Point3& p : points) spline.AddKnot(SplineKnot::Corner(p));
    spline.SetClosed(closed);
    return NodeOf(shape, tm);
  }
  static INode* MakeCamera(const Matrix3& tm) {
    return NodeOf(NewObject(CAMERA_CLASS_ID, kHostCameraClassID), tm);
  }

  template <typename T>
  void Set(ParamID id, T value, int tab = 0) {
    ASSERT_TRUE(block->SetValue(id, 0, value, tab)) << "parameter " << id;
  }

  int Build(ScopedContext& scoped, int preview = 0, TimeValue t = 0) {
    return BuildDistributionContext(scoped.context, block, t, preview, scoped.valid);
  }

  Verrandor* scatter = nullptr;
  INode* scatterNode = nullptr;
  IParamBlock2* block = nullptr;
};

}  // namespace verrandor
