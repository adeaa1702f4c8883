/*
 * Builds regular point patterns over small UV-mapped meshes and checks which candidates are
 * accepted and where they land. A mesh goes through BuildRegularPattern, which fills a
 * RegularPattern and rewrites the caller's count; GetPatternCandidate then turns an index into a
 * face and weights, and CandidateUV turns those back into a texture position to compare. The
 * fixture owns the pattern that is rebuilt from test to test and empties the host log around each
 * one, since the refusal tests count the log's entries.
 */
#include "engine/regular_pattern.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "engine/pattern_lattice.h"
#include "host/interface.h"
#include "host/mesh_primitives.h"

namespace {

using verrandor::RegularPattern;

constexpr int kChannel = 1;
constexpr int kSeed = 12345;

// `copies` unit quads (two triangles each) sharing four vertices, every one mapped in channel 1
// onto the UV rectangle from uvMin to uvMax.
Mesh MakeQuads(int copies, Point2 uvMin = {0, 0}, Point2 uvMax = {1, 1}) {
  Mesh mesh;
  mesh.setNumVerts(4);
  mesh.setVert(0, Point3(0, 0, 0));
  mesh.setVert(1, Point3(1, 0, 0));
  mesh.setVert(2, Point3(1, 1, 0));
  mesh.setVert(3, Point3(0, 1, 0));
  mesh.setNumFaces(2 * copies);
  mesh.setMapSupport(kChannel);
  mesh.setNumMapVerts(kChannel, 4);
  UVVert* uv = mesh.mapVerts(kChannel);
  uv[0] = UVVert(uvMin.x, uvMin.y, 0);
  uv[1] = UVVert(uvMax.x, uvMin.y, 0);
  uv[2] = UVVert(uvMax.x, uvMax.y, 0);
  uv[3] = UVVert(uvMin.x, uvMax.y, 0);
  // Copy k owns faces 2k and 2k + 1, which meet on the diagonal from vertex 0 to vertex 2. On the
  // default UV square a point with u > v therefore belongs to the even face and one with u < v to
  // the odd face.
  for (int face = 0; face < 2 * copies; face += 2) {
    mesh.faces()[face].setVerts(0, 1, 2);
    mesh.faces()[face + 1].setVerts(0, 2, 3);
    mesh.mapFaces(kChannel)[face].setTVerts(0, 1, 2);
    mesh.mapFaces(kChannel)[face + 1].setTVerts(0, 2, 3);
  }
  return mesh;
}

// The uv is in texture space, not lattice units; tests multiply it by the pattern's scale to count
// in cells.
struct Placed {
  int candidate;
  int face;
  Point2 uv;
};

// The UV point of an accepted candidate, from its face's map vertices and weights.
Point2 CandidateUV(const Mesh& mesh, const verrandor::PatternCandidate& c) {
  const TVFace& mapFace = mesh.mapFaces(kChannel)[c.faceIndex];
  const UVVert* uv = mesh.mapVerts(kChannel);
  // Only two weights are stored, and the third follows because the three add up to 1: x0 = 0.2 and
  // x1 = 0.3 leave 0.5 for the third map vertex.
  const UVVert p =
      uv[mapFace.t[0]] * c.x0 + uv[mapFace.t[1]] * c.x1 + uv[mapFace.t[2]] * (1.0f - c.x0 - c.x1);
  return {p.x, p.y};
}

// Keeps the accepted candidates in index order; a result of 0 from GetPatternCandidate means the
// slot yields no point on its face.
std::vector<Placed> AcceptedCandidates(const RegularPattern& pattern, const Mesh& mesh, int count) {
  std::vector<Placed> placed;
  for (int i = 0; i < count; ++i) {
    verrandor::PatternCandidate c;
    if (verrandor::GetPatternCandidate(pattern, i, c))
      placed.push_back({i, c.faceIndex, CandidateUV(mesh, c)});
    // Checked for rejected candidates too, so the seed has to be written whatever the result. With
    // a pattern seed of 12345, candidate 3 carries 12348.
    EXPECT_EQ(c.seed, i + pattern.seed);
  }
  return placed;
}

class RegularPatternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetCOREInterface()->Log()->SetEcho(false);
    GetCOREInterface()->Log()->Clear();
  }
  void TearDown() override { GetCOREInterface()->Log()->Clear(); }

  // Builds with a Count large enough that every slot is a candidate; returns the candidate count.
  int BuildAll(const Mesh& mesh, float scale, int lattice, float shift = 0.0f, int seed = kSeed) {
    // The count goes in as the number requested and comes back as the number of candidates. Ten
    // candidates per requested instance would be 100 million here, so the slot total is what
    // limits it.
    int count = 10000000;
    EXPECT_EQ(
        verrandor::BuildRegularPattern(pattern, mesh, kChannel, scale, lattice, shift, seed, count),
        1);
    EXPECT_EQ(static_cast<uint64_t>(count), pattern.slotTotal);
    return count;
  }

  // Each BuildAll overwrites this member, so a test that compares two builds must copy it in
  // between.
  RegularPattern pattern;
};

// Scale 20 over UVs 0 to 1 gives 20 by 20 cells, hence the 400 points expected.
TEST_F(RegularPatternTest, SquareLatticeOnAQuadGivesOnePointPerCell) {
  const Mesh quad = MakeQuads(1);
  const int count = BuildAll(quad, 20.0f, verrandor::kLatticeSquare);
  const std::vector<Placed> placed = AcceptedCandidates(pattern, quad, count);
  ASSERT_EQ(placed.size(), 400u);
  std::set<std::pair<int, int>> cells;
  for (const Placed& p : placed) {
    // Inverts the point's fixed place in its cell, 0.505 across and 0.51 up. A u of 0.07525 times
    // 20 is 1.505, less 0.505 is column 1.
    const int cx = static_cast<int>(std::lround(p.uv.x * 20.0f - 0.505f));
    const int cy = static_cast<int>(std::lround(p.uv.y * 20.0f - 0.51f));
    EXPECT_NEAR(p.uv.x, (cx + 0.505f) / 20.0f, 1e-5f);
    EXPECT_NEAR(p.uv.y, (cy + 0.51f) / 20.0f, 1e-5f);
    // The two offsets differ by 0.005, so no point lies on the diagonal itself. In a cell with cx
    // == cy the point has u < v and belongs to face 1.
    EXPECT_EQ(p.face, p.uv.x > p.uv.y ? 0 : 1) << "each point on its side of the diagonal";
    cells.insert({cx, cy});
  }
  // As many distinct cells as points means that no cell was hit twice and none was missed.
  EXPECT_EQ(cells.size(), 400u);
  // Pairs sort by column and then row, so the first and last entries are opposite corners of the
  // grid.
  EXPECT_EQ(*cells.begin(), std::make_pair(0, 0));
  EXPECT_EQ(*cells.rbegin(), std::make_pair(19, 19));
  // Every leaf holds a face and the prefix sums add up the leaves' (cell, face) slots.
  ASSERT_EQ(pattern.prefix.size(), static_cast<size_t>(pattern.leafCount) + 1);
  for (int k = 0; k < pattern.leafCount; ++k) {
    const verrandor::PatternNode& leaf = pattern.leaves[k];
    EXPECT_GE(leaf.span, 2);
    // A leaf covers span by span cells and pairs each with each of its faces: a span of 4 with 2
    // faces makes 32 slots.
    EXPECT_EQ(pattern.prefix[k + 1] - pattern.prefix[k],
              static_cast<uint64_t>(leaf.span) * leaf.span * leaf.faceCount);
  }
}

TEST_F(RegularPatternTest, SmallCountSpreadsTenCandidatesPerInstanceOverTheSlots) {
  const Mesh quad = MakeQuads(1);
  RegularPattern all;
  int allCount = 10000000;
  ASSERT_EQ(verrandor::BuildRegularPattern(all, quad, kChannel, 20.0f, 0, 0.0f, kSeed, allCount),
            1);

  int count = 5;
  ASSERT_EQ(verrandor::BuildRegularPattern(pattern, quad, kChannel, 20.0f, 0, 0.0f, kSeed, count),
            1);
  EXPECT_EQ(count, 50);
  EXPECT_EQ(pattern.candidates, 50);
  // Candidate i takes slot i * slotTotal / 50, which is candidate `slot` of the full pattern.
  for (int i = 0; i < count; ++i) {
    // Must follow the same integer division as the engine. With 800 slots, candidate 3 of 50 would
    // take slot 3 * 800 / 50 = 48.
    const auto slot = static_cast<int>(static_cast<uint64_t>(i) * pattern.slotTotal / 50);
    verrandor::PatternCandidate sub, full;
    const int subResult = verrandor::GetPatternCandidate(pattern, i, sub);
    // Rejections have to agree as well, because both patterns look at the same slot. The seeds are
    // left out of the comparison since they follow the candidate index, not the slot.
    ASSERT_EQ(subResult, verrandor::GetPatternCandidate(all, slot, full)) << i;
    if (subResult) {
      EXPECT_EQ(sub.faceIndex, full.faceIndex);
      EXPECT_EQ(sub.x0, full.x0);
      EXPECT_EQ(sub.x1, full.x1);
    }
  }

  count = 0;  // nothing requested: no candidates, but the pattern's divisor stays 1
  ASSERT_EQ(verrandor::BuildRegularPattern(pattern, quad, kChannel, 20.0f, 0, 0.0f, kSeed, count),
            1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(pattern.candidates, 1);
}

TEST_F(RegularPatternTest, OverlappingFacesEachGetTheirOwnPoints) {
  const Mesh quads = MakeQuads(2);
  const std::vector<Placed> placed = AcceptedCandidates(pattern, quads, BuildAll(quads, 20.0f, 0));
  ASSERT_EQ(placed.size(), 800u);
  std::vector<int> perFace(4, 0);
  for (const Placed& p : placed) ++perFace[p.face];
  // Faces 0 and 1 are the first copy and 2 and 3 the second. Each copy must get the full 400
  // although both cover the same cells.
  EXPECT_EQ(perFace[0] + perFace[1], 400);
  EXPECT_EQ(perFace[2] + perFace[3], 400);
  EXPECT_EQ(perFace[0], perFace[2]);
}

TEST_F(RegularPatternTest, DegenerateUVFaceGetsNoPoints) {
  Mesh mesh = MakeQuads(1);
  // TRUE keeps the two faces already set while the array grows; without it the quad itself could
  // be lost.
  mesh.setNumFaces(3, TRUE);
  mesh.faces()[2].setVerts(0, 1, 2);
  mesh.mapFaces(kChannel)[2].setTVerts(0, 2, 0);  // a UV triangle of zero area on the diagonal
  const std::vector<Placed> placed = AcceptedCandidates(pattern, mesh, BuildAll(mesh, 20.0f, 0));
  EXPECT_EQ(placed.size(), 400u);
  for (const Placed& p : placed) EXPECT_NE(p.face, 2);
}

// Lattice points in lattice units, with the number of neighbours one unit away.
TEST_F(RegularPatternTest, TriangularAndHoneycombPointsLieOneUnitApart) {
  const Mesh quad = MakeQuads(1);
  const float scale = 10.0f;
  const struct {
    int lattice;
    size_t neighbours;
  } cases[] = {{verrandor::kLatticeSquare, 4},
               {verrandor::kLatticeTriangular, 6},
               {verrandor::kLatticeHoneycomb, 3}};
  for (const auto& c : cases) {
    const std::vector<Placed> placed =
        AcceptedCandidates(pattern, quad, BuildAll(quad, scale, c.lattice));
    ASSERT_GT(placed.size(), 20u);
    int interior = 0;
    for (const Placed& p : placed) {
      size_t near = 0;
      float nearest = std::numeric_limits<float>::max();
      for (const Placed& q : placed) {
        // Compares addresses to skip the point itself, whose distance of 0 would otherwise become
        // the nearest.
        if (&p == &q) continue;
        const float d = std::hypot(p.uv.x - q.uv.x, p.uv.y - q.uv.y) * scale;
        nearest = std::min(nearest, d);
        // The next ring of neighbours is at least 1.41 units away in all three lattices, so 1.01
        // counts the first ring and leaves room only for rounding.
        near += d < 1.01f;
      }
      EXPECT_NEAR(nearest, 1.0f, 1e-3f) << "lattice " << c.lattice;
      // Points within 1.5 units of the quad's edge may have neighbours that fall outside it, so
      // only u and v from 1.5 to 8.5 units are held to the full count.
      if (p.uv.x * scale > 1.5f && p.uv.x * scale < scale - 1.5f && p.uv.y * scale > 1.5f &&
          p.uv.y * scale < scale - 1.5f) {
        EXPECT_EQ(near, c.neighbours) << "lattice " << c.lattice;
        ++interior;
      }
    }
    // Without this the neighbour check could pass by never running.
    EXPECT_GT(interior, 10);
  }
}

TEST_F(RegularPatternTest, JitterMovesPointsByAtMostHalfAUnitTheSameEveryTime) {
  const Mesh quad = MakeQuads(1);
  const float scale = 20.0f;
  const int count = BuildAll(quad, scale, 0, 0.0f);
  const RegularPattern still = pattern;
  BuildAll(quad, scale, 0, 1.0f);
  const RegularPattern jittered = pattern;
  BuildAll(quad, scale, 0, 1.0f);  // same Seed again
  const RegularPattern again = pattern;
  // From here on the fixture's pattern holds the build with the other seed, while the three copies
  // keep the earlier ones.
  BuildAll(quad, scale, 0, 1.0f, kSeed + 1);

  int compared = 0, moved = 0, movedByOtherSeed = 0;
  for (int i = 0; i < count; ++i) {
    verrandor::PatternCandidate a, b, c, d;
    const int jitteredResult = verrandor::GetPatternCandidate(jittered, i, b);
    ASSERT_EQ(verrandor::GetPatternCandidate(again, i, c), jitteredResult);
    if (!jitteredResult) continue;
    EXPECT_EQ(b.x0, c.x0);
    EXPECT_EQ(b.x1, c.x1);
    // Weights refer to the vertices of one face, so they can be compared only when both candidates
    // lie on the same face.
    if (verrandor::GetPatternCandidate(pattern, i, d) && d.faceIndex == b.faceIndex)
      movedByOtherSeed += d.x0 != b.x0 || d.x1 != b.x1;
    // Jitter can carry a point across its face's edge, so a slot accepted with jitter may be
    // rejected without it. Only slots accepted in both builds give a distance.
    if (!verrandor::GetPatternCandidate(still, i, a)) continue;
    const Point2 from = CandidateUV(quad, a), to = CandidateUV(quad, b);
    const float distance = std::hypot(to.x - from.x, to.y - from.y) * scale;
    // Half a lattice unit at scale 20 is 0.025 in texture space; the small extra allows for float
    // rounding.
    EXPECT_LE(distance, 0.5f + 1e-4f);
    moved += distance > 0.01f;
    ++compared;
  }
  // The lower limits keep the loop's checks from passing on a handful of points or on a jitter
  // that does nothing.
  EXPECT_GT(compared, 300);
  EXPECT_GT(moved, compared * 9 / 10);
  EXPECT_GT(movedByOtherSeed, 300);
}

TEST_F(RegularPatternTest, SurfaceWithoutTexCoordsGivesTheWarningAndNoCandidates) {
  // Each spoil function damages a fresh quad; the cases with a bad channel number leave the mesh
  // alone. The quad has map vertices 0 to 3, so index 4 is the first one out of range.
  const struct {
    const char* name;
    int channel;
    void (*spoil)(Mesh&);
  } cases[] = {
      {"channel not supported", kChannel, [](Mesh& m) { m.setMapSupport(kChannel, FALSE); }},
      {"channel beyond the mesh's maps", 5, [](Mesh&) {}},
      {"channel below 0", -1, [](Mesh&) {}},
      {"channel 100", 100, [](Mesh&) {}},
      {"no map vertices", kChannel, [](Mesh& m) { m.setNumMapVerts(kChannel, 0); }},
      {"map face past the map vertices", kChannel,
       [](Mesh& m) { m.mapFaces(kChannel)[1].setTVerts(0, 2, 4); }},
  };
  for (const auto& c : cases) {
    // Cleared for each case, because the check below wants exactly one entry from this build.
    GetCOREInterface()->Log()->Clear();
    Mesh mesh = MakeQuads(1);
    c.spoil(mesh);
    int count = 100;
    EXPECT_EQ(
        verrandor::BuildRegularPattern(pattern, mesh, c.channel, 20.0f, 0, 0.0f, kSeed, count), 0)
        << c.name;
    EXPECT_EQ(pattern.valid, 0);
    verrandor::PatternCandidate candidate;
    // A refused pattern must also turn down candidate 0, so that asking it for a point reads no
    // face data.
    EXPECT_EQ(verrandor::GetPatternCandidate(pattern, 0, candidate), 0);
    const auto& entries = GetCOREInterface()->Log()->Entries();
    ASSERT_EQ(entries.size(), 1u) << c.name;
    EXPECT_EQ(entries[0].text,
              "[Verrandor] See Regular Pattern Settings.\nWarning! Regular Pattern\nneeds Texture "
              "Coordinats");
    EXPECT_EQ(entries[0].type, SYSLOG_WARN);
  }
}

TEST_F(RegularPatternTest, UnusableScaleOrFarTexCoordsAreRefused) {
  // NaN fails every ordered comparison, so a test written as scale <= 0 would let it through; it
  // needs a case of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    float scale;
    Point2 uvMax;
  } cases[] = {
      {"scale 0", 0.0f, {1, 1}},
      {"negative scale", -20.0f, {1, 1}},
      {"scale not a number", nan, {1, 1}},
      {"texture coordinates far out", 20.0f, {1e7f, 1}},
      {"infinite texture coordinates", 20.0f, {1, std::numeric_limits<float>::infinity()}},
  };
  // The far case reaches 1e7 * 20 = 2e8 lattice units, where neighbouring floats are 16 apart and
  // single cells can no longer be told from each other.
  for (const auto& c : cases) {
    GetCOREInterface()->Log()->Clear();
    int count = 100;
    EXPECT_EQ(verrandor::BuildRegularPattern(pattern, MakeQuads(1, {0, 0}, c.uvMax), kChannel,
                                             c.scale, 0, 0.0f, kSeed, count),
              0)
        << c.name;
    EXPECT_EQ(pattern.valid, 0);
    ASSERT_EQ(GetCOREInterface()->Log()->Entries().size(), 1u) << c.name;
    EXPECT_EQ(GetCOREInterface()->Log()->Entries()[0].type, SYSLOG_WARN);
  }
}

// A lattice too fine for the texture coordinates is refused before anything is built: one quad
// with UVs 0 to 4000 at Pattern_Scale 1000 would take tens of seconds and gigabytes.
TEST_F(RegularPatternTest, ALatticeTooFineForItsTexCoordsIsRefusedBeforeBuilding) {
  int count = 100;
  // 4000 * 1000 is 4 million cells along each side, or 1.6e13 in all.
  EXPECT_EQ(verrandor::BuildRegularPattern(pattern, MakeQuads(1, {0, 0}, {4000, 4000}), kChannel,
                                           1000.0f, 0, 0.0f, kSeed, count),
            0);
  EXPECT_EQ(pattern.valid, 0);
  EXPECT_TRUE(pattern.leaves.empty());
  const auto& entries = GetCOREInterface()->Log()->Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, SYSLOG_WARN);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // the rest of the message may change freely.
  EXPECT_EQ(entries[0].text.rfind("[Verrandor] See Regular Pattern Settings.\nRegular Pattern: Pattern_Scale 1000 is too fine", 0), 0u)
      << entries[0].text;
}

// The estimate bounds what a build stores, within a small factor, whatever the faces' sizes.
TEST_F(RegularPatternTest, TheEstimateBoundsTheStoredEntries) {
  Mesh grid;
  BuildPlaneMesh(grid, 100, 100, 40, 40);  // UVs 0 to 1 over the plane
  const struct {
    const char* name;
    Mesh mesh;
    float scale;
  } cases[] = {
      {"one quad, coarse", MakeQuads(1), 20.0f},
      {"one quad, fine", MakeQuads(1, {0, 0}, {40, 40}), 500.0f},
      {"many small faces", grid, 200.0f},
      {"stacked copies", MakeQuads(50), 200.0f},
  };
  for (const auto& c : cases) {
    int count = 1000;
    ASSERT_EQ(verrandor::BuildRegularPattern(pattern, c.mesh, kChannel, c.scale,
                                             verrandor::kLatticeTriangular, 0.0f, kSeed, count),
              1)
        << c.name;
    const double stored = static_cast<double>(pattern.faceList.size());
    const double estimate = verrandor::EstimatePatternLeafEntries(pattern, c.mesh, kChannel);
    // Too low an estimate breaks the bound and too high a one makes it useless: 1000 stored
    // entries allow an estimate from 1000 to 4000.
    EXPECT_GE(estimate, stored) << c.name;
    EXPECT_LE(estimate, 4.0 * stored) << c.name;
  }
}

// Tiled texture coordinates at a large scale: more (cell, face) slots than 32 bits count.
TEST_F(RegularPatternTest, SlotTotalsBeyond32BitsKeepTheCandidatesSpread) {
  // 70 * 1000 gives 70000 cells a side, so about 4.9e9 cells, past the 4.29e9 that 32 bits can
  // count.
  const Mesh tiled = MakeQuads(1, {0, 0}, {70, 70});
  int count = 100000000;
  ASSERT_EQ(
      verrandor::BuildRegularPattern(pattern, tiled, kChannel, 1000.0f, 0, 0.0f, kSeed, count), 1);
  EXPECT_GT(pattern.slotTotal, uint64_t{1} << 32);
  // Ten per requested instance; the result is below the slot total, so it is not cut, and still
  // fits an int.
  EXPECT_EQ(count, 1000000000);
  // A sum that wrapped at 32 bits would drop somewhere along the array, so strict growth shows
  // that it did not.
  for (int k = 0; k < pattern.leafCount; ++k) ASSERT_LT(pattern.prefix[k], pattern.prefix[k + 1]);

  // Candidate order follows the quadtree: the first in the lower-left quarter, the last in the
  // upper-right one; nearly all slots lie inside the two faces.
  int accepted = 0;
  const int samples = 1000;
  for (int s = 0; s < samples; ++s) {
    // The product is taken in 64 bits, as 1e9 * 999 overflows an int. The last sample is pinned to
    // count - 1, because the division alone would stop at 999000000.
    const int i = s == samples - 1 ? count - 1 : static_cast<int>(int64_t{count} * s / samples);
    verrandor::PatternCandidate c;
    if (!verrandor::GetPatternCandidate(pattern, i, c)) continue;
    ++accepted;
    const Point2 uv = CandidateUV(tiled, c);
    EXPECT_TRUE(uv.x > 0 && uv.x < 70 && uv.y > 0 && uv.y < 70);
    if (s == 0) {
      EXPECT_TRUE(uv.x < 35 && uv.y < 35);
    }
    if (s == samples - 1) {
      EXPECT_TRUE(uv.x > 35 && uv.y > 35);
    }
  }
  EXPECT_GT(accepted, samples * 95 / 100);
}

TEST_F(RegularPatternTest, ReleaseLeavesAnInvalidEmptyPattern) {
  const Mesh quad = MakeQuads(1);
  BuildAll(quad, 20.0f, 0);
  // The pattern is built first so that there are arrays to empty; afterwards a candidate request
  // must return 0 instead of indexing them.
  verrandor::ReleaseRegularPattern(pattern);
  EXPECT_EQ(pattern.valid, 0);
  EXPECT_TRUE(pattern.leaves.empty() && pattern.faceRecords.empty() && pattern.prefix.empty());
  verrandor::PatternCandidate candidate;
  EXPECT_EQ(verrandor::GetPatternCandidate(pattern, 0, candidate), 0);
}

}  // namespace
