// How the host draws its own geometry and shapes in the viewports: wireframes in the node's
// wire colour, white while the node is selected.
#include <vector>

#include "host/graphics_window.h"
#include "host/inode.h"
#include "host/poly_shape.h"
#include "host/shape_object.h"
#include "host/triobj.h"
#include "host/viewexp.h"

namespace {

Color NodeLineColor(INode* node) {
  if (node->Selected()) return Color(1, 1, 1);
  const DWORD wire = node->GetWireColor();
  // The wire colour keeps red in its lowest byte, then green, then blue: 0xFF8000 gives red 0,
  // green 128/255 and blue 1.
  return Color((wire & 0xFF) / 255.0f, ((wire >> 8) & 0xFF) / 255.0f, ((wire >> 16) & 0xFF) / 255.0f);
}

void StartDrawing(GraphicsWindow* gw, INode* node, TimeValue t) {
  const Color color = NodeLineColor(node);
  gw->setColor(LINE_COLOR, color.r, color.g, color.b);
  gw->setTransform(node->GetObjectTM(t));
}

// Draws the edges flagged visible, face by face, so an edge that two faces both flag is drawn
// twice. Edge i runs from corner i to the next, and edge 2 returns to corner 0.
void DrawMeshEdges(GraphicsWindow* gw, const Mesh& mesh) {
  static constexpr DWORD kEdgeFlags[3] = {EDGE_A, EDGE_B, EDGE_C};
  const Point3* verts = mesh.verts();
  const int vertCount = mesh.getNumVerts();
  gw->startSegments();
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces()[f];
    for (int edge = 0; edge < 3; ++edge) {
      if (!(face.flags & kEdgeFlags[edge])) continue;
      const DWORD a = face.v[edge], b = face.v[(edge + 1) % 3];
      // A face naming a vertex the mesh lacks loses that edge instead of reading past the array.
      if (a >= static_cast<DWORD>(vertCount) || b >= static_cast<DWORD>(vertCount)) continue;
      Point3 ends[2] = {verts[a], verts[b]};
      gw->segment(ends, 1);
    }
  }
  gw->endSegments();
}

}  // namespace

int GeomObject::Display(TimeValue t, INode* inode, ViewExp* vpt, int) {
  if (inode == nullptr || vpt == nullptr || !CanConvertToType(triObjectClassID)) return 0;
  auto* tri = static_cast<TriObject*>(ConvertToType(t, triObjectClassID));
  if (tri == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  StartDrawing(gw, inode, t);
  DrawMeshEdges(gw, tri->GetMesh());
  // The conversion may have made a temporary object, which must live until its mesh has been
  // drawn.
  if (tri != this) tri->DeleteThis();
  return 0;
}

int ShapeObject::Display(TimeValue t, INode* inode, ViewExp* vpt, int) {
  if (inode == nullptr || vpt == nullptr) return 0;
  PolyShape shape;
  MakePolyShape(t, shape);
  GraphicsWindow* gw = vpt->getGW();
  StartDrawing(gw, inode, t);
  for (PolyLine& line : shape.lines) {
    // The window takes a plain array of positions, so they are copied out of the richer shape
    // points. The closed flag joins the last point to the first, without a repeated point.
    std::vector<Point3> points;
    for (const PolyPt& pt : line.pts) points.push_back(pt.p);
    gw->polyline(line.NumPts(), points.data(), nullptr, line.IsClosed() ? 1 : 0, nullptr);
  }
  return 0;
}
