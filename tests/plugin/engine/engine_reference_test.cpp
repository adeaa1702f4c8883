// Reference outputs of the distribution engine: for a table of scenes that together reach every
// step of the engine (border off and on, maps, the regular pattern, spline mode, camera limits,
// collisions, the preview set), a checksum of every bit of the sorted records. The checksums
// were recorded from the engine before its speed work (the case of the border density and scale
// functions alone a little later, before the border field's query changed); any change to a
// random draw, its order, a record or a removed flag changes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "collision/collision_object.h"
#include "collision/collision_object_class_desc.h"
#include "engine/verrandor_params.h"
#include "engine_test_support.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/camera.h"
#include "host/shape_object.h"
#include "proxy/scatter_proxy.h"
#include "scatter/instance_sets.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"

namespace verrandor {
namespace {

// FNV-1a over the bits of the values, in the order they are added.
class Checksum {
 public:
  // The bytes of value are summed as they lie in memory, so T must be trivially copyable and free
  // of padding, whose bytes have no fixed value and would make the sum vary. RecordBits qualifies:
  // nineteen 4-byte fields, 76 bytes.
  template <class T>
  void Add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  }
  uint64_t Value() const { return hash; }

 private:
  uint64_t hash = 0xcbf29ce484222325ull;
};

// One record reduced to the bits a candidate decides, comparable so that sets can be sorted.
struct RecordBits {
  // Floats are kept as bit patterns, which makes the comparison exact and gives a strict order
  // even for NaN; 0.0f and -0.0f count as different.
  std::array<uint32_t, 12> tm;
  int32_t flags, seed, source, animSample;
  std::array<uint32_t, 3> color;

  // Covers all the fields, so two records that compare equal are identical bit for bit and it
  // doesn't matter which of them std::sort puts first. The tuple holds references into this record
  // and mustn't outlive it.
  auto Key() const { return std::tie(seed, source, animSample, tm, flags, color); }
  bool operator<(const RecordBits& o) const { return Key() < o.Key(); }
};

RecordBits BitsOf(const Matrix3& tm, int32_t seed, int32_t source, int32_t animSample,
                  const float color[3]) {
  RecordBits bits{};
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis)
      bits.tm[row * 3 + axis] = std::bit_cast<uint32_t>(tm.GetRow(row)[axis]);
  bits.flags = tm.GetFlags();
  bits.seed = seed;
  bits.source = source;
  bits.animSample = animSample;
  for (int c = 0; c < 3; ++c) bits.color[c] = std::bit_cast<uint32_t>(color[c]);
  return bits;
}

// Sorts its own copy, which removes the order in which the workers happened to write the records.
// The count goes in first, so a lost or added record changes the sum from the start.
uint64_t ChecksumOf(std::vector<RecordBits> records) {
  std::sort(records.begin(), records.end());
  Checksum sum;
  sum.Add(records.size());
  for (const RecordBits& r : records) sum.Add(r);
  return sum.Value();
}

// The scene every case starts from: a 100 x 100 plane of 20 x 20 segments (UVs in channel 1),
// two boxes and a cone as sources, and one scatter object on the plane with boxes at entries 0
// and 3.
struct ReferenceCase;

// ReferenceCase is only declared at this point because its setUp takes an EngineReference&, so one
// of the two has to come first. The scene helpers are public since the functions in kCases aren't
// members of the fixture.
class EngineReference : public engine_test::EngineTest,
                        public ::testing::WithParamInterface<ReferenceCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    surface = MakePlane(100, 100, 20);
    sources[0] = MakeBoxNode(2, 2, 4);
    sources[1] = MakeBoxNode(1, 3, 1);
    sources[1]->SetNodeTM(0, RotateZMatrix(0.3f) * TransMatrix(Point3(5, -2, 1)));
    auto* cone = static_cast<Object*>(
        GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kConeObjectClassID));
    sources[2] = GetCOREInterface()->CreateObjectNode(cone);
    scatter = MakeScatter(surface);
  }

  // What the scene cases use.
 public:
  Verrandor* MakeScatter(INode* target) {
    return MakeScatterObject(target, sources[0], sources[1], 3, 6000, 3000);
  }

  INode* MakePlane(float width, float length, int segments) {
    return MakePlaneNode(width, length, segments);
  }

  INode* MakeSpline(std::initializer_list<Point3> points, bool closed) {
    auto* shape = static_cast<SplineShape*>(
        GetCOREInterface()->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID));
    Spline3D& spline = shape->shape.splines.emplace_back();
    for (const Point3& p : points) spline.AddKnot(SplineKnot::Corner(p));
    spline.SetClosed(closed);
    return GetCOREInterface()->CreateObjectNode(shape);
  }

  Texmap* Gradient(int direction) {
    Texmap* map = NewMap(GRADIENT_MAP_CLASS_ID);
    Set(map, "direction", direction);
    return map;
  }

  // The render set on the given number of workers (the preview keeps the object's three).
 protected:
  // Borrows the object's workerCount for one computation and puts it back, then reduces the set to
  // a checksum. The object is left without a render set, so each call computes its own.
  uint64_t RenderChecksum(Verrandor& object, int workers) {
    const int objectWorkers = object.workerCount;
    object.workerCount = workers;
    const int count = ComputeRenderInstances(object, 0);
    object.workerCount = objectWorkers;
    std::vector<RecordBits> records;
    for (int i = 0; i < count; ++i) {
      const ScatterProxy& r = object.renderInstances[i];
      // Pointers differ from run to run and can't be part of a recorded sum, so they are checked
      // here directly, and the source goes in as its entry index.
      EXPECT_EQ(r.anim, &object.animSettings);
      EXPECT_EQ(r.object, object.sourceEntries[EntryOf(object, r)].object);
      records.push_back(BitsOf(r.tm, r.seed, EntryOf(object, r), r.animSample, r.instanceColor));
    }
    object.renderInstances.reset();
    object.renderInstanceCount = 0;
    return ChecksumOf(records);
  }

  // The preview set, with the collision switches as ObjectValidity caches them.
  uint64_t PreviewChecksum(Verrandor& object) {
    object.ObjectValidity(0);
    Interval valid = FOREVER;
    ComputePreviewInstances(object, 0, valid);
    std::vector<RecordBits> records;
    for (int i = 0; i < object.previewCount; ++i) {
      const PreviewInstance& r = object.previewInstances[i];
      // The animation sample goes in as 0, so a preview sum can match a render sum only where the
      // render records carry sample 0 as well.
      records.push_back(BitsOf(r.tm, r.seed, r.sourceIndex, 0, r.color));
    }
    return ChecksumOf(records);
  }

  // What the scatter proxy interface hands the connectors: every rendered object's survivors.
  uint64_t ProxyChecksum() {
    ScatterProxyCache& cache = TheScatterProxyCache();
    cache.Release();
    cache.Calculate(0);
    std::vector<RecordBits> records;
    for (int i = 0; i < cache.count; ++i) {
      const ScatterProxy& r = cache.records[i];
      // The owner is found by the address of its animSettings. Entries of the second object are
      // shifted by 1000, so its entry 3 becomes 1003 and can't be mixed up with entry 3 of the
      // first; a record of neither object stays at -1.
      int source = -1;
      for (const Verrandor* object : {scatter, second})
        if (object != nullptr && r.anim == &object->animSettings)
          source = EntryOf(*object, r) + (object == second ? 1000 : 0);
      records.push_back(BitsOf(r.tm, r.seed, source, r.animSample, r.instanceColor));
    }
    // The records point at the scatter objects' animSettings, so they are dropped before those
    // objects can go.
    cache.Release();
    return ChecksumOf(records);
  }

 public:
  INode* surface = nullptr;
  INode* sources[3] = {};
  Verrandor* scatter = nullptr;
  Verrandor* second = nullptr;
};

void SetAll(IParamBlock2* block, ParamID id, float a, float b, float c) {
  block->SetValue(id, 0, a, 0);
  block->SetValue(id, 0, b, 1);
  block->SetValue(id, 0, c, 2);
}

// setUp changes the scene and the scatter object's block after the fixture has built both. The
// table fills these members by position, so the three sums must stay in the order render, preview,
// proxy.
struct ReferenceCase {
  const char* name;
  std::function<void(EngineReference&, IParamBlock2*)> setUp;
  uint64_t render, preview, proxy;
};

// gtest names a case by its name.
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

// The benchmark's settings: Base_Scale 50..150, random rotation about all axes, border off.
void BenchmarkSettings(EngineReference&, IParamBlock2* block) {
  block->SetValue(kBaseScale, 0, 50.0f, 0);
  block->SetValue(kBaseScale, 0, 150.0f, 1);
  SetAll(block, kRandomRotate, 180, 180, 180);
  block->SetValue(kBorderUseSurface, 0, 0);
  block->SetValue(kBorderUseSpline, 0, 0);
  block->SetValue(kUseBorderSpline, 0, 0);
}

// The set-up functions are merely stored here and run in the test body, once a host and a scene
// exist. In each case but the last, the render and proxy sums are equal: the cache delivers
// exactly the render set of the single scatter object.
const ReferenceCase kCases[] = {
    {"border off", BenchmarkSettings, 0xcdfd4da0076f2a91ull, 0x4b30bc064de61651ull,
     0xcdfd4da0076f2a91ull},
    {"default settings", [](EngineReference&, IParamBlock2*) {}, 0x17086879428b57d6ull,
     0x248958431ee1cba1ull, 0x17086879428b57d6ull},
    {"border functions and a border spline",
     [](EngineReference& scene, IParamBlock2* block) {
       // The closed outline lies at z = 5, above the plane, and stays within 40 of the centre on
       // both axes, so the plane reaches beyond it on all sides.
       block->SetValue(
           kBorderSpline, 0,
           scene.MakeSpline({{-40, -40, 5}, {30, -35, 5}, {35, 40, 5}, {-30, 25, 5}}, true));
       block->SetValue(kUseBorderSpline, 0, 1);
       block->SetValue(kBorderDistance, 0, 15.0f);
       for (int entry = 0; entry < kBorderFuncCount; ++entry)
         block->SetValue(kBorderFuncOn, 0, 1, entry);
     },
     0xe857d9c29d039f44ull, 0x17b2769bb39c0c3aull, 0xe857d9c29d039f44ull},
    {"border density and scale functions on the surface's edges",
     [](EngineReference&, IParamBlock2* block) {
       block->SetValue(kBorderDistance, 0, 8.0f);
       block->SetValue(kBorderFuncOn, 0, 1, kBorderDensity);
       block->SetValue(kBorderFuncOn, 0, 1, kBorderScale);
     },
     0xac23592ffc10d558ull, 0x6016bca144898e56ull, 0xac23592ffc10d558ull},
    {"maps, masks, rotations, moves and animation samples",
     [](EngineReference& scene, IParamBlock2* block) {
       // Entry 7 joins entries 0 and 3, so the source list has gaps and the index of an entry
       // isn't its rank among the filled ones.
       block->SetValue(kScatterObjectsNodeList, 0, scene.sources[2], 7);
       block->SetValue(kScatterObjectPercent, 0, 30.0f, 3);
       block->SetValue(kScatterObjectMask, 0, scene.Gradient(0), 7);
       block->SetValue(kScatterObjectMaskOn, 0, 1, 7);
       block->SetValue(kScatterMaskContrast, 0, 2.0f);
       block->SetValue(kUseDensityMap, 0, 1);
       // Density and scale get gradients of different direction, so reading one map in place of
       // the other would give other records.
       block->SetValue(kDensityMap, 0, scene.Gradient(1));
       block->SetValue(kUseScaleMap, 0, 1);
       block->SetValue(kScaleMap, 0, scene.Gradient(0));
       block->SetValue(kMinScaleValue, 0, 20.0f);
       block->SetValue(kRotationMap, 0, scene.Gradient(1));
       block->SetValue(kUseRotationMap, 0, 1, 2);
       block->SetValue(kRotationMapVal, 0, 0.5f);
       block->SetValue(kUseColorTexture1, 0, 1);
       block->SetValue(kColorTexture1, 0, scene.Gradient(0));
       SetAll(block, kConstRotate, 10, 0, 45);
       SetAll(block, kRandomRotate, 20, 30, 180);
       SetAll(block, kRandomMove1, -1, -2, 0);
       SetAll(block, kRandomMove2, 1, 2, 3);
       SetAll(block, kRandomScale1, 80, 90, 50);
       SetAll(block, kRandomScale2, 120, 110, 200);
       block->SetValue(kUseNormal, 0, 0.5f);
       block->SetValue(kZRecovery, 0, 0.3f);
       block->SetValue(kAnimationSamples, 0, 7);
     },
     0x30633e6da7e71902ull, 0xaac2c63daab91642ull, 0x30633e6da7e71902ull},
    {"colour density and an animation-shift map",
     [](EngineReference& scene, IParamBlock2* block) {
       block->SetValue(kUseDensityMap, 0, 1);
       block->SetValue(kDensityMap, 0, scene.Gradient(0));
       block->SetValue(kUseDensityMapColor, 0, 1);
       block->SetValue(kDensityMapColor, 0, Color(0.3f, 0.3f, 0.3f));
       block->SetValue(kDensityMapColorRange, 0, 0.5f);
       block->SetValue(kUseAniShiftMap, 0, 1);
       block->SetValue(kAniShiftMap, 0, scene.Gradient(1));
       block->SetValue(kAnimationSamples, 0, 4);
       block->SetValue(kUseSurfDensity, 0, 1);
       block->SetValue(kSurfDensity, 0, 0.4f);
       block->SetValue(kSurfDensityUnit, 0, 1.0f);
     },
     0x1207eea20bfcd754ull, 0x9a1b51fb656ce21aull, 0x1207eea20bfcd754ull},
    {"regular pattern",
     [](EngineReference&, IParamBlock2* block) {
       // The three sums are equal, so the preview holds the same records as the render set
       // although kCount is 6000 and kPreviewCount 3000: the two counts make no difference in this
       // case.
       block->SetValue(kUsePattern, 0, 1);
       block->SetValue(kPatternScale, 0, 30.0f);
       block->SetValue(kPatternStructure, 0, kHoneycombLattice);
       block->SetValue(kPatternRndShift, 0, 0.3f);
       SetAll(block, kRandomRotate, 0, 0, 90);
     },
     0x61e7bfdbc7ab4db7ull, 0x61e7bfdbc7ab4db7ull, 0x61e7bfdbc7ab4db7ull},
    {"regular pattern scaling the instances",
     [](EngineReference&, IParamBlock2* block) {
       block->SetValue(kUsePattern, 0, 1);
       block->SetValue(kPatternScale, 0, 50.0f);
       block->SetValue(kPatternStructure, 0, kTriangularLattice);
       block->SetValue(kPatternAffectScale, 0, 1);
       block->SetValue(kPatternAffectScaleZ, 0, 1);
       block->SetValue(kPatternScaleZ, 0, 2.0f);
     },
     0x5a34af0b701df7a7ull, 0xbdac3babfecd090dull, 0x5a34af0b701df7a7ull},
    {"spline mode dropping onto a sphere",
     [](EngineReference& scene, IParamBlock2* block) {
       auto* sphere = static_cast<Object*>(
           GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kSphereObjectClassID));
       sphere->GetParamBlock(0)->SetValue(kSphereRadius, 0, 40.0f);
       // Replaces the plane that MakeScatter set as the surface. The sphere reaches up to z = 40
       // and the spline runs above it at z = 70 to 80; its ends at x = -60 and 60 lie 20 outside
       // the sphere, where a straight drop meets no surface.
       block->SetValue(kNodeMesh, 0, GetCOREInterface()->CreateObjectNode(sphere));
       block->SetValue(kSplineRule, 0,
                       scene.MakeSpline({{-60, 0, 80}, {0, 10, 80}, {60, -5, 70}}, false));
       block->SetValue(kUseSpline, 0, 1);
       block->SetValue(kSurfSplineThick, 0, 30.0f);
       block->SetValue(kUseNormal, 0, 1.0f);
     },
     0x5b0b44ffc4d53cc3ull, 0x7d1d4ea1affbf4dfull, 0x5b0b44ffc4d53cc3ull},
    {"camera limits",
     [](EngineReference&, IParamBlock2* block) {
       auto* camera = static_cast<Object*>(
           GetCOREInterface()->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID));
       INode* node = GetCOREInterface()->CreateObjectNode(camera);
       // The camera stands 30 beyond the plane's edge at y = -50 and 30 above it, tilted 1.2 rad
       // from looking straight down, so its axis meets the plane near y = -3. The middle of the
       // far edge is about 133 away, past the far range of 110, and that of the near edge about
       // 42, so the far limit cuts through the plane.
       node->SetNodeTM(0, RotateXMatrix(1.2f) * TransMatrix(Point3(0, -80, 30)));
       block->SetValue(kCameraAdaptationNode, 0, node);
       block->SetValue(kUseFarClipping, 0, 1);
       block->SetValue(kCameraFarRange, 0, 110.0f);
       block->SetValue(kCameraNearRange, 0, 10.0f);
       block->SetValue(kUseFOVClipping, 0, 1);
       block->SetValue(kFOVClippingOffset, 0, 5.0f);
       block->SetValue(kCameraDensityOn, 0, 1, 0);
       block->SetValue(kCameraDensityOn, 0, 1, 1);
     },
     0x6a0d58b9a30e6536ull, 0x5813f39588bdccb6ull, 0x6a0d58b9a30e6536ull},
    {"collisions between two objects and a collision object",
     [](EngineReference& scene, IParamBlock2* block) {
       // The settings are those of the "border off" case, and so is the render sum:
       // ComputeRenderInstances alone leaves collisions out. They show in the preview sum and in
       // the proxy sum, which also takes in the second object's records.
       BenchmarkSettings(scene, block);
       block->SetValue(kGenerateCollisions, 0, 1);
       block->SetValue(kReceiveCollisions, 0, 1);
       block->SetValue(kCollisionPenetration, 0, 0.3f);
       block->SetValue(kCollisionHeight, 0, -50.0f);
       scene.second = scene.MakeScatter(scene.surface);
       IParamBlock2* other = scene.second->pblock;
       other->SetValue(kSeed, 0, 77);
       // Few but large: a count of 300 at 300 to 400 percent against 6000 at 50 to 150, on the
       // same surface and with another seed.
       other->SetValue(kCount, 0, 300);
       other->SetValue(kBaseScale, 0, 300.0f, 0);
       other->SetValue(kBaseScale, 0, 400.0f, 1);
       other->SetValue(kGenerateCollisions, 0, 1);
       auto* blocker = new VerrandorCollision();
       blocker->pblock->SetValue(kCollisionObjectRadius, 0, 12.0f);
       INode* node = GetCOREInterface()->CreateObjectNode(blocker);
       node->SetNodeTM(0, TransMatrix(Point3(20, 10, 0)));
     },
     0xcdfd4da0076f2a91ull, 0x0482025fe570eb83ull, 0x7180e36c00031f2full},
};

// The set-up must run before the first checksum, as all the sums are taken from one scene. They
// are computed before the table is consulted, and EXPECT_EQ lets the test go on, so one run prints
// each changed sum in hex.
TEST_P(EngineReference, EveryRecordIsAsRecorded) {
  const ReferenceCase& c = GetParam();
  c.setUp(*this, scatter->pblock);
  const uint64_t render = RenderChecksum(*scatter, 1);
  EXPECT_EQ(RenderChecksum(*scatter, 3), render) << "3 workers give the set of 1";
  const uint64_t preview = PreviewChecksum(*scatter);
  const uint64_t proxy = ProxyChecksum();
  EXPECT_EQ(render, c.render) << std::hex << "render set 0x" << render;
  EXPECT_EQ(preview, c.preview) << std::hex << "preview set 0x" << preview;
  EXPECT_EQ(proxy, c.proxy) << std::hex << "proxy records 0x" << proxy;
}

INSTANTIATE_TEST_SUITE_P(Scenes, EngineReference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                           // gtest accepts only letters, digits and underscores in a case name and
                           // needs each name to be unique; "border off" becomes border_off. The
                           // cast is there because isalnum is undefined for a negative char.
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace verrandor
