// The frame work of a render instance: its entries and meshes at frame begin, its bunch in
// the ray server, and their release at frame end.
#include "lumivane_instance.h"

#include <new>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "profile/host_profile.h"
#include "scatter_proxy_binding.h"
#include "vray/ray_server.h"
#include "vray/vray_core.h"

namespace lumivane {

using namespace VUtils;

namespace {
// Start value of the bounds: minima begin at 1e20 and maxima at -1e20, so the first corner
// replaces both. A first corner at x = 12 gives the range 12 to 12.
constexpr float kEmptyBound = 1e20f;

bool HasSourceHandle(const ScatterProxy& record, int32_t sourceHandle) {
  // The handle was printed with "%d": the same 32 bits on both sides.
  return record.node != nullptr && record.node->GetHandle() == static_cast<uint32_t>(sourceHandle);
}
}  // namespace

int32_t ParseSourceHandle(const MCHAR* name) { return name != nullptr ? host_profile::ParseInt(name) : 0; }

LumivaneInstance::LumivaneInstance(VRenderObject* renderObject, INode* node, VRayCore* vray, int renderID) {
  init(renderObject, node, vray, renderID);
  // The name is read once, here; later frames match records against this stored handle.
  sourceHandle = ParseSourceHandle(node ? node->GetName() : nullptr);
}

LumivaneInstance::~LumivaneInstance() {
  FreeOwnedMeshes(ownedMeshes);
  FreeEntries();
}

// Fills nodeTM and its inverse, which the shading methods use to change spaces. The inverse is the
// transposed cofactors divided by the determinant. Scale 2 with translation (10, 0, 0) has
// determinant 8 and first cofactor (4, 0, 0), so the inverse has first row (0.5, 0, 0) and
// translation (-5, 0, 0).
void LumivaneInstance::SetNodeTransforms(const Matrix3& tm) {
  objToWorld = tm;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) nodeTM[r][c] = tm.GetRow(r)[c];
  const Point3 x = tm.GetRow(0), y = tm.GetRow(1), z = tm.GetRow(2);
  const Point3 cofactor[3] = {y ^ z, z ^ x, x ^ y};
  const float determinant = x % cofactor[0];
  Matrix3 inverse;  // a singular transform has no inverse: the identity stands in
  if (determinant != 0.0f) {
    const double scale = 1.0 / static_cast<double>(determinant);
    for (int r = 0; r < 3; ++r)
      inverse.SetRow(r, Point3(static_cast<float>(cofactor[0][r] * scale), static_cast<float>(cofactor[1][r] * scale),
                               static_cast<float>(cofactor[2][r] * scale)));
    // Needs the three rows set above, because the translation is taken back through the inverted
    // axes.
    inverse.SetTrans(-inverse.VectorTransform(tm.GetTrans()));
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) nodeTMInverse[r][c] = inverse.GetRow(r)[c];
}

void LumivaneInstance::frameBegin(TimeValue t, VRayCore* vray) {
  // These are reset, not freed: frameEnd must have released the previous frame's meshes and
  // entries first. It happens before the try, so an early failure leaves an instance without
  // entries.
  ownedMeshes = nullptr;
  primitives = nullptr;
  primitiveCount = allocatedPrimitives = 0;
  bounds[0] = bounds[1] = bounds[2] = kEmptyBound;
  bounds[3] = bounds[4] = bounds[5] = -kEmptyBound;
  sourceNode = nullptr;
  outOfMemory = false;
  // No exception goes back into the renderer: running out of memory ends the frame's entries
  // where they are (those made so far render), and the log tells what is missing.
  try {
    VRenderInstance::frameBegin(t, vray);
    SetNodeTransforms(node ? node->GetObjTMAfterWSM(t) : Matrix3());
    AddEntries(t, vray);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (...) {
  }
  if (!outOfMemory) return;
  try {
    ReportOutOfMemory(t);
  } catch (...) {  // the entry itself found no memory
  }
}

// Names the source node if a matching record was found before memory ran out, otherwise the handle
// from the render node's name.
void LumivaneInstance::ReportOutOfMemory(TimeValue t) const {
  const std::string source =
      sourceNode ? "\"" + Utf8String(sourceNode->GetName()) + "\"" : "of handle " + std::to_string(sourceHandle);
  GetCOREInterface()->Log()->LogEntry(SYSLOG_ERROR, TRUE, _M("Lumivane"),
                                      _M("[Lumivane] Out of memory at frame %d: instances of the source node %s are not rendered"),
                                      t / GetTicksPerFrame(), HostString(source).c_str());
}

// The first pass counts the matching records, the second fills an array of that size. The array
// never grows, because the ray server is given the addresses of its entries.
void LumivaneInstance::AddEntries(TimeValue t, VRayCore* vray) {
  scatterProxy.calculateScatterProxy(t);
  const int count = scatterProxy.getScatterProxyCount();
  ScatterProxy* records = scatterProxy.getScatterProxy();
  int kept = 0;
  for (int i = 0; records != nullptr && i < count; ++i)
    if (HasSourceHandle(records[i], sourceHandle)) {
      ++kept;
      sourceNode = records[i].node;
    }
  // The count is an upper limit, since records with a failed or empty mesh use no slot. With null
  // records it is 0, so the second loop does not touch them.
  primitives = new (std::nothrow) InstancePrimitive[static_cast<size_t>(kept)];
  allocatedPrimitives = primitives ? kept : 0;
  if (primitives == nullptr && kept > 0) outOfMemory = true;

  FailedMeshSources failed;
  for (int i = 0; i < count && primitiveCount < allocatedPrimitives; ++i) {
    ScatterProxy& record = records[i];
    if (!HasSourceHandle(record, sourceHandle)) continue;
    MeshInterface* mesh = nullptr;
    Box3 box;
    float scale = 1.0f;
    // A mesh found in the table is only borrowed; the instance that built it keeps it in
    // ownedMeshes and frees it.
    if (const ObjectMeshSample* sample = scatterProxy.getObjectMeshSample(record.object, record.animSample)) {
      mesh = static_cast<MeshInterface*>(sample->meshData);
      box = sample->bbox;
      scale = sample->scale;
    } else {
      // Without this, a source that cannot be built would be tried again for every record with the
      // same object and sample.
      if (failed.Contains(record)) continue;
      int32_t isHostMesh = 0;
      mesh = BuildRecordMesh(record, t, scale, isHostMesh, outOfMemory);
      if (mesh == nullptr) {
        failed.Add(record);
        continue;
      }
      auto* owned = new (std::nothrow) OwnedMesh{mesh, isHostMesh, ownedMeshes};
      if (owned == nullptr) {
        outOfMemory = true;
        DeleteRecordMesh(mesh, isHostMesh);
        continue;
      }
      // Linked before the mesh is measured and shared, so it is still freed if one of those steps
      // throws.
      ownedMeshes = owned;
      box = MeshVoxelBounds(*mesh);
      scatterProxy.addObjectMeshSample(&record, mesh, &box, scale);
    }
    // A mesh without geometry (a light, a dummy) gets no entry and leaves the bounds alone.
    if (box.IsEmpty()) continue;
    AddEntry(record, mesh, box, scale, vray->getFrameData());
  }
}

void LumivaneInstance::AddEntry(const ScatterProxy& record, MeshInterface* mesh, const Box3& box, float scale,
                                FrameData* frameData) {
  // Vectors are rows, so the mesh scale acts first and does not scale the record's translation.
  // With scale 2 and translation (10, 0, 0), the mesh corner (1, 0, 0) lands at (12, 0, 0).
  const Matrix3 M = ScaleMatrix(Point3(scale, scale, scale)) * record.tm;
  InstancePrimitive& entry = primitives[primitiveCount];
  entry.mesh = mesh;
  entry.animSample = record.animSample;
  entry.seed = record.seed;
  for (int c = 0; c < 3; ++c) entry.instanceColor[c] = record.instanceColor[c];
  entry.primitive.init(mesh, Transform(M), frameData, this);
  // All eight corners are needed, since a rotation can make any of them the outermost.
  for (int k = 0; k < 8; ++k) {
    const Point3 corner = box[k] * M;
    for (int a = 0; a < 3; ++a) {
      bounds[a] = std::min(bounds[a], corner[a]);
      bounds[3 + a] = std::max(bounds[3 + a], corner[a]);
    }
  }
  // Counted last, so an entry whose setup throws is not rendered.
  ++primitiveCount;
}

void LumivaneInstance::compileGeometry(VRayCore* vray) {
  // The entries hold their own copies of the record values they need, so the records can go.
  scatterProxy.freeScatterProxy();
  RayServer* rs = vray->getRayServer();
  rs->insertPrimitive(0, this, nullptr, rs->getCurrentIndex());
}

void LumivaneInstance::frameEnd(VRayCore* vray) {
  VRenderInstance::frameEnd(vray);
  FreeOwnedMeshes(ownedMeshes);
  FreeEntries();
}

// Clears the pointer and the counts, so the destructor can run after frameEnd without deleting
// twice.
void LumivaneInstance::FreeEntries() {
  delete[] primitives;
  primitives = nullptr;
  allocatedPrimitives = 0;
  primitiveCount = 0;
}

void LumivaneInstance::getBBox(StaticBox& box) {
  box.pmin = Point3(bounds[0], bounds[1], bounds[2]);
  box.pmax = Point3(bounds[3], bounds[4], bounds[5]);
}

// Cuts only the box, not the entries: an extent of 0 to 10 split at 4 gives 0 to 4 and 4 to 10.
void LumivaneInstance::split(int dim, float middle, StaticBox& lower, StaticBox& upper) {
  getBBox(lower);
  getBBox(upper);
  lower.pmax[dim] = middle;
  upper.pmin[dim] = middle;
}

void LumivaneInstance::expand(RayServer* rs, int threadIndex) {
  // The index passed here is the one HitEntry later reads back as ownerIndex to find the entry.
  for (int i = 0; i < primitiveCount; ++i) rs->insertPrimitive(threadIndex, &primitives[i].primitive, this, i);
}

void LumivaneInstance::collapse(RayServer* rs, int threadIndex) {
  for (int i = 0; i < primitiveCount; ++i) rs->removePrimitive(threadIndex, &primitives[i].primitive);
}

}  // namespace lumivane
