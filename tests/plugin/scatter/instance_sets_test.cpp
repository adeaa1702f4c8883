/*
 * Computes sets of scattered instances, for rendering and for the viewport preview, and checks
 * them against properties worked out independently or against a second computation of the same
 * scene. Most tests take a scatter object from the fixture, change its parameter block, run one of
 * the two compute calls and read the records and counts left on the object. Others go one level
 * lower and run the workers directly on a hand-filled context, which lets them choose the thread
 * starter, the buffer size or the map. Record order is not part of the contract, so sets are
 * sorted before they are compared. The collision switches need an extra call to reach the preview
 * after a change.
 */
#include "scatter/instance_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "collision/collision_object.h"
#include "collision/collision_object_class_desc.h"
#include "engine/collision_set.h"
#include "engine/processor_count.h"
#include "engine/verrandor_params.h"
#include "host/log_sys.h"
#include "host/triobj.h"
#include "plugin/engine/engine_test_support.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "support/failing_allocations.h"

namespace verrandor {
namespace {

using engine_test::InstanceKey;

constexpr float kPi = std::numbers::pi_v<float>;

// Scatter objects over host primitives: the surface, two box sources at entries 0 and 3.
class InstanceSetTest : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    surface = MakePlane(100, 100, 10);
    sources[0] = MakeBoxNode(2, 2, 4);
    sources[1] = MakeBoxNode(1, 1, 1);
  }

  INode* MakePlane(float width, float length, int segments, const Matrix3& tm = Matrix3()) {
    return MakePlaneNode(width, length, segments, tm);
  }

  // A scatter object on `surface` with both sources, computing on `workers` workers.
  Verrandor* MakeScatter(int workers = processorCount) {
    // The two counts are the starting values for the render set and the preview; tests that set
    // neither expect 2000 instances.
    return MakeScatterObject(surface, sources[0], sources[1], workers, 2000, 2000);
  }

  // Returns the render set as sorted keys, so two sets compare equal whatever order the workers
  // stored their records in. The returned count must agree with the one kept on the object, since
  // tests use either of them to walk the records.
  static std::vector<InstanceKey> RenderSet(Verrandor& scatter) {
    const int count = ComputeRenderInstances(scatter, 0);
    EXPECT_EQ(count, scatter.renderInstanceCount);
    return engine_test::SortedRecords(scatter.renderInstances.get(), count,
                                      [&](const ScatterProxy& r) { return EntryOf(scatter, r); });
  }

  // The preview counterpart of RenderSet. The fourth field of the key is a constant 0 here, so it
  // never decides a comparison; matrix, seed, source index and colour do.
  static std::vector<InstanceKey> PreviewSet(Verrandor& scatter) {
    Interval valid = FOREVER;
    ComputePreviewInstances(scatter, 0, valid);
    std::vector<InstanceKey> keys;
    for (int i = 0; i < scatter.previewCount; ++i) {
      const PreviewInstance& r = scatter.previewInstances[i];
      keys.push_back({engine_test::MatrixValues(r.tm),
                      r.seed,
                      r.sourceIndex,
                      0,
                      {r.color[0], r.color[1], r.color[2]}});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  // The search is letter for letter, so the text here has to stay identical to the one that is
  // logged. It looks through the whole log, and callers therefore clear the log before the
  // computation they ask about.
  bool LoggedOutOfMemory() {
    for (const LogRecord& entry : Log())
      if (entry.type == SYSLOG_ERROR && entry.text.find("Out of Memoty.") != std::string::npos)
        return true;
    return false;
  }

  // MakeScatter reads these when it is called. A test that wants another surface has to assign it
  // before making the scatter object; assigning it later does not change an object already made.
  INode* surface = nullptr;
  INode* sources[2] = {};
};

// Instances on a turned, shifted sphere: each lies on the surface, with one of the sources, a
// scale between the Base_Scale entries and a turn about Z within Random_Rotate.
TEST_F(InstanceSetTest, EveryInstanceLiesOnTheSurfaceWithinTheRanges) {
  auto* sphere = static_cast<Object*>(
      GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, kSphereObjectClassID));
  // Radius and segments must equal those given to BuildSphereMesh below. With another segment
  // count the facets would differ and correct instances would seem to lie off the surface.
  sphere->GetParamBlock(0)->SetValue(kSphereRadius, 0, 20.0f);
  sphere->GetParamBlock(0)->SetValue(kSphereSegments, 0, 16);
  const Matrix3 sphereTm = RotateXMatrix(0.3f) * TransMatrix(Point3(5, -3, 2));
  surface = GetCOREInterface()->CreateObjectNode(sphere);
  surface->SetNodeTM(0, sphereTm);
  Mesh world;
  BuildSphereMesh(world, 20.0f, 16);
  // The reference mesh is moved into world space because the instance matrices it is compared with
  // hold world positions.
  for (int v = 0; v < world.getNumVerts(); ++v) world.setVert(v, world.getVert(v) * sphereTm);

  Verrandor* scatter = MakeScatter();
  IParamBlock2* block = scatter->pblock;
  // Percentages: entries 0 and 1 are the ends of the range, so 50 and 200 become the factors 0.5
  // and 2.0 that the row lengths are checked against.
  block->SetValue(kBaseScale, 0, 50.0f, 0);
  block->SetValue(kBaseScale, 0, 200.0f, 1);
  block->SetValue(kRandomRotate, 0, 30.0f, 2);
  block->SetValue(kCount, 0, 1500);

  ASSERT_EQ(ComputeRenderInstances(*scatter, 0), 1500) << "nothing rejects a candidate here";
  std::set<int> entriesSeen;
  for (int i = 0; i < scatter->renderInstanceCount; ++i) {
    const ScatterProxy& r = scatter->renderInstances[i];
    const int entry = EntryOf(*scatter, r);
    ASSERT_TRUE(entry == 0 || entry == 3) << "record " << i;
    entriesSeen.insert(entry);
    EXPECT_EQ(r.object, r.node->EvalWorldState(0).obj);
    EXPECT_EQ(r.anim, &scatter->animSettings);
    EXPECT_LT(engine_test::DistanceToMesh(r.tm.GetTrans(), world), 1e-3f) << "record " << i;
    // A rotation keeps its rows at length 1, so the length of a row is the scale alone. Equal
    // lengths in all three rows show that the scale is uniform.
    const float s = Length(r.tm.GetRow(0));
    EXPECT_GE(s, 0.5f - 1e-5f);
    EXPECT_LE(s, 2.0f + 1e-5f);
    EXPECT_NEAR(Length(r.tm.GetRow(1)), s, 1e-4f);
    EXPECT_NEAR(Length(r.tm.GetRow(2)), s, 1e-4f);
    // The third row has length s, so a z component of s leaves nothing for x and y: the instance's
    // Z axis points straight up although the sphere itself is turned.
    EXPECT_NEAR(r.tm.GetRow(2).z, s, 1e-4f) << "Z stays up without Use_Normal";
    // The scale cancels out in atan2. A turn of 30 degrees at scale 2 gives a first row of about
    // (1.732, 1, 0), and the angle is still 0.5236.
    const float turn = std::atan2(r.tm.GetRow(0).y, r.tm.GetRow(0).x);
    EXPECT_LE(std::abs(turn), 30.0f * kPi / 180 + 1e-4f);
  }
  EXPECT_EQ(entriesSeen.size(), 2u);
}

TEST_F(InstanceSetTest, CountsHonourCountDensityLimitAndMinimumScale) {
  // A 10 x 5 plane: area 50.
  surface = MakePlane(10, 5, 2);
  // The density limit is area times density: 50 * 2 = 100. Thus 80 stays 80 and 500 is cut to 100,
  // while the first row keeps its 500 because the switch is off. In the last row an even spread
  // over 50..200 would keep two thirds of 2000, about 1333, which is outside the bounds; half is
  // what results when halving and doubling the size are equally likely.
  const struct {
    const char* name;
    int count;
    bool density;
    float minScale;  // percent
    int low, high;   // the render set's size lies in [low, high]
  } cases[] = {
      {"Count", 500, false, 1, 500, 500},
      {"below the density limit", 80, true, 1, 80, 80},
      {"density limit 100", 500, true, 1, 100, 100},
      {"minimum scale 100 % of a 50..200 % spread: half", 2000, false, 100, 850, 1150},
  };
  for (const auto& c : cases) {
    Verrandor* scatter = MakeScatter();
    IParamBlock2* block = scatter->pblock;
    block->SetValue(kCount, 0, c.count);
    block->SetValue(kUseSurfDensity, 0, c.density ? 1 : 0);
    block->SetValue(kSurfDensity, 0, 2.0f);
    block->SetValue(kSurfDensityUnit, 0, 1.0f);
    block->SetValue(kBaseScale, 0, 50.0f, 0);
    block->SetValue(kBaseScale, 0, 200.0f, 1);
    block->SetValue(kMinScaleValue, 0, c.minScale);
    const int count = ComputeRenderInstances(*scatter, 0);
    EXPECT_GE(count, c.low) << c.name;
    EXPECT_LE(count, c.high) << c.name;
    for (int i = 0; i < count; ++i)
      ASSERT_GE(Length(scatter->renderInstances[i].tm.GetRow(0)), c.minScale / 100 - 1e-5f)
          << c.name;
  }
}

// A checker in UVs whose left half (u < 0.5, world x < 0) is black leaves that half empty.
TEST_F(InstanceSetTest, ADensityMapBlackOnOneHalfLeavesItEmpty) {
  Texmap* checker = NewMap(CHECKER_MAP_CLASS_ID);
  Set(checker, "vTiling", 0.5f);  // one cell covers v 0..1, so the cells split u at 0.5
  Verrandor* scatter = MakeScatter();
  scatter->pblock->SetValue(kDensityMap, 0, checker);
  scatter->pblock->SetValue(kUseDensityMap, 0, 1);

  const int count = ComputeRenderInstances(*scatter, 0);
  // About half of the 2000 candidates should survive. The standard deviation of such a draw is
  // about 22, so a margin of 200 on either side leaves ample room for chance yet still catches a
  // map that is ignored or applied twice.
  EXPECT_GT(count, 800);
  EXPECT_LT(count, 1200);
  for (int i = 0; i < count; ++i) ASSERT_GT(scatter->renderInstances[i].tm.GetTrans().x, -1e-4f);
}

// Rotations far too small to find their direction from their length turn nothing: every
// instance is the one the same scene gives without them, at its full scale.
TEST_F(InstanceSetTest, TinyRotationsTurnNothing) {
  // Squaring such values leaves the range of float: 1e-25 squared is 1e-50, while the smallest
  // positive float is about 1.4e-45. A length computed from squares would be 0, and dividing by it
  // would give no usable direction. An axis of -1 stands for all three entries of the parameter.
  const struct {
    const char* name;
    ParamID id;
    float tiny;
    int axis;
  } cases[] = {
      {"Const_Rotate 1e-25 about X", kConstRotate, 1e-25f, 0},
      {"Rotation_Map_Val 1e-30", kRotationMapVal, 1e-30f, 0},
      {"Random_Rotate 1e-20 on every axis", kRandomRotate, 1e-20f, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Verrandor* scatter = MakeScatter();
    IParamBlock2* block = scatter->pblock;
    // The rotation map stays switched on for both renders of a case, so the value under test is
    // the only difference between them.
    block->SetValue(kRotationMap, 0, NewMap(GRADIENT_MAP_CLASS_ID));
    block->SetValue(kUseRotationMap, 0, 1, 2);
    block->SetValue(kRotationMapVal, 0, 0.0f);
    // For a single axis the loop writes once, to entry 0; for -1 it writes entries 0, 1 and 2.
    auto set = [&](float value) {
      for (int axis = 0; axis < 3; ++axis)
        if (c.axis < 0 || axis == c.axis) block->SetValue(c.id, 0, value, c.axis < 0 ? axis : 0);
    };
    set(0.0f);
    const std::vector<InstanceKey> unturned = RenderSet(*scatter);
    set(c.tiny);
    EXPECT_TRUE(RenderSet(*scatter) == unturned);
    // Guards the reference too: if both sets were broken in the same way they would still compare
    // equal. A collapsed matrix has determinant 0, and not-a-number fails the comparison.
    for (int i = 0; i < scatter->renderInstanceCount; ++i)
      ASSERT_NEAR(scatter->renderInstances[i].tm.Determinant(), 1.0f, 1e-5f) << i;
  }
}

// A colour map that answers not-a-number on the half x > 0: those instances never reach a
// renderer or a viewport, and one warning counts them.
TEST_F(InstanceSetTest, InstancesWithValuesThatAreNotFiniteAreLeftOut) {
  class HalfNotANumber : public engine_test::ProbeMap {
   public:
    AColor EvalColor(ShadeContext& sc) override {
      const float v = sc.P().x > 0.0f ? std::nanf("") : 0.5f;
      return AColor(v, v, v, 1.0f);
    }
  };
  Verrandor* scatter = MakeScatter();
  IParamBlock2* block = scatter->pblock;
  block->SetValue(kCount, 0, 1000);
  block->SetValue(kPreviewCount, 0, 1000);
  // Rendered before the map is attached, to learn where the instances land. Positions do not
  // depend on the colour map, so this predicts how many the map will spoil.
  const int all = ComputeRenderInstances(*scatter, 0);
  int onTheLeft = 0;
  // The test x <= 0 is the exact complement of the map's x > 0, so an instance on the border is
  // counted among those that stay.
  for (int i = 0; i < all; ++i) onTheLeft += scatter->renderInstances[i].tm.GetTrans().x <= 0.0f;
  block->SetValue(kColorTexture1, 0, static_cast<Texmap*>(new HalfNotANumber));
  block->SetValue(kUseColorTexture1, 0, 1);

  // The number is part of the text searched for. One warning per worker, each with its own share,
  // would therefore not match, and repeated warnings would raise the count above 1.
  const std::string warning = std::to_string(all - onTheLeft) + " instances were left out";
  auto warnings = [&] {
    int found = 0;
    for (const LogRecord& entry : Log())
      found += entry.type == SYSLOG_WARN && entry.text.find(warning) != std::string::npos;
    return found;
  };
  // Cleared before each of the two computations, so that a warning from the render is not counted
  // again for the preview.
  GetCOREInterface()->Log()->Clear();
  ASSERT_EQ(ComputeRenderInstances(*scatter, 0), onTheLeft);
  for (int i = 0; i < onTheLeft; ++i)
    ASSERT_EQ(scatter->renderInstances[i].instanceColor[0], 0.5f) << i;
  EXPECT_EQ(warnings(), 1);

  GetCOREInterface()->Log()->Clear();
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  // The render's prediction can be reused because both counts were set to 1000 and both
  // computations are expected to place the same candidates.
  EXPECT_EQ(scatter->previewCount, onTheLeft);
  EXPECT_EQ(warnings(), 1);
}

TEST_F(InstanceSetTest, ThePreviewUsesPreviewCount) {
  Verrandor* scatter = MakeScatter();
  scatter->pblock->SetValue(kCount, 0, 5000);
  scatter->pblock->SetValue(kPreviewCount, 0, 300);
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewCount, 300);
  EXPECT_EQ(scatter->previewComputed, 1);
  for (int i = 0; i < scatter->previewCount; ++i)
    EXPECT_TRUE(scatter->previewBox.Contains(scatter->previewInstances[i].tm.GetTrans()));
  EXPECT_EQ(ComputeRenderInstances(*scatter, 0), 5000) << "the render set keeps Count";

  // The next preview writes into the storage of the last one when it has room, and a larger
  // one gets new storage.
  const PreviewInstance* storage = scatter->previewInstances.get();
  // 200 fits into the room made for 300, so the address must not change. The step to 400 is
  // checked through the capacity instead, since a new allocation might happen to get the old
  // address.
  scatter->pblock->SetValue(kPreviewCount, 0, 200);
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewCount, 200);
  EXPECT_EQ(scatter->previewInstances.get(), storage);
  scatter->pblock->SetValue(kPreviewCount, 0, 400);
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewCount, 400);
  EXPECT_EQ(scatter->previewCapacity, 400);
}

// The set depends only on the scene and Seed, not on the number of workers.
TEST_F(InstanceSetTest, TheSameSetOnAnyNumberOfWorkers) {
  Texmap* gradient = NewMap(GRADIENT_MAP_CLASS_ID);
  std::vector<InstanceKey> render, preview;
  // The first pass, with one worker, supplies the reference for the others. Each pass makes a new
  // object, so nothing is carried over from the previous number of workers.
  for (int workers : {1, 2, 3, 7, processorCount}) {
    Verrandor* scatter = MakeScatter(workers);
    IParamBlock2* block = scatter->pblock;
    block->SetValue(kDensityMap, 0, gradient);
    block->SetValue(kRandomRotate, 0, 10.0f, 0);
    block->SetValue(kRandomRotate, 0, 180.0f, 2);
    block->SetValue(kBaseScale, 0, 50.0f, 0);
    block->SetValue(kColorTexture1, 0, gradient);
    block->SetValue(kUseColorTexture1, 0, 1);
    const std::vector<InstanceKey> renderSet = RenderSet(*scatter);
    const std::vector<InstanceKey> previewSet = PreviewSet(*scatter);
    // Keeps the comparison from passing on empty sets, and makes sure the reference is filled
    // after the first pass.
    ASSERT_GT(renderSet.size(), 500u);
    if (render.empty()) {
      render = renderSet;
      preview = previewSet;
    } else {
      EXPECT_TRUE(renderSet == render) << workers << " workers";
      EXPECT_TRUE(previewSet == preview) << workers << " workers";
    }
  }
}

// With ReceiveCollisions on, no two kept preview instances overlap (penetration 0).
TEST_F(InstanceSetTest, PreviewCollisionsWhenTheObjectReceivesThem) {
  surface = MakePlane(20, 20, 2);
  Verrandor* scatter = MakeScatter();
  IParamBlock2* block = scatter->pblock;
  block->SetValue(kPreviewCount, 0, 400);
  block->SetValue(kGenerateCollisions, 0, 1);
  scatter->ObjectValidity(0);  // caches the collision switches
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewCount, 400) << "ReceiveCollisions off: every instance stays";

  block->SetValue(kReceiveCollisions, 0, 1);
  // Needed after the switch has changed: without it the preview would go on with the value cached
  // before, and all 400 instances would stay.
  scatter->ObjectValidity(0);
  ComputePreviewInstances(*scatter, 0, valid);
  const int kept = scatter->previewCount;
  EXPECT_GT(kept, 10);
  EXPECT_LT(kept, 200);
  // Compares each pair once, since b starts after a. Fewer than 200 instances are left at this
  // point, which keeps it below 20000 pairs.
  for (int a = 0; a < kept; ++a) {
    for (int b = a + 1; b < kept; ++b) {
      CollisionItem sa, sb;
      for (auto [item, record] : {std::pair{&sa, &scatter->previewInstances[a]},
                                  std::pair{&sb, &scatter->previewInstances[b]}}) {
        // The record's sourceIndex is an index into the source entries, so it leads straight to
        // the collision centre and radius of that source.
        const ScatterSourceEntry& e = scatter->sourceEntries[record->sourceIndex];
        SetInstanceSphere(*item, record->tm, e.collisionCentre, e.collisionRadius, 0, true,
                          nullptr);
      }
      // Touching is allowed. The factor leaves room for rounding: two spheres of radius 1 pass
      // from a distance of 1.998.
      ASSERT_GE(Length(sa.centre - sb.centre), (sa.radius + sb.radius) * 0.999f) << a << ", " << b;
    }
  }
}

// A collision object's sphere takes part in the preview of a receiving object: no preview
// instance is left inside it, while the instances outside stay.
TEST_F(InstanceSetTest, PreviewCollisionsWithACollisionObject) {
  surface = MakePlane(100, 100, 4);
  Verrandor* scatter = MakeScatter();
  scatter->pblock->SetValue(kPreviewCount, 0, 300);
  scatter->pblock->SetValue(kCollisionRadius, 0, 1.0f);  // instances small enough not to meet
  scatter->pblock->SetValue(kReceiveCollisions, 0, 1);
  scatter->ObjectValidity(0);
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  const int without = scatter->previewCount;

  auto* blocker = new VerrandorCollision();
  blocker->pblock->SetValue(kCollisionObjectRadius, 0, 20.0f);
  // No parameter of the scatter object changes here; the next preview has to find the new node in
  // the scene by itself.
  GetCOREInterface()->CreateObjectNode(blocker);  // at the origin
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_LT(scatter->previewCount, without);
  // The sphere covers a disc of about 1257 out of 10000 units of area, roughly an eighth, so well
  // over half of the instances must remain.
  EXPECT_GT(scatter->previewCount, without / 2);
  // The distance is taken from the instance's origin, not from the centre of its collision sphere,
  // hence the allowance of 1.5 below the radius.
  for (int i = 0; i < scatter->previewCount; ++i)
    EXPECT_GT(Length(scatter->previewInstances[i].tm.GetTrans()), 20.0f - 1.5f) << i;
}

TEST(SliceBounds, TileTheCandidatesInSixtyFourBits) {
  // A slice starts at k * count / n, rounded down: 3 * 10 / 4 gives 7. With 63 * 2147483647 the
  // product is far beyond 32 bits and has to be formed in 64 before the division.
  const struct {
    int k, n;
    int32_t count, first;
  } cases[] = {
      // clang-format off
      {0, 4, 10, 0}, {1, 4, 10, 2}, {3, 4, 10, 7}, {4, 4, 10, 10},
      {1, 8, 3, 0}, {7, 8, 3, 2},  // fewer candidates than workers: empty slices
      {63, 64, 2147483647, 2113929215}, {1, 3, 2147483647, 715827882},
      // clang-format on
  };
  for (const auto& c : cases)
    EXPECT_EQ(SliceStart(c.k, c.n, c.count), c.first) << c.k << "/" << c.n;
  for (int n : {1, 3, 7, 64, 128})
    for (int32_t count : {0, 5, 1000003, 2147483647}) {
      // A start at 0, an end at count and starts that never decrease together mean that the slices
      // from k to k + 1 cover each candidate exactly once.
      EXPECT_EQ(SliceStart(0, n, count), 0);
      EXPECT_EQ(SliceStart(n, n, count), count);
      for (int k = 0; k < n; ++k) ASSERT_LE(SliceStart(k, n, count), SliceStart(k + 1, n, count));
    }
}

// Workers whose threads cannot be started run on the calling thread.
TEST_F(InstanceSetTest, AWorkerWhoseThreadCannotStartRunsHere) {
  DistributionContext context;
  BuildPlaneMesh(context.mesh, 50, 50, 5, 5);
  engine_test::FillContext(context, 3000);
  UseSource(4, sources[0]);
  int startCalls = 0;
  // Throws on the first, third, fifth call and so on. The counter is captured by reference and
  // continues over both the render and the preview run.
  const ThreadStarter failEveryOther = [&](std::function<void()> body) {
    if (startCalls++ % 2 == 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
  const ThreadStarter failAll = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };

  // The reference comes from a single worker. Source entry 4 is the only one in use, which is why
  // the key function below can return 4 without a scatter object to look it up in.
  const std::vector<InstanceKey> expected = engine_test::RenderSet(context, entries, 1);
  ASSERT_EQ(expected.size(), 3000u);
  for (const ThreadStarter* start : {&failEveryOther, &failAll}) {
    WorkerPool pool(*start);
    InstanceBuffer<ScatterProxy> render;
    InitRenderBuffer(render, context.count);
    ASSERT_TRUE(RunRenderWorkers(context, entries, nullptr, render, 5, {}, pool));
    EXPECT_TRUE(engine_test::SortedRecords(render.Records(), render.Size(),
                                           [](const ScatterProxy&) { return 4; }) == expected);

    InstanceBuffer<PreviewInstance> preview;
    InitPreviewBuffer(preview, context.count);
    // The number of preview workers follows from the size of this array, here five as in the
    // render run.
    PreviewWorkerArgs args[5];
    RunPreviewWorkers(context, entries, preview, args, pool);
    EXPECT_EQ(preview.Size(), 3000);
    // Some starts threw, so fewer than four threads exist; the full 3000 above shows that no
    // worker's share of candidates was lost with them.
    EXPECT_LT(pool.ThreadCount(), 4);
  }
}

// Whatever a map does to the shade context of one candidate, the next one starts afresh.
TEST_F(InstanceSetTest, EachCandidateGetsAFreshShadeContext) {
  class ScribblingMap : public Texmap {
   public:
    AColor EvalColor(ShadeContext& sc) override {
      // The check comes before the writes below, so it sees what the previous candidate left
      // behind. The counters are plain integers, which is why this test runs a single worker.
      if (sc.out.gbufId != 0 || sc.mtlNum != 0 || !sc.doMaps) ++stale;
      ++evaluations;
      sc.SetGBufferID(99);
      sc.mtlNum = 7;
      sc.doMaps = FALSE;
      return AColor(1, 1, 1);
    }
    int stale = 0, evaluations = 0;
  } scribbler;
  DistributionContext context;
  BuildPlaneMesh(context.mesh, 50, 50, 5, 5);
  engine_test::FillContext(context, 200);
  context.colorMap = &scribbler;
  UseSource(0, sources[0]);
  EXPECT_EQ(engine_test::RenderSet(context, entries, 1).size(), 200u);
  // Without this the check for stale contexts could pass simply because the map was never called.
  EXPECT_EQ(scribbler.evaluations, 200);
  EXPECT_EQ(scribbler.stale, 0);
}

// A full buffer: the render workers drop what does not fit, the preview workers stop.
TEST_F(InstanceSetTest, MoreInstancesThanSlots) {
  DistributionContext context;
  BuildPlaneMesh(context.mesh, 50, 50, 5, 5);
  engine_test::FillContext(context, 1000);
  UseSource(0, sources[0]);
  for (int workers : {1, 4}) {
    InstanceBuffer<ScatterProxy> render;
    InitRenderBuffer(render, 100);
    RunRenderWorkers(context, entries, nullptr, render, workers);
    EXPECT_EQ(render.Size(), 100);
    // The counter records claims, also those beyond the end, while Size stops at the capacity:
    // 1000 claims on 100 slots give 1000 and 100. Code that walks the records must therefore use
    // Size.
    EXPECT_EQ(render.count.load(), 1000) << "the render workers go on";

    InstanceBuffer<PreviewInstance> preview;
    InitPreviewBuffer(preview, 100);
    std::vector<PreviewWorkerArgs> args(workers);
    RunPreviewWorkers(context, entries, preview, args);
    EXPECT_EQ(preview.Size(), 100);
    // The bound grants each worker one block of claims. For a single worker it can hold together
    // with a full buffer only if one block covers all 100 slots.
    EXPECT_LE(preview.count.load(), workers * kClaimBlock)
        << "each preview worker stops at its first miss";
  }
}

// Out of memory at any allocation of a computation: error 6 and an empty, consistent set.
TEST_F(InstanceSetTest, AllocationFailureLeavesAnEmptySet) {
  Verrandor* scatter = MakeScatter(3);
  ComputeRenderInstances(*scatter, 0);
  for (const ScatterSourceEntry& entry : scatter->sourceEntries)
    ASSERT_EQ(entry.surfaceSamples, nullptr) << "only previews make surface samples";
  bool failedOne = true;
  // Moves the failure one allocation further each time and ends with the first run in which
  // nothing failed. With three allocations, runs 0 to 2 fail and run 3 must give the full set.
  for (int failAt = 0; failedOne; ++failAt) {
    GetCOREInterface()->Log()->Clear();
    int count;
    {
      // The failure is confined to this block, so that the log search and the test's own messages
      // can allocate again afterwards.
      failing_allocations::FailingAllocations failing(failAt);
      count = ComputeRenderInstances(*scatter, 0);
      failedOne = failing.Failed();
    }
    if (!failedOne) {
      EXPECT_EQ(count, 2000) << "no allocation left to fail";
      break;
    }
    EXPECT_TRUE(LoggedOutOfMemory()) << "render, allocation " << failAt;
    EXPECT_EQ(count, 0) << "render, allocation " << failAt;
    EXPECT_EQ(scatter->renderInstanceCount, 0);
    EXPECT_EQ(scatter->renderInstances, nullptr);
  }

  // The preview: memory for a source's surface samples only costs that source its samples;
  // anything else costs the whole set.
  scatter->pblock->SetValue(kReceiveCollisions, 0, 1);
  scatter->ObjectValidity(0);
  Interval valid = FOREVER;
  // A run with enough memory gives the reference. Collisions are switched on first, so the
  // allocations of that pass are among those made to fail.
  ComputePreviewInstances(*scatter, 0, valid);
  const int fullSet = scatter->previewCount;
  ASSERT_GT(fullSet, 0);
  failedOne = true;
  int emptySets = 0;
  for (int failAt = 0; failedOne; ++failAt) {
    GetCOREInterface()->Log()->Clear();
    {
      failing_allocations::FailingAllocations failing(failAt);
      ComputePreviewInstances(*scatter, 0, valid);
      failedOne = failing.Failed();
    }
    if (!failedOne) {
      EXPECT_EQ(scatter->previewCount, fullSet);
      break;
    }
    EXPECT_TRUE(LoggedOutOfMemory()) << "preview, allocation " << failAt;
    // All or nothing: a partly filled set is never acceptable, even when the failure comes late.
    EXPECT_TRUE(scatter->previewCount == 0 || scatter->previewCount == fullSet)
        << "preview, allocation " << failAt;
    // Pointer and count have to agree, so that a reader may test either one to see whether there
    // is a preview.
    EXPECT_EQ(scatter->previewInstances == nullptr, scatter->previewCount == 0);
    emptySets += scatter->previewCount == 0;
  }
  EXPECT_GE(emptySets, 3) << "the buffer, the removed flags and the set itself";
}

TEST_F(InstanceSetTest, AFailedRebuildLeavesNoStalePreview) {
  Verrandor* scatter = MakeScatter();
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  ASSERT_EQ(scatter->previewCount, 2000);
  const Box3 lastBox = scatter->previewBox;

  // Takes the surface away after a successful preview. The earlier 2000 records must go rather
  // than remain as if they were current.
  scatter->pblock->SetValue(kNodeMesh, 0, static_cast<INode*>(nullptr));
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewInstances, nullptr);
  EXPECT_EQ(scatter->previewCount, 0);
  EXPECT_EQ(scatter->previewBox.Min(), lastBox.Min()) << "the box keeps its last value";
  EXPECT_EQ(ComputeRenderInstances(*scatter, 0), 0);
  EXPECT_EQ(scatter->renderInstances, nullptr);
}

TEST_F(InstanceSetTest, AnObjectWithoutWorkerArraysComputesNoPreview) {
  Verrandor* scatter = MakeScatter();
  scatter->workerArgs.reset();
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewInstances, nullptr);
  EXPECT_EQ(scatter->previewCount, 0);
  // Stays 0 because no computation took place, unlike a computation that ends with no instances,
  // which sets it to 1.
  EXPECT_EQ(scatter->previewComputed, 0);
}

TEST_F(InstanceSetTest, NoCandidates) {
  Verrandor* scatter = MakeScatter(4);
  // Just Count becomes 0. The preview is expected to be empty as well, although its own count
  // parameter is left alone.
  scatter->pblock->SetValue(kCount, 0, 0);
  EXPECT_EQ(ComputeRenderInstances(*scatter, 0), 0);
  EXPECT_EQ(scatter->renderInstances, nullptr);
  Interval valid = FOREVER;
  ComputePreviewInstances(*scatter, 0, valid);
  EXPECT_EQ(scatter->previewCount, 0);
  EXPECT_EQ(scatter->previewInstances, nullptr);
  // An empty result still counts as computed, and its box is reset to empty instead of keeping an
  // earlier value.
  EXPECT_EQ(scatter->previewComputed, 1);
  EXPECT_TRUE(scatter->previewBox.IsEmpty());
}

}  // namespace
}  // namespace verrandor
