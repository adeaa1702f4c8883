#pragma once
// One candidate of a built distribution context: it yields nothing or exactly one instance (a
// transform, the chosen source entry, a seed, an animation sample and a colour). Its result
// depends only on the context, its index and its own random generator, never on other
// candidates, so any worker may evaluate any candidate and the same scene and Seed always give
// the same instances.
//
// Random draws of one candidate, in order (a rejection ends the candidate):
//   seeding        random positions: srand(Seed), rand, rand -> r0, srand(r0 ^ i), rand,
//                  rand -> seed (r0 is the same for every candidate: candidates placed
//                  together draw it once); regular pattern: srand(i + Seed), rand
//   face           1 (random positions)
//   barycentrics   2: x0, then x1 (random positions)
//   camera density 1, after the curve (camera set, its density entry on)
//   density map    1, after the map (density map set)
//   source choice  1 per entry with a node, in index order, each before that entry's mask
//   uniform scale  1
//   border density 1, after the curve (border density entry on)
//   rotation       3: Z, Y, X
//   random move    3: Z, Y, X
//   per-axis scale 3: Z, Y, X
//   anim sample    1 (no animation-shift map)
#include <cstdint>

#include "engine/distribution_context.h"
#include "engine/instance_transform.h"
#include "engine/scatter_source_entry.h"
#include "engine/sctex.h"
#include "engine/verrandor_params.h"
#include "host/matrix3.h"
#include "host/point3.h"
#include "host/rand_generator.h"

class Texmap;

namespace verrandor {

// What a candidate that yields an instance gives.
struct CandidateInstance {
  Matrix3 tm;               // source object space to world
  int32_t sourceIndex = 0;  // entry 0..199
  int32_t animSample = 0;
  Point3 color;
  int32_t seed = 0;
};

// The source entries as the candidates of one computation choose among them: the entries with
// a node, in index order, with what their weight needs. Built once per worker, read per
// candidate.
struct CandidateSources {
  const ScatterSourceEntry* entries = nullptr;  // all 200, by entry index
  int count = 0;                                // entries with a node
  int16_t index[kMaxSourceObjects] = {};
  float percent[kMaxSourceObjects] = {};
  Texmap* mask[kMaxSourceObjects] = {};
  // exp(ln(percent) * contrast) of an entry without a mask (0 for a percent that is not
  // positive): the same for every candidate.
  double fixedWeight[kMaxSourceObjects] = {};
  double maskContrast = 1.0;
};

CandidateSources PrepareCandidateSources(const DistributionContext& context,
                                         const ScatterSourceEntry* entries);

// Step 1 of a candidate: where it lies on the distribution mesh (face, its corners and the
// barycentric weights of corners 0 and 1; in pattern mode also the inverted UV frame of the
// face), its seed, and its generator, ready for the draws that follow.
struct CandidatePlacement {
  int32_t candidate = 0;  // the candidate's number
  RandGenerator random;
  bool placed = false;  // false: the pattern has no such candidate, it is rejected
  int32_t seed = 0;
  int face = 0;
  float x0 = 0.0f, x1 = 0.0f;
  double target = 0.0;  // the face draw in the face table (random positions)
  // The transform's inputs, filled where they are known: on the regular pattern the face's
  // world corners and its inverted UV frame by the placement, the rest by the evaluation. At
  // random positions the corners are read where the context stores them (PlacedCorners) and
  // are copied here only when it stores none.
  InstanceTransformInputs transform;
};

// Workers place this many candidates at a time.
inline constexpr int kPlacementBatch = 16;

// Step 1 for candidates[0 .. count - 1] (count at most kPlacementBatch), into
// placements[0 .. count - 1]. Placing them together lets their memory reads (the face table,
// the faces' corners) overlap.
void PlaceCandidates(const DistributionContext& context, const int32_t* candidates, int count,
                     CandidatePlacement* placements);

// Step 1 in its three stages, which PlaceCandidates runs one after the other: the draws (asking
// for the face table entries they lead to), the faces (asking for the faces' corners and map
// faces), and the corners, copied for all the batch together where the transform reads them
// (regular pattern, or no stored corners). Run a batch or two apart, each stage finds in the
// cache what the one before asked for.
void DrawPlacements(const DistributionContext& context, const int32_t* candidates, int count,
                    CandidatePlacement* placements);
void LocatePlacements(const DistributionContext& context, int count,
                      CandidatePlacement* placements);
void FetchCorners(const DistributionContext& context, int count, CandidatePlacement* placements);
// The world corners of a placed candidate's face (after FetchCorners).
const Point3* PlacedCorners(const DistributionContext& context,
                            const CandidatePlacement& placement);

// Steps 2 to 16 of a placed candidate, drawing on with its generator; as EvaluateCandidate.
int EvaluatePlacedCandidate(const DistributionContext& context, CandidatePlacement& placement,
                            SCTex& sc, const CandidateSources& sources, CandidateInstance& out);

// Whether the context can be evaluated at all: a face table with faces and the mesh's arrays
// (random positions), or a valid pattern (regular pattern). Workers check it once.
bool ContextCanEvaluate(const DistributionContext& context);

// Candidate i: 1 with the instance in `out`, 0 when it is rejected (then `out` holds nothing
// usable). sc is the candidate's fresh copy of its worker's shade context (whose channels are
// all zero); the evaluation fills it before the first map is evaluated.
int EvaluateCandidate(const DistributionContext& context, int32_t i, SCTex& sc,
                      const CandidateSources& sources, CandidateInstance& out);

// The camera tests at p: far clipping, field of view, and the camera density curve (one draw
// after the curve). camDist, the distance from the camera normalised to the near and far
// ranges, is always written. 1 keeps the candidate.
int PassesCamera(const DistributionContext& context, const Point3& p, RandGenerator& random,
                 float& camDist);

// The source entry for the candidate: every entry with a node draws r (before its mask is
// evaluated) and gets the key (1 / r) * w^contrast, w its percent times its mask; the largest
// positive key wins, an earlier entry on a tie. -1 when no key is positive.
int ChooseSourceObject(const DistributionContext& context, SCTex& sc,
                       const CandidateSources& sources, RandGenerator& random);

}  // namespace verrandor
