/*
 * Draws each preview record as line segments: the eight corners of its source's box go through the
 * record's transform and are joined in the pattern the preview type selects. Drawing and hit
 * testing run the same loop, so what can be picked has the same lines as what is shown; only the
 * colour work differs.
 */
#include "scatter/preview_shapes.h"

#include "engine/verrandor_params.h"
#include "host/graphics_window.h"
#include "host/iparamb2.h"
#include "scatter/preview_colors.h"
#include "scatter/verrandor.h"

namespace verrandor {
namespace {

// Box corner pairs: the top face, the bottom face, then the four sides.
constexpr int kBoxEdges[12][2] = {{4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 1}, {1, 3},
                                  {3, 2}, {2, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

void Segment(GraphicsWindow* gw, const Point3& a, const Point3& b) {
  Point3 ends[2] = {a, b};
  gw->segment(ends, 1);
}

Point3 Mid(const Point3& a, const Point3& b) { return (a + b) * 0.5f; }

void DrawShape(GraphicsWindow* gw, int type, const Box3& box, const Matrix3& tm) {
  Point3 c[8];
  // Corner numbers work as bits: corners that share an edge differ in one bit, and 4 to 7 are the
  // top. So 4 and 7 lie diagonally, and their midpoint is the face's centre.
  for (int i = 0; i < 8; ++i) c[i] = box[i] * tm;
  switch (type) {
    case kPreviewBox:
      for (const auto& edge : kBoxEdges) Segment(gw, c[edge[0]], c[edge[1]]);
      break;
    case kPreviewPyramid: {
      const Point3 apex = Mid(c[4], c[7]);  // the centre of the top face
      for (int i = 0; i < 4; ++i) Segment(gw, apex, c[i]);
      // Entries 4 to 7 of the edge table are the bottom face, here the pyramid's base.
      for (int e = 4; e < 8; ++e) Segment(gw, c[kBoxEdges[e][0]], c[kBoxEdges[e][1]]);
      break;
    }
    case kPreviewCross:  // joins the centres of opposite faces
      Segment(gw, Mid(c[4], c[7]), Mid(c[0], c[3]));
      Segment(gw, Mid(c[0], c[6]), Mid(c[1], c[7]));
      Segment(gw, Mid(c[1], c[4]), Mid(c[3], c[6]));
      break;
    default:
      break;
  }
}

// The colour of one record: its source's colour times (u + 2) / 3 and its colour over the
// default grey, no channel above 1.
Color ShapeColor(const Color& source, const PreviewInstance& record, bool selected) {
  // The tint runs from 2/3 to 1: a seed fraction of 0.5 gives 2.5 / 3, about 0.83.
  const float tint = (SeedFraction(record.seed) + 2.0f) * kOneThird;
  Color color(source.r * tint * record.color[0] * kOverDefaultGrey,
              source.g * tint * record.color[1] * kOverDefaultGrey,
              source.b * tint * record.color[2] * kOverDefaultGrey);
  // Clamping comes before lightening, so an overbright channel ends at 1 and not above it.
  color.ClampMax();
  return selected ? Lightened(color) : color;
}

void DrawShapes(const Verrandor& object, GraphicsWindow* gw, bool withColors, bool selected) {
  if (object.pblock == nullptr) return;
  const int type = object.pblock->GetInt(kPreviewType, 0);
  // The corners are already in world space, so the window gets the identity transform.
  gw->setTransform(Matrix3());
  gw->startSegments();
  // Each source's colour, looked up once per drawing.
  Color sourceColors[kMaxSourceObjects];
  if (withColors) {
    gw->setMaterial(Material());
    for (int e = 0; e < kMaxSourceObjects; ++e)
      if (INode* node = object.sourceEntries[e].node)
        sourceColors[e] = SourceColor(node, object.cachedUseWireColor != 0, 0);
  }
  for (int i = 0; i < object.previewCount; ++i) {
    const PreviewInstance& record = object.previewInstances[i];
    const ScatterSourceEntry* entry = ShapeEntry(object, record);
    if (entry == nullptr) continue;
    if (withColors) {
      // The index is in range and its colour was filled in above, because a non-null entry has
      // passed the same node test.
      const Color color = ShapeColor(sourceColors[record.sourceIndex], record, selected);
      gw->setColor(LINE_COLOR, color.r, color.g, color.b);
      gw->setColor(FILL_COLOR, color.r, color.g, color.b);
    }
    DrawShape(gw, type, entry->deformBox, record.tm);
  }
  gw->endSegments();
}

}  // namespace

void DrawPreviewShapes(const Verrandor& object, GraphicsWindow* gw, bool selected) {
  DrawShapes(object, gw, true, selected);
}

void HitTestPreviewShapes(const Verrandor& object, GraphicsWindow* gw) {
  DrawShapes(object, gw, false, false);
}

}  // namespace verrandor
