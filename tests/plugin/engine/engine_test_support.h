#pragma once
// Helpers of the distribution-engine tests: a distribution context filled by hand over a world
// mesh (as a built one holds it for a new object's settings), source entries with real nodes,
// host maps, a map that records what the shade context tells it, and sorted instance records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/candidate_evaluation.h"
#include "engine/distribution_context.h"
#include "engine/distribution_workers.h"
#include "engine/instance_buffer.h"
#include "engine/scatter_source_entry.h"
#include "engine/verrandor_params.h"
#include "host/host_maps.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/mesh_primitives.h"
#include "host/primitive_objects.h"
#include "host/texmap.h"
#include "scatter/verrandor.h"
#include "support/fresh_host.h"
#include "support/scene_nodes.h"

namespace verrandor::engine_test {

// Fills what a build takes from the context's mesh (arrays, face table, map channels) and the
// settings of a new object: Base_Scale 100 % (s = 1), Min_Scale_Value 1 %, no maps.
inline void FillContext(DistributionContext& context, int32_t count, int32_t seed = 12345) {
  context.faces = context.mesh.faces();
  context.verts = context.mesh.verts();
  BuildFaceAreaTable(context.faceTable, context.mesh);
  for (int channel = 0; channel < MAX_MESHMAPS; ++channel) {
    context.mapSupport[channel] = context.mesh.mapSupport(channel) ? 1 : 0;
    context.mapVerts[channel] =
        context.mapSupport[channel] ? context.mesh.mapVerts(channel) : nullptr;
    context.mapFaces[channel] =
        context.mapSupport[channel] ? context.mesh.mapFaces(channel) : nullptr;
  }
  ListSupportedChannels(context);
  for (float& percent : context.percent) percent = 1.0f;
  context.seed = seed;
  context.count = count;
  context.logScaleA = context.logScaleB = std::log(100.0f);
  context.minScale = 0.01f;
}

// Base_Scale entries in percent.
inline void SetBaseScale(DistributionContext& context, float entry0, float entry1) {
  context.logScaleA = std::log(entry0);
  context.logScaleB = std::log(entry1);
}

// A curve with the same value everywhere.
inline ICurve ConstantCurve(float value) {
  ICurve curve;
  curve.SetNumPts(1);
  CurvePoint point;
  point.p = Point2(0.0f, value);
  curve.SetPoint(0, 0, point);
  return curve;
}

// A map that answers a fixed colour and remembers what the shade context told it last.
class ProbeMap : public Texmap {
 public:
  explicit ProbeMap(AColor answer = AColor(1, 1, 1, 1)) : answer(answer) {}
  AColor EvalColor(ShadeContext& sc) override {
    ++evaluations;
    p = sc.P();
    normal = sc.Normal();
    uvw1 = sc.UVW(1);
    face = sc.FaceNumber();
    barycentric = sc.BarycentricCoords();
    node = sc.Node();
    if (onEval) onEval();
    return answer;
  }
  float EvalMono(ShadeContext& sc) override { return Intens(EvalColor(sc)); }
  Class_ID ClassID() override { return Class_ID(0x7e57, 1); }
  SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }

  AColor answer;
  std::function<void()> onEval;
  int evaluations = 0;
  Point3 p, normal, uvw1, barycentric;
  int face = -1;
  INode* node = nullptr;
};

// One instance record, comparable, with every field that a candidate decides.
struct InstanceKey {
  std::vector<float> tm;
  int32_t seed, source, animSample;
  float color[3];

  bool operator<(const InstanceKey& o) const {
    return std::tie(seed, source, animSample, tm) < std::tie(o.seed, o.source, o.animSample, o.tm);
  }
  bool operator==(const InstanceKey& o) const {
    return seed == o.seed && source == o.source && animSample == o.animSample && tm == o.tm &&
           std::memcmp(color, o.color, sizeof color) == 0;
  }
};

inline std::vector<float> MatrixValues(const Matrix3& m) {
  std::vector<float> values;
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis) values.push_back(m.GetRow(row)[axis]);
  return values;
}

// The records of a render set, sorted; sourceOf maps a record to its entry.
template <class SourceOf>
std::vector<InstanceKey> SortedRecords(const ScatterProxy* records, int count, SourceOf sourceOf) {
  std::vector<InstanceKey> keys;
  for (int i = 0; i < count; ++i) {
    const ScatterProxy& r = records[i];
    keys.push_back({MatrixValues(r.tm),
                    r.seed,
                    sourceOf(r),
                    r.animSample,
                    {r.instanceColor[0], r.instanceColor[1], r.instanceColor[2]}});
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The render set of a hand-filled context computed on `workers` threads, sorted.
inline std::vector<InstanceKey> RenderSet(const DistributionContext& context,
                                          const ScatterSourceEntry* entries, int workers) {
  InstanceBuffer<ScatterProxy> buffer;
  EXPECT_TRUE(InitRenderBuffer(buffer, context.count));
  EXPECT_TRUE(RunRenderWorkers(context, entries, nullptr, buffer, workers));
  return SortedRecords(buffer.Records(), buffer.Size(), [&](const ScatterProxy& r) {
    for (int e = 0; e < kMaxSourceObjects; ++e)
      if (entries[e].node == r.node && r.node != nullptr) return e;
    return -1;
  });
}

// The closest distance from p to a triangle.
inline float DistanceToTriangle(const Point3& p, const Point3& a, const Point3& b,
                                const Point3& c) {
  // Inside the prism over the triangle: the distance to its plane; outside: to the nearest edge.
  const Point3 n = Normalize((b - a) ^ (c - a));
  const Point3 onPlane = p - n * ((p - a) % n);
  auto inside = [&](const Point3& u, const Point3& v) {
    return (((v - u) ^ (onPlane - u)) % n) >= 0.0f;
  };
  if (inside(a, b) && inside(b, c) && inside(c, a)) return std::abs((p - a) % n);
  auto toSegment = [&](const Point3& u, const Point3& v) {
    const float t = std::clamp(((p - u) % (v - u)) / (v - u).LengthSquared(), 0.0f, 1.0f);
    return Length(p - (u + (v - u) * t));
  };
  return std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
}

inline float DistanceToMesh(const Point3& p, const Mesh& mesh) {
  float best = 1e30f;
  for (int f = 0; f < mesh.getNumFaces(); ++f) {
    const Face& face = mesh.faces()[f];
    best = std::min(best, DistanceToTriangle(p, mesh.getVert(face.v[0]), mesh.getVert(face.v[1]),
                                             mesh.getVert(face.v[2])));
  }
  return best;
}

// A fresh host with the host's maps, and scene nodes to use as sources.
class EngineTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    RegisterHostMapClasses(GetCOREInterface()->GetDllDir().ClassDir());
  }

  // A box object node in the scene.
  INode* MakeBoxNode(float length = 2, float width = 2, float height = 2) {
    auto* object = static_cast<Object*>(
        GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    EXPECT_NE(object, nullptr);
    object->GetParamBlock(0)->SetValue(kBoxLength, 0, length);
    object->GetParamBlock(0)->SetValue(kBoxWidth, 0, width);
    object->GetParamBlock(0)->SetValue(kBoxHeight, 0, height);
    return GetCOREInterface()->CreateObjectNode(object);
  }

  // A plane node in XY facing +Z: width along X, length along Y, UVs 0..1 in channel 1.
  static INode* MakePlaneNode(float width, float length, int segments,
                              const Matrix3& tm = Matrix3()) {
    return test_scene::PlaneNode(width, length, segments, tm);
  }

  // A scatter object in the scene on `surface`, computing on `workers` workers, with the two
  // sources at entries 0 and 3.
  static Verrandor* MakeScatterObject(INode* surface, INode* first, INode* second, int workers,
                                      int count, int previewCount) {
    auto* scatter = new Verrandor(workers);
    GetCOREInterface()->CreateObjectNode(scatter);
    IParamBlock2* block = scatter->pblock;
    block->SetValue(kNodeMesh, 0, surface);
    block->SetValue(kScatterObjectsNodeList, 0, first, 0);
    block->SetValue(kScatterObjectsNodeList, 0, second, 3);
    block->SetValue(kCount, 0, count);
    block->SetValue(kPreviewCount, 0, previewCount);
    return scatter;
  }

  // The entry of a render record's source, or -1.
  static int EntryOf(const Verrandor& scatter, const ScatterProxy& record) {
    for (int e = 0; e < kMaxSourceObjects; ++e)
      if (scatter.sourceEntries[e].node == record.node) return e;
    return -1;
  }

  // Gives entry e a node (and the node's object), as UpdateSourceEntries would.
  void UseSource(int e, INode* node) {
    entries[e].node = node;
    entries[e].object = node->EvalWorldState(0).obj;
  }

  // A host map, for a parameter block: the block's reference keeps it, and it goes with the
  // last block that lets go of it.
  static Texmap* NewMap(Class_ID id) {
    ClassDesc* desc = GetCOREInterface()->GetDllDir().ClassDir().FindClass(TEXMAP_CLASS_ID, id);
    EXPECT_NE(desc, nullptr);
    return static_cast<Texmap*>(desc->Create(FALSE));
  }
  template <typename T>
  static void Set(Texmap* map, const char* name, T value) {
    IParamBlock2* block = map->GetParamBlock(0);
    const ParamID id = block->GetDesc()->NameToID(HostString(name).c_str());
    ASSERT_GE(id, 0) << name;
    block->SetValue(id, 0, value);
  }
  static void Prepare(Texmap* map) {
    Interval valid = FOREVER;
    map->Update(0, valid);
    map->LoadMapFiles(0);
  }

  ScatterSourceEntry entries[kMaxSourceObjects];
};

}  // namespace verrandor::engine_test
