#include "engine/target_mesh.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/block_reader.h"
#include "engine/distribution_context.h"
#include "engine/verrandor_params.h"
#include "engine/worker_pool.h"
#include "host/inode.h"
#include "host/shape_object.h"
#include "host/triobj.h"

namespace verrandor {
namespace {

// The declared minimum of the ribbon's width and mapping sizes.
constexpr float kMinRibbonSize = 0.001f;

// A width or mapping size below the declared minimum (or not a number) in a damaged or scripted
// scene is raised to it, so the ribbon keeps its facing and finite texture coordinates.
float RibbonSize(float value) { return value >= kMinRibbonSize ? value : kMinRibbonSize; }

// DeepCopy's mask for the whole mesh: topology, geometry and every map channel.
constexpr ChannelMask kWholeMesh = 0x23FF;

// Faces or vertices per task of a world mesh's checks and transform.
constexpr int64_t kItemsPerTask = 65536;

// Every face corner indexes a vertex of the mesh, so nothing downstream reads past the array.
bool FacesIndexVertices(const Mesh& mesh, int workers) {
  const auto vertCount = static_cast<DWORD>(mesh.getNumVerts());
  const Face* faces = mesh.faces();
  std::atomic<bool> outside{false};
  ForEachRange(workers, mesh.getNumFaces(), kItemsPerTask, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i)
      for (DWORD v : faces[i].v)
        if (v >= vertCount) {
          outside.store(true, std::memory_order_relaxed);
          return;
        }
  });
  return !outside.load();
}

}  // namespace

TargetNodes ChooseTargetNodes(IParamBlock2* block) {
  Interval atZeroValid = FOREVER;
  const BlockReader atZero(block, 0, atZeroValid);
  TargetNodes nodes;
  const bool useSurface = atZero.Int(kUseSurface) != 0;
  if (atZero.Int(kUseSpline)) nodes.target = atZero.Node(kSplineRule);
  if (nodes.target != nullptr) {
    nodes.spline = true;
    if (useSurface) nodes.surface = atZero.Node(kNodeMesh);
  } else if (useSurface) {
    nodes.target = atZero.Node(kNodeMesh);
  }
  return nodes;
}

RibbonSettings ReadRibbonSettings(IParamBlock2* block, TimeValue t, Interval& valid) {
  const BlockReader atTime(block, t, valid);
  return {RibbonSize(atTime.Float(kSurfSplineThick)), RibbonSize(atTime.Float(kSurfSplineMapU)),
          RibbonSize(atTime.Float(kSurfSplineMapV))};
}

int BuildTargetMesh(DistributionContext& context, const TargetNodes& nodes, Interval& valid,
                    int workers) {
  context.surfaceInSplineMode = 0;
  context.targetNode = nodes.target;
  if (nodes.target == nullptr) return 0;
  if (!nodes.spline) return BuildWorldMesh(nodes.target, context.time, context.mesh, workers);

  if (nodes.surface != nullptr)
    context.surfaceInSplineMode =
        BuildWorldMesh(nodes.surface, context.time, context.surfaceMesh, workers);
  PolyShape lines;
  if (!BuildWorldShape(nodes.target, context.time, context.time, lines)) return 0;
  const RibbonSettings ribbon = ReadRibbonSettings(context.paramBlock, context.time, valid);
  return BuildRibbonMesh(lines, ribbon.thick, ribbon.mapU, ribbon.mapV, context.mesh);
}

int BuildWorldMesh(INode* node, TimeValue t, Mesh& mesh, int workers) {
  mesh.Clear();
  Object* object = node != nullptr ? node->EvalWorldState(t, TRUE).obj : nullptr;
  if (object == nullptr || !object->CanConvertToType(triObjectClassID)) return 0;

  const Matrix3 tm = node->GetObjectTM(t);
  auto* tri = static_cast<TriObject*>(object->ConvertToType(t, triObjectClassID));
  if (tri == nullptr) return 0;
  // The conversion hands back the evaluated object itself when it already is a triangle
  // object; that one belongs to the node's pipeline and is copied. A new one is ours: its mesh
  // is taken whole, as a copy of it would be, and the rest of it deleted.
  if (tri == object) {
    mesh.DeepCopy(&tri->GetMesh(), kWholeMesh);
  } else {
    std::swap(mesh, tri->GetMesh());
    tri->DeleteThis();
  }

  if (mesh.getNumFaces() == 0 || !FacesIndexVertices(mesh, workers)) {
    mesh.Clear();
    return 0;
  }
  Point3* verts = mesh.verts();
  ForEachRange(workers, mesh.getNumVerts(), kItemsPerTask, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin; i < end; ++i) verts[i] = verts[i] * tm;
  });
  // A mirroring transform turns the faces inside out; reversing them restores their facing.
  if (tm.Determinant() < 0.0f)
    for (int face = 0; face < mesh.getNumFaces(); ++face) mesh.FlipNormal(face);
  return 1;
}

int BuildWorldShape(INode* node, TimeValue t, TimeValue convertTime, PolyShape& shape) {
  shape.NewShape();
  Object* object = node != nullptr ? node->EvalWorldState(t, TRUE).obj : nullptr;
  if (object == nullptr || !object->CanConvertToType(splineShapeClassID)) return 0;

  const Matrix3 tm = node->GetObjectTM(t);
  auto* spline = static_cast<ShapeObject*>(object->ConvertToType(convertTime, splineShapeClassID));
  if (spline == nullptr) return 0;
  spline->MakePolyShape(t, shape, PSHAPE_BUILTIN_STEPS, FALSE);
  if (spline != object) spline->DeleteThis();
  shape.Transform(tm);
  return 1;
}

int BuildRibbonMesh(const PolyShape& shape, float thick, float mapU, float mapV, Mesh& ribbon) {
  ribbon.Clear();
  int segments = 0;
  for (const PolyLine& line : shape.lines) segments += line.Segments();
  if (segments == 0) return 0;

  // Channel 1 carries the ribbon's texture coordinates; no other channel is claimed, so every
  // supported channel has map vertices behind its map faces.
  ribbon.setNumMaps(2, FALSE);
  ribbon.setMapSupport(1, TRUE);
  ribbon.setNumVerts(4 * segments);
  ribbon.setNumFaces(2 * segments);
  ribbon.setNumMapVerts(1, 4 * segments);
  Point3* verts = ribbon.verts();
  Face* faces = ribbon.faces();
  UVVert* mapVerts = ribbon.mapVerts(1);
  TVFace* mapFaces = ribbon.mapFaces(1);

  const float halfWidth = thick / 2.0f;
  const float across = thick / mapV;
  DWORD v = 0;
  int f = 0;
  for (const PolyLine& line : shape.lines) {
    const int segmentCount = line.Segments();
    const int pointCount = line.NumPts();
    float length = 0.0f;  // along this line so far
    for (int k = 1; k <= segmentCount; ++k) {
      const Point3 a = line[k - 1].p;
      const Point3 b = line[k % pointCount].p;  // a closed line's last segment ends at point 0
      const Point3 d = b - a;
      Point3 side(d.y, -d.x, 0.0f);
      const float sideLength = side.Length();
      // A vertical segment has no horizontal direction: its ribbon piece has no width.
      if (sideLength != 0.0f) side = side * (halfWidth / sideLength);
      verts[v] = a - side;
      verts[v + 1] = a + side;
      verts[v + 2] = b - side;
      verts[v + 3] = b + side;

      faces[f].setVerts(v, v + 1, v + 2);
      faces[f + 1].setVerts(v + 1, v + 3, v + 2);
      mapFaces[f].setTVerts(v, v + 1, v + 2);
      mapFaces[f + 1].setTVerts(v + 1, v + 3, v + 2);

      const float segmentLength = d.Length();
      const float start = length / mapU;
      const float end = (length + segmentLength) / mapU;
      mapVerts[v] = UVVert(0.0f, start, 0.0f);
      mapVerts[v + 1] = UVVert(across, start, 0.0f);
      mapVerts[v + 2] = UVVert(0.0f, end, 0.0f);
      mapVerts[v + 3] = UVVert(across, end, 0.0f);

      length += segmentLength;
      v += 4;
      f += 2;
    }
  }
  return 1;
}

}  // namespace verrandor
