/*
 * Checks how a border spline and a surface's open edges become the border settings of a
 * distribution context. The fixture tests set parameters, run Build on a fresh ScopedContext and
 * read the projected spline, the region flag and the border field from it. The spline is dropped
 * onto the surface along the chosen axis, and its closed lines make the inside test. The field's
 * total length shows which segments went in, because each source has a known perimeter. Two tests
 * at the end call the conversion helpers directly, without a context.
 */
#include "engine/border_spline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "context_test_support.h"

namespace verrandor {
namespace {

class BorderSplineTest : public ContextTest {
 protected:
  // Flattens the lines into one list in line and point order, so a whole projection can be
  // compared with a single expectation.
  std::vector<Point3> ProjectedPoints(const DistributionContext& context) {
    std::vector<Point3> points;
    for (const PolyLine& line : context.borderShape.lines)
      for (const PolyPt& point : line.pts) points.push_back(point.p);
    return points;
  }
};

// The border spline's points drop along the projection axis onto the surface, from whichever
// side the spline is on; a point beside the surface keeps its place.
TEST_F(BorderSplineTest, ProjectsOntoTheSurface) {
  // Points on the far side land on the same face as those on the near side: along X, (-30, 0, 5)
  // goes to x = 5 and not -5, and (-1, 2, -30) goes up to the box's top at z = 10. The plane
  // reaches 5 units from its centre, so (20, 0, 50) misses it and stays put.
  const struct {
    const char* what;
    INode* surface;
    int axis;
    std::initializer_list<Point3> points;
    std::vector<Point3> expected;
  } cases[] = {
      {"a plane at z = 5 seen from above",
       MakePlane(10, 10, TransMatrix(Point3(0, 0, 5))),
       2,
       {{-3, -3, 50}, {3, -3, 50}, {20, 0, 50}, {3, 3, 50}},
       {{-3, -3, 5}, {3, -3, 5}, {20, 0, 50}, {3, 3, 5}}},
      {"the same plane seen from below",
       MakePlane(10, 10, TransMatrix(Point3(0, 0, 5))),
       2,
       {{-3, -3, -20}, {3, -3, -20}, {3, 3, -20}},
       {{-3, -3, 5}, {3, -3, 5}, {3, 3, 5}}},
      {"a box along X",
       MakeBox(10, 10, 10),
       0,
       {{30, 0, 2}, {30, 4, 8}, {30, 20, 5}, {-30, 0, 5}},
       {{5, 0, 2}, {5, 4, 8}, {30, 20, 5}, {5, 0, 5}}},
      {"a box along Y, an axis out of range projecting along Z",
       MakeBox(10, 10, 10),
       7,
       {{1, 2, 30}, {-1, 2, -30}},
       {{1, 2, 10}, {-1, 2, 10}}},
  };
  for (const auto& c : cases) {
    // Resetting the parameters keeps one case's surface, spline and axis from leaking into the
    // next.
    block->ResetAll();
    Set(kNodeMesh, c.surface);
    Set(kBorderSpline, MakeSpline(c.points, true));
    Set(kBorderSplineProjection, c.axis);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1) << c.what;
    // An axis above 2 falls back to 2, so 7 is stored as 2 and the projection runs along Z.
    EXPECT_EQ(scoped.context.border.borderAxis, c.axis > 2 ? 2 : c.axis) << c.what;
    EXPECT_EQ(ProjectedPoints(scoped.context), c.expected) << c.what;
    // Even the closed line of two points switches the region on: it runs there and back, and both
    // edges have length.
    EXPECT_EQ(scoped.context.border.borderRegionOn, 1) << c.what;
  }
}

TEST_F(BorderSplineTest, SplineModeDropsOntoTheSurfaceFirst) {
  Set(kNodeMesh, MakePlane(100, 100, TransMatrix(Point3(0, 0, -10))));
  // The rule spline runs at z = 0, between the border spline at z = 40 and the plane at z = -10.
  // Point (5, 0, 40) is right above it, so landing at -10 proves the ribbon does not catch the
  // point.
  Set(kSplineRule, MakeSpline({{0, 0, 0}, {20, 0, 0}}, false));
  Set(kBorderSpline, MakeSpline({{5, 0, 40}, {5, 30, 40}, {-60, 0, 40}}, true));
  ScopedContext scoped;
  ASSERT_EQ(Build(scoped), 1);
  ASSERT_EQ(scoped.context.surfaceInSplineMode, 1);
  // The plane reaches 50 units from its centre, so x = -60 is beside it and that point keeps z =
  // 40.
  const std::vector<Point3> expected = {{5, 0, -10}, {5, 30, -10}, {-60, 0, 40}};
  EXPECT_EQ(ProjectedPoints(scoped.context), expected)
      << "over the ribbon, the surface is hit first";

  // The surface's open edges border the field, not the ribbon's.
  Set(kBorderUseSpline, 0);
  // The field is needed from here on, so a border function is switched on before the second build.
  Set(kBorderFuncOn, 1, kBorderDensity);
  ScopedContext surfaceOnly;
  ASSERT_EQ(Build(surfaceOnly), 1);
  // Four sides of 100 make 400; edges of the ribbon would add to that.
  EXPECT_FLOAT_EQ(surfaceOnly.context.border.borderField->totalLength, 400.0f);
}

// The border field's segments: the spline's only while its inside test is built (a closed line)
// and Border_Use_Spline is set, the surface's open edges with Border_Use_Surface. The plane's
// perimeter is 40, the spline's 24. The field is built for a border function.
TEST_F(BorderSplineTest, FieldTakesTheSplineAndTheOpenEdges) {
  Set(kBorderFuncOn, 1, kBorderDensity);
  const struct {
    int useBorderSpline, closed, useSpline, useSurface;
    int regionOn;
    float totalLength;
  } cases[] = {
      {1, 1, 1, 1, 1, 64}, {1, 1, 1, 0, 1, 24}, {1, 1, 0, 1, 1, 40}, {1, 1, 0, 0, 1, 0},
      {1, 0, 1, 1, 0, 40}, {0, 1, 1, 1, 0, 40}, {0, 1, 1, 0, 0, 0},
  };
  INode* plane = MakePlane(10, 10, TransMatrix(Point3(0, 0, 5)));
  for (const auto& c : cases) {
    Set(kNodeMesh, plane);
    // The square lies wholly over the plane, so projection lifts it evenly to z = 5 and its
    // perimeter stays 4 * 6 = 24.
    Set(kBorderSpline, MakeSpline({{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}}, c.closed != 0));
    Set(kUseBorderSpline, c.useBorderSpline);
    Set(kBorderUseSpline, c.useSpline);
    Set(kBorderUseSurface, c.useSurface);
    Set(kBorderSplineInverse, 1);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    const BorderSettings& border = scoped.context.border;
    EXPECT_EQ(border.borderRegionOn, c.regionOn);
    // The inverse parameter is 1 in all cases but reaches the settings only while the border
    // spline is in use. That holds for the open line too, where the region itself is off.
    EXPECT_EQ(border.borderInverse, c.useBorderSpline);
    // A field exists even when no source feeds it; its length is then 0.
    ASSERT_NE(border.borderField, nullptr);
    EXPECT_NEAR(border.borderField->totalLength, c.totalLength, 1e-4f)
        << "border spline " << c.useBorderSpline << ", closed " << c.closed << ", spline "
        << c.useSpline << ", surface " << c.useSurface;
  }
}

TEST_F(BorderSplineTest, NoBorderSplineNode) {
  Set(kNodeMesh, MakePlane(10, 10));
  Set(kUseBorderSpline, 1);
  // One node is missing and the other holds a mesh instead of a shape. Both must build normally,
  // with no region and no lines. The cast gives the braced list a single element type, which a
  // bare nullptr would prevent.
  for (INode* node : {static_cast<INode*>(nullptr), MakePlane(4, 4)}) {
    Set(kBorderSpline, node);
    ScopedContext scoped;
    ASSERT_EQ(Build(scoped), 1);
    EXPECT_EQ(scoped.context.border.borderRegionOn, 0);
    EXPECT_EQ(scoped.context.borderShape.NumLines(), 0);
  }
}

TEST(BorderInputs, OpenEdgesOfTwoTriangles) {
  Mesh mesh;
  mesh.setNumVerts(4);
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(1, 1, 0));
  mesh.setVert(3, Point3(0, 1, 0));
  mesh.setNumFaces(2);
  mesh.faces()[0].setVerts(0, 1, 2);
  mesh.faces()[1].setVerts(0, 2, 3);
  // The faces walk 0-1, 1-2, 2-0 and 0-2, 2-3, 3-0. The diagonal occurs once in each direction and
  // drops out, leaving 0-1, 1-2, 2-3, 3-0 in the order compared below.
  const std::vector<WorldSegment> edges = OpenEdgeSegments(mesh);
  // The diagonal 0-2 is shared; the four sides run the way their face walks them.
  ASSERT_EQ(edges.size(), 4u);
  const Point3 starts[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Point3 ends[] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  for (size_t i = 0; i < edges.size(); ++i) {
    EXPECT_EQ(edges[i].start, starts[i]) << i;
    EXPECT_EQ(edges[i].end, ends[i]) << i;
  }
}

TEST(BorderInputs, LinesOfAShape) {
  PolyShape shape;
  PolyLine& open = shape.NewLine();
  open.Append(Point3(1, 2, 3));
  open.Append(Point3(4, 5, 6));
  PolyLine& closed = shape.NewLine();
  // One point encloses nothing, yet the line is still handed on: the conversion copies points and
  // the closed flag and does not judge them.
  closed.Append(Point3(7, 8, 9));
  closed.Close();
  const std::vector<BorderLine> lines = BorderLinesFromShape(shape);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].closed);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(lines[0].points, (std::vector<Point3>{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(lines[1].closed);
  EXPECT_EQ(lines[1].points, (std::vector<Point3>{{7, 8, 9}}));
}

}  // namespace
}  // namespace verrandor
