/*
 * Runs single candidates through the engine and compares the resulting instance, or the rejection,
 * with values worked out by hand. The fixture holds one context and one output record; its helpers
 * prepare the sources from the context's current settings, evaluate with a new shade context and
 * leave the instance in the shared record. A test therefore changes the context first, evaluates
 * next, and reads the record only after a nonzero result. Recorded or scripted random numbers pin
 * down the order of the draws, which decides how a given seed lays out a scene. Other tests call
 * the placement and camera steps directly.
 */
#include "engine/candidate_evaluation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine_test_support.h"
#include "host/rand_testing.h"

namespace verrandor {
namespace {

using engine_test::ConstantCurve;
using engine_test::FillContext;
using engine_test::ProbeMap;
using rand_testing::Call;

// A 100 x 100 plane in XY (10 x 10 quads) with UVs in channel 1, and three sources.
class CandidateTest : public engine_test::EngineTest {
 protected:
  // The mesh is built before FillContext and the sources are registered last. The gaps between
  // entries 2, 5 and 9 keep an entry's index distinct from its position among the used ones.
  void SetUp() override {
    EngineTest::SetUp();
    BuildPlaneMesh(context.mesh, 100, 100, 10, 10);
    FillContext(context, 1000);
    context.targetNode = MakeBoxNode();
    for (int e : {2, 5, 9}) UseSource(e, MakeBoxNode());
  }

  // A new shade context for each evaluation, so nothing left by one candidate can reach the next.
  SCTex FreshShadeContext() const { return SCTex(context.targetNode, context.time); }

  // The first candidate from `from` on that yields an instance.
  int FirstYielding(int from = 0) {
    // Prepared on each call rather than kept, so percents, masks and curves changed between two
    // calls take effect.
    const CandidateSources sources = PrepareCandidateSources(context, entries);
    for (int i = from; i < context.count; ++i) {
      SCTex sc = FreshShadeContext();
      if (EvaluateCandidate(context, i, sc, sources, out)) return i;
    }
    // Callers assert a result of at least 0 before they read the instance.
    return -1;
  }

  // Returns the engine's own result, 1 for an instance and 0 for a rejection; only after a 1 does
  // the shared record describe candidate i.
  int Evaluate(int i) {
    const CandidateSources sources = PrepareCandidateSources(context, entries);
    SCTex sc = FreshShadeContext();
    return EvaluateCandidate(context, i, sc, sources, out);
  }

  DistributionContext context;
  // Overwritten by the evaluations of both helpers and of the tests that loop themselves, so it
  // has to be read before the next one.
  CandidateInstance out;
};

TEST_F(CandidateTest, TheShadeContextDescribesTheCandidate) {
  // The probe keeps what it was last asked. FirstYielding stops at the candidate that yields, so
  // the probe and the instance speak of the same one.
  ProbeMap probe(AColor(0.1f, 0.2f, 0.3f));
  context.colorMap = &probe;
  ASSERT_GE(FirstYielding(), 0);

  // No move, no offset: the instance sits at the candidate's point.
  const Point3 p = out.tm.GetTrans();
  EXPECT_EQ(probe.p, p);
  EXPECT_EQ(probe.normal, Point3(0, 0, 1));
  // The plane is centred on the origin and 100 wide: x = -50 gives 0, x = 0 gives 0.5 and x = 50
  // gives 1.
  EXPECT_NEAR(probe.uvw1.x, (p.x + 50) / 100, 1e-5f)
      << "the plane's UVs run from (0, 0) at (-50, -50)";
  EXPECT_NEAR(probe.uvw1.y, (p.y + 50) / 100, 1e-5f);
  EXPECT_EQ(probe.node, context.targetNode);
  ASSERT_GE(probe.face, 0);
  ASSERT_LT(probe.face, context.mesh.getNumFaces());
  const Face& face = context.mesh.faces()[probe.face];
  const Point3 b = probe.barycentric;
  EXPECT_NEAR(b.x + b.y + b.z, 1.0f, 1e-6f);
  // Rebuilding the point from the named face's corners ties face and weights together; weights
  // that belong to another face would still add up to 1 above.
  const Point3 fromWeights = context.mesh.getVert(face.v[0]) * b.x +
                             context.mesh.getVert(face.v[1]) * b.y +
                             context.mesh.getVert(face.v[2]) * b.z;
  EXPECT_NEAR(Length(fromWeights - p), 0.0f, 1e-4f) << "the weights are those of the face it names";
  EXPECT_EQ(out.color, Point3(0.1f, 0.2f, 0.3f));

  context.colorMap = nullptr;
  ASSERT_GE(FirstYielding(), 0);
  EXPECT_EQ(out.color, Point3(0.36f, 0.36f, 0.36f)) << "grey without a colour map";
}

// Every draw of one candidate, in the order of the engine's table.
TEST_F(CandidateTest, DrawsInTheOrderOfTheTable) {
  // A density of 1 keeps the candidate but still uses up a random number, so the optional draws
  // show in the record without causing a rejection.
  const ICurve one = ConstantCurve(1.0f);
  ProbeMap white, mask, aniShift(AColor(0.5f, 0.5f, 0.5f));
  const struct {
    const char* name;
    bool pattern, camera, densityMap, border, aniShiftMap, masked;
    // The calls expected once the generator has its final seed. The pattern case has no face, x0
    // and x1 draws, since the pattern supplies the position.
    std::vector<Call> afterSeeding;
  } cases[] = {
      // clang-format off
      {"every optional draw", false, true, true, true, false, true,
       {Call::Rand01, Call::Rand01, Call::Rand01,  // face, x0, x1
        Call::Rand01, Call::Rand01,                // camera density, density map
        Call::Rand01, Call::Rand01, Call::Rand01,  // sources 2, 5, 9
        Call::Rand01, Call::Rand01,                // scale, border density
        Call::Rand01, Call::Rand01, Call::Rand01,  // rotation
        Call::Rand01, Call::Rand01, Call::Rand01,  // move
        Call::Rand01, Call::Rand01, Call::Rand01,  // per-axis scale
        Call::Rand01}},                            // animation sample
      {"only the fixed draws", false, false, false, false, true, false,
       {Call::Rand01, Call::Rand01, Call::Rand01,  // face, x0, x1
        Call::Rand01, Call::Rand01, Call::Rand01,  // sources
        Call::Rand01,                              // scale
        Call::Rand01, Call::Rand01, Call::Rand01, Call::Rand01, Call::Rand01, Call::Rand01,
        Call::Rand01, Call::Rand01, Call::Rand01}},  // rotation, move, per-axis scale
      {"regular pattern", true, false, false, false, false, false,
       {Call::Rand01, Call::Rand01, Call::Rand01,  // sources
        Call::Rand01,                              // scale
        Call::Rand01, Call::Rand01, Call::Rand01, Call::Rand01, Call::Rand01, Call::Rand01,
        Call::Rand01, Call::Rand01, Call::Rand01,  // rotation, move, per-axis scale
        Call::Rand01}},                            // animation sample
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    context.usePattern = context.transform.usePattern =
        c.pattern ? kRegularPattern : kRandomPositions;
    // The pattern case stands last, so the candidate count it sets does not reach the others.
    if (c.pattern) {
      int count = 100;
      ASSERT_EQ(
          BuildRegularPattern(context.pattern, context.mesh, 1, 20, 0, 0, context.seed, count), 1);
      // Taken from the variable after the build, not from the 100 asked for.
      context.count = count;
    }
    context.camera = c.camera ? context.targetNode : nullptr;
    context.cameraDensityOn[kCameraDensity] = c.camera;
    context.cameraCurve[kCameraDensity] = &one;
    context.densityMap = c.densityMap ? &white : nullptr;
    context.border.borderFuncOn[kBorderDensity] = c.border;
    context.border.borderCurve[kBorderDensity] = &one;
    // With this map the animation sample comes from the map, which is why the second case ends
    // without the last draw.
    context.aniShiftMap = c.aniShiftMap ? &aniShift : nullptr;
    context.mask[5] = c.masked ? &mask : nullptr;

    // Found before recording starts, so the search leaves no calls in the script. Starting at 7
    // keeps i from being 0, where r0 XOR i would equal r0 and the reseeding check would prove
    // less.
    const int i = FirstYielding(7);
    ASSERT_GE(i, 0);
    rand_testing::ScopedRandScript script;
    // Number of calls made when entry 5's mask is read. In the masked case that is 6 for seeding,
    // 3 for the position, 2 for camera and density map and 2 for entries 2 and 5, so 13.
    size_t callsAtMask = 0;
    mask.onEval = [&] { callsAtMask = script.Calls().size(); };
    ASSERT_EQ(Evaluate(i), 1);
    const std::vector<rand_testing::Record>& calls = script.Calls();

    size_t seeding;
    if (c.pattern) {
      // A pattern candidate is seeded in one step: srand(i + Seed), then one rand whose value is
      // not the instance's seed.
      seeding = 2;
      ASSERT_GE(calls.size(), seeding);
      EXPECT_EQ(calls[0].call, Call::Srand);
      EXPECT_EQ(calls[0].seed, i + context.seed);
      EXPECT_EQ(calls[1].call, Call::Rand);
      EXPECT_EQ(out.seed, i + context.seed);
    } else {
      // A random position is seeded in two steps. Call 2 yields r0, call 3 reseeds with r0 XOR i,
      // and call 5 yields the seed stored in the instance.
      seeding = 6;
      ASSERT_GE(calls.size(), seeding);
      const std::vector<Call> kinds = {Call::Srand, Call::Rand, Call::Rand,
                                       Call::Srand, Call::Rand, Call::Rand};
      for (size_t k = 0; k < seeding; ++k) EXPECT_EQ(calls[k].call, kinds[k]) << "draw " << k;
      EXPECT_EQ(calls[0].seed, context.seed);
      EXPECT_EQ(calls[3].seed, static_cast<int>(calls[2].value) ^ i) << "reseeded with r0 XOR i";
      EXPECT_EQ(out.seed, static_cast<int>(calls[5].value));
    }
    // Compared before the loop, so a surplus draw fails too and the indexing below stays within
    // the record.
    ASSERT_EQ(calls.size(), seeding + c.afterSeeding.size());
    for (size_t k = 0; k < c.afterSeeding.size(); ++k)
      EXPECT_EQ(calls[seeding + k].call, c.afterSeeding[k]) << "draw " << seeding + k;
    if (c.masked) {
      // Entry 5's draw comes after the camera, density and entry 2 draws: its mask is read
      // right after it.
      EXPECT_EQ(callsAtMask, seeding + 3 + 2 + 2);
    }
    // The callback refers to this pass's script and counter, so it is removed before they go out
    // of scope and the next search reads the mask.
    mask.onEval = nullptr;
    ReleaseRegularPattern(context.pattern);
  }
}

// Candidates placed together draw the seeding's first draws (srand(Seed), rand, rand -> r0)
// once for the batch, and each is placed exactly as it is alone: same seed, face, weights and
// generator state.
TEST_F(CandidateTest, ABatchPlacesEachCandidateAsItIsPlacedAlone) {
  std::vector<int32_t> candidates;
  // Scattered indices rather than a run: with 1000 candidates the formula starts 0, 37, 148, 333.
  // The batch may not rely on neighbouring candidates.
  for (int i = 0; i < kPlacementBatch; ++i) candidates.push_back(i * i * 37 % context.count);
  // Without stored corners, and with them (then read in place).
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored corners" : "corners of the mesh");
    if (stored) {
      const int faces = context.faceTable.faceCount;
      // Three consecutive points per face: corner c of face f is at f * 3 + c, so corner 2 of face
      // 4 is at 14.
      context.faceCorners = verrandor::AllocateRecords<Point3>(int64_t{faces} * 3);
      for (int f = 0; f < faces; ++f)
        for (int c = 0; c < 3; ++c)
          context.faceCorners[f * 3 + c] = context.verts[context.faces[f].v[c]];
    }
    CandidatePlacement batch[kPlacementBatch];
    std::vector<rand_testing::Record> calls;
    {
      // The inner scope ends the script before the candidates are placed alone, so those draws do
      // not mix with the batch's; the record is copied out for that reason.
      rand_testing::ScopedRandScript script;
      PlaceCandidates(context, candidates.data(), kPlacementBatch, batch);
      calls = script.Calls();
    }
    // Three shared calls, then six for each candidate: srand, two rands, face, x0 and x1. Two
    // candidates would take 15 calls, against 18 when placed separately.
    ASSERT_EQ(calls.size(), 3 + 6 * candidates.size());
    EXPECT_EQ(calls[0].call, Call::Srand);
    EXPECT_EQ(calls[0].seed, context.seed);
    const int r0 = static_cast<int>(calls[2].value);
    for (int k = 0; k < kPlacementBatch; ++k) {
      SCOPED_TRACE(k);
      // Candidate k's calls start after the shared three and six for each one before it: k = 2
      // starts at 15.
      const rand_testing::Record* own = &calls[3 + 6 * k];
      EXPECT_EQ(own[0].call, Call::Srand);
      EXPECT_EQ(own[0].seed, r0 ^ candidates[k]) << "reseeded with r0 XOR i";
      CandidatePlacement alone;
      PlaceCandidates(context, &candidates[k], 1, &alone);
      EXPECT_EQ(batch[k].candidate, candidates[k]);
      EXPECT_EQ(batch[k].seed, alone.seed);
      EXPECT_EQ(batch[k].face, alone.face);
      // Compared as bits, because the claim is an identical result: == would let 0.0 pass for
      // -0.0.
      EXPECT_EQ(std::bit_cast<uint32_t>(batch[k].x0), std::bit_cast<uint32_t>(alone.x0));
      EXPECT_EQ(std::bit_cast<uint32_t>(batch[k].x1), std::bit_cast<uint32_t>(alone.x1));
      EXPECT_EQ(std::bit_cast<uint64_t>(batch[k].target), std::bit_cast<uint64_t>(alone.target));
      for (int c = 0; c < 3; ++c) {
        const Point3 corner = context.verts[context.faces[alone.face].v[c]];
        EXPECT_EQ(PlacedCorners(context, batch[k])[c], corner);
        EXPECT_EQ(PlacedCorners(context, alone)[c], corner);
      }
      if (stored) {
        // The address is compared, not the values: stored corners must be handed out in place,
        // without a copy.
        EXPECT_EQ(PlacedCorners(context, batch[k]), &context.faceCorners[alone.face * 3]);
      }
      // Equal next numbers show that both generators stopped at the same point. This draw advances
      // them, so it comes last.
      EXPECT_EQ(batch[k].random.rand(), alone.random.rand()) << "the generators go on alike";
    }
  }
}

// The uniform scale is log-uniform between the two Base_Scale entries (50 % and 200 % here).
TEST_F(CandidateTest, ScaleDrawBetweenTheBaseScaleEntries) {
  engine_test::SetBaseScale(context, 50, 200);
  // The draw runs from the larger entry down: 2 * (0.5 / 2)^draw. A draw of 0.5 gives 2 * 0.5 = 1,
  // where a linear scale would give 1.25.
  const struct { float draw, scale; } cases[] = {{0.0f, 2.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}};
  for (const auto& c : cases) {
    // Four seeding rands, face, x0, x1, one source draw per entry, then the scale draw.
    rand_testing::ScopedRandScript script(
        {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.25f, 0.25f, 0.5f, 0.5f, 0.5f, c.draw});
    ASSERT_EQ(Evaluate(0), 1);
    // A row's length is the scale along that axis, whatever the rotation. Checking two rows shows
    // that the scale is uniform.
    EXPECT_NEAR(Length(out.tm.GetRow(0)), c.scale, 1e-5f) << "draw " << c.draw;
    EXPECT_NEAR(Length(out.tm.GetRow(2)), c.scale, 1e-5f) << "draw " << c.draw;
  }
}

TEST_F(CandidateTest, RejectionsAndClamps) {
  ProbeMap black(AColor(0, 0, 0)), mono(AColor(1, 1, 1));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    // Applied to a filled context before its sources are prepared.
    std::function<void(DistributionContext&)> setup;
    int yields;      // candidates of the first 200 that yield
    int animSample;  // of every yielding one, -1: not checked
  };
  const Case cases[] = {
      {"all percents 0",
       [](DistributionContext& c) {
         // With no weight on any entry there is nothing to choose, so the candidate is dropped.
         for (float& p : c.percent) p = 0;
       },
       0, -1},
      {"every mask 0",
       [&](DistributionContext& c) {
         for (int e : {2, 5, 9}) c.mask[e] = &black;
       },
       0, -1},
      {"scale below the minimum", [](DistributionContext& c) { c.minScale = 1.01f; }, 0, -1},
      {"density colour equal",
       [&](DistributionContext& c) {
         // The map's black equals the wanted colour, so the difference is 0 and within the range.
         c.densityMap = &black, c.useDensityColor = 1, c.densityColor = Color(0, 0, 0),
         c.densityColorRange = 0.05f;
       },
       200, -1},
      {"density colour out of range",
       [&](DistributionContext& c) {
         // Red differs by 0.05, exactly the range, and that is already a rejection: the limit
         // itself is outside.
         c.densityMap = &black, c.useDensityColor = 1, c.densityColor = Color(0.05f, 0, 0),
         c.densityColorRange = 0.05f;
       },
       0, -1},
      {"animation shift 1.0 of 10 samples",
       [&](DistributionContext& c) {
         // 1.0 * 10 would be sample 10, one past the end, so the last one, 9, is expected.
         mono.answer = AColor(1, 1, 1), c.aniShiftMap = &mono, c.animSamples = 10;
       },
       200, 9},
      {"animation shift -0.5",
       [&](DistributionContext& c) {
         // -0.5 * 10 would be -5; negative samples end at 0.
         mono.answer = AColor(-0.5f, -0.5f, -0.5f), c.aniShiftMap = &mono, c.animSamples = 10;
       },
       200, 0},
      {"animation shift not a number",
       [&](DistributionContext& c) {
         // Converting a NaN to an integer is undefined in C++, so it has to be caught beforehand;
         // the expected sample is 0.
         mono.answer = AColor(nan, nan, nan), c.aniShiftMap = &mono, c.animSamples = 10;
       },
       200, 0},
  };
  for (const Case& c : cases) {
    // A new context for each case, since the setups overwrite settings that would otherwise carry
    // over.
    DistributionContext local;
    BuildPlaneMesh(local.mesh, 100, 100, 10, 10);
    FillContext(local, 200);
    c.setup(local);
    const CandidateSources sources = PrepareCandidateSources(local, entries);
    int yields = 0;
    for (int i = 0; i < local.count; ++i) {
      SCTex sc(nullptr, 0);
      if (!EvaluateCandidate(local, i, sc, sources, out)) continue;
      ++yields;
      // Checked for each yielding candidate, so one stray sample among the 200 fails.
      if (c.animSample >= 0) {
        EXPECT_EQ(out.animSample, c.animSample) << c.name;
      }
    }
    EXPECT_EQ(yields, c.yields) << c.name;
  }
}

// A face without area gives no instance, not a transform that is not a number.
TEST_F(CandidateTest, AFaceWithoutAreaPlacesNothing) {
  DistributionContext flat;
  // Three points on the x axis: the cross product of the edges (1, 0, 0) and (2, 0, 0) is zero, so
  // there is no normal to normalize or orient an instance by.
  flat.mesh.setNumVerts(3);
  flat.mesh.setVert(0, Point3(0, 0, 0));
  flat.mesh.setVert(1, Point3(1, 0, 0));
  flat.mesh.setVert(2, Point3(2, 0, 0));
  flat.mesh.setNumFaces(1);
  flat.mesh.faces()[0].setVerts(0, 1, 2);
  FillContext(flat, 50);
  const CandidateSources sources = PrepareCandidateSources(flat, entries);
  for (int i = 0; i < flat.count; ++i) {
    SCTex sc(nullptr, 0);
    EXPECT_EQ(EvaluateCandidate(flat, i, sc, sources, out), 0);
  }
}

// In spline mode with a surface, ribbon points drop straight down onto it; points below it
// stay where they are. The map coordinates stay those of the ribbon.
TEST_F(CandidateTest, RibbonPointsDropOntoTheSurfaceBelow) {
  ProbeMap probe;
  context.colorMap = &probe;
  context.surfaceInSplineMode = 1;
  // The ribbon lies at height 0. A surface at -5 is below and takes the points; one at 5 is above,
  // so they stay at 0.
  const struct { float surfaceHeight, instanceHeight; } cases[] = {{-5.0f, -5.0f}, {5.0f, 0.0f}};
  for (const auto& c : cases) {
    // Twice as wide as the ribbon, so there is surface under or over every ribbon point.
    BuildPlaneMesh(context.surfaceMesh, 200, 200, 1, 1);
    for (int v = 0; v < context.surfaceMesh.getNumVerts(); ++v)
      context.surfaceMesh.getVert(v).z = c.surfaceHeight;
    for (int i = 0; i < 20; ++i) {
      if (!Evaluate(i)) continue;
      const Point3 p = out.tm.GetTrans();
      EXPECT_FLOAT_EQ(p.z, c.instanceHeight) << "surface at " << c.surfaceHeight;
      // A straight drop changes z alone, so the ribbon's coordinates still follow from the final
      // x.
      EXPECT_NEAR(probe.uvw1.x, (p.x + 50) / 100, 1e-5f) << "the ribbon's coordinates";
      EXPECT_NEAR(std::abs(probe.normal.z), 1.0f, 1e-6f);
    }
  }
}

TEST_F(CandidateTest, CameraLimits) {
  // Camera at (0, 0, 10) with the identity axes; near 0, far 15; 90 degrees field of view.
  context.camera = context.targetNode;
  context.cameraTm = TransMatrix(Point3(0, 0, 10));
  context.nearRange = 0;
  context.rangeSpan = 15;
  // One apex for both directions puts the tip of the horizontal and of the vertical limit at the
  // camera itself.
  context.apex = context.apexH = context.apexV = Point3(0, 0, 10);
  const float cos45 = std::cos(std::numbers::pi_v<float> / 4);
  const struct {
    const char* name;
    bool farClip, fov, ortho;
    Point3 p;
    int keeps;
    // Straight-line distance over the range of 15, also expected for rejected points and not cut
    // off at 1: (5, 5, 0) is sqrt(25 + 25 + 100) away, and 20 / 15 stays 1.33.
    float camDist;
  } cases[] = {
      {"near enough", true, false, false, {0, 0, 0}, 1, 10.0f / 15},
      {"beyond the far range", true, false, false, {0, 0, -10}, 0, 20.0f / 15},
      {"beyond far, clipping off", false, false, false, {0, 0, -10}, 1, 20.0f / 15},
      {"inside the cone", false, true, false, {5, 5, 0}, 1, std::sqrt(150.0f) / 15},
      {"outside the cone", false, true, false, {20, 0, 0}, 0, std::sqrt(500.0f) / 15},
      {"behind the camera", false, true, false, {0, 0, 20}, 0, 10.0f / 15},
      {"orthographic, inside", false, true, true, {4, -4, 0}, 1, std::sqrt(132.0f) / 15},
      {"orthographic, outside", false, true, true, {0, 6, 0}, 0, std::sqrt(136.0f) / 15},
  };
  for (const auto& c : cases) {
    context.useFarClipping = c.farClip;
    context.useFovClipping = c.fov;
    context.isOrtho = c.ortho;
    // The limit changes its meaning with the projection: the cosine of half the 90 degree angle in
    // perspective, a half-width of 5 in orthographic view. Hence 4 and -4 are inside and 6 is
    // outside, while (20, 0, 0) lies about 63 degrees off the axis.
    context.fovLimitH = context.fovLimitV = c.ortho ? 5.0f : cos45;
    RandGenerator random;
    // A value no case expects, so a distance that was never written shows up.
    float camDist = -1;
    EXPECT_EQ(PassesCamera(context, c.p, random, camDist), c.keeps) << c.name;
    EXPECT_NEAR(camDist, c.camDist, 1e-5f) << c.name;
  }
}

// A camera curve that is missing (its entry emptied) acts as one that is 1 everywhere: the
// density keeps every candidate, still drawing its number, and the scale stays as it is.
TEST_F(CandidateTest, MissingCameraCurvesKeepEveryCandidateAndItsScale) {
  context.camera = context.targetNode;
  context.cameraTm = TransMatrix(Point3(0, 0, 10));
  // The plane's corners are about 71 units from the camera, so the distances stay in the first
  // tenth of the range.
  context.rangeSpan = 1000;
  context.cameraDensityOn[kCameraDensity] = context.cameraDensityOn[kCameraScale] = 1;
  // Transforms in candidate order, so comparing two runs compares them instance by instance.
  auto instances = [&] {
    std::vector<Matrix3> tms;
    for (int i = 0; i < context.count; ++i)
      if (Evaluate(i)) tms.push_back(out.tm);
    return tms;
  };
  const ICurve one = ConstantCurve(1.0f);
  context.cameraCurve[kCameraDensity] = context.cameraCurve[kCameraScale] = &one;
  const std::vector<Matrix3> withCurves = instances();
  context.cameraCurve[kCameraDensity] = context.cameraCurve[kCameraScale] = nullptr;
  // Equality also covers the draws: skipping the density number when the curve is null would shift
  // the later ones and change scale, rotation or move.
  EXPECT_EQ(instances(), withCurves);
  EXPECT_EQ(static_cast<int>(withCurves.size()), context.count);
}

// Weights only change which entry a candidate takes: a higher percent takes a larger share.
TEST_F(CandidateTest, SourceChoiceFollowsThePercents) {
  // Sets the percents, evaluates all candidates and returns the counts of entries 2 and 5 with the
  // positions. Other settings, such as the mask contrast, are read from the context as they are at
  // the call.
  auto shares = [&](float percent2, float percent5) {
    context.percent[2] = percent2;
    context.percent[5] = percent5;
    context.percent[9] = 0.0f;
    int counts[kMaxSourceObjects] = {};
    const CandidateSources sources = PrepareCandidateSources(context, entries);
    std::vector<Point3> positions;
    for (int i = 0; i < context.count; ++i) {
      SCTex sc = FreshShadeContext();
      if (!EvaluateCandidate(context, i, sc, sources, out)) continue;
      // Counted by entry number (2, 5 or 9), not by position among the used entries.
      ++counts[out.sourceIndex];
      positions.push_back(out.tm.GetTrans());
    }
    EXPECT_EQ(counts[9], 0) << "a percent of 0 is never chosen";
    return std::make_tuple(counts[2], counts[5], positions);
  };
  const auto [even2, even5, evenPositions] = shares(1.0f, 1.0f);
  // Weights of 1 and 3 should give about 250 and 750 of 1000 candidates, which leaves room above
  // the factor of 2 tested below.
  const auto [low2, high5, shiftedPositions] = shares(1.0f, 3.0f);
  EXPECT_EQ(even2 + even5, context.count);
  EXPECT_NEAR(even2, even5, context.count / 10);
  EXPECT_GT(high5, 2 * low2) << "the heavier entry takes most";
  // Holds if the same candidates yield in the same order and the choice of entry does not disturb
  // the draws for the position.
  EXPECT_EQ(evenPositions, shiftedPositions) << "no candidate moved";

  // A mask contrast of 0 makes every positive weight 1.
  context.maskContrast = 0.0f;
  // With equal weights, 1 and 9 must reproduce the even split exactly, not just roughly. Entry 9
  // keeps its percent of 0 and must stay unchosen, although a plain pow(0, 0) is 1; the check
  // inside the lambda covers this.
  const auto [flat2, flat5, flatPositions] = shares(1.0f, 9.0f);
  EXPECT_EQ(flat2, even2);
  EXPECT_EQ(flat5, even5);
}

}  // namespace
}  // namespace verrandor
