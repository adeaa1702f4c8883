#include "engine/candidate_evaluation.h"

#include <algorithm>
#include <cmath>

#include "engine/border_region.h"
#include "engine/instance_transform.h"
#include "host/texmap.h"

namespace verrandor {
namespace {

constexpr float kDefaultGrey = 0.36f;
constexpr float kMaxAnimFraction = 0.999f;

// What the instance transform evaluates in the scene, answered from the context for one
// candidate: its rotation map at the candidate's shade context, and the border rotate curve.
class CandidateLookups final : public TransformLookups {
 public:
  CandidateLookups(const DistributionContext& context, SCTex& sc) : context(context), sc(&sc) {}

  bool RotationMapColor(Color& color) const override {
    if (context.rotationMap == nullptr) return false;
    color = Color(context.rotationMap->EvalColor(*sc));
    return true;
  }
  float BorderRotateCurve(float x) const override {
    const ICurve* curve = context.border.borderCurve[kBorderRotate];
    return curve != nullptr ? curve->GetValue(context.time, x) : 0.0f;
  }

 private:
  const DistributionContext& context;
  SCTex* sc;
};

// Asks for the cache line at p ahead of its use.
inline void Prefetch(const void* p) { __builtin_prefetch(p); }
// Asks for the cache lines of p[0 .. n - 1], n items shorter together than a line: those of
// the first and the last byte, as items that short may still straddle two lines.
template <class T>
inline void PrefetchShort(const T* p, int n) {
  Prefetch(p);
  Prefetch(reinterpret_cast<const char*>(p + n) - 1);
}

// Step 1 on the regular pattern: the pattern's face and weights for candidate i.
bool PlaceOnPattern(const DistributionContext& context, int32_t i, CandidatePlacement& placement) {
  PatternCandidate candidate;
  if (!GetPatternCandidate(context.pattern, i, candidate)) return false;
  placement.seed = candidate.seed;
  placement.face = candidate.faceIndex;
  placement.x0 = candidate.x0;
  placement.x1 = candidate.x1;
  placement.transform.invUvFrame = Inverse(candidate.uvFrame);
  placement.random.srand(placement.seed);
  placement.random.rand();
  return true;
}

// The first draws of every candidate's seeding at random positions: srand(Seed), rand, rand
// -> r0. They depend on Seed alone, so candidates placed together draw them once.
int SeedingDraw(int32_t seed) {
  RandGenerator random;
  random.srand(seed);
  random.rand();
  return random.rand();
}

// The draws of step 1 at random positions after r0: the seed, the face draw (its target in the
// face table) and the barycentric weights. They draw from a local generator, handed to the
// placement at the end: its state then stays in a register between the draws instead of
// going through memory at each one.
// Compiled into the loop over a batch: no call per candidate.
[[gnu::always_inline]] inline double DrawRandomPlacement(const DistributionContext& context,
                                                         int r0, int32_t i,
                                                         CandidatePlacement& placement) {
  RandGenerator random;
  random.srand(r0 ^ i);
  random.rand();
  placement.seed = random.rand();
  const float r = random.Rand01();
  placement.x0 = random.Rand01();
  placement.x1 = random.Rand01();
  if (placement.x0 + placement.x1 > 1.0f) {
    placement.x0 = 1.0f - placement.x0;
    placement.x1 = 1.0f - placement.x1;
  }
  placement.random = random;
  return static_cast<double>(r) * context.faceTable.total;
}

// Step 5: the texture coordinates of every channel at the candidate, from the distribution
// mesh (also after a drop onto the surface). Channels the mesh does not support are zero in
// every shade context of the computation and are left so.
void FillChannels(const DistributionContext& context, int face, float x0, float x1, float x2,
                  SCTex& sc) {
  for (int k = 0; k < context.supportedChannelCount; ++k) {
    const int channel = context.supportedChannels[k];
    const TVFace& mapFace = context.mapFaces[channel][face];
    const UVVert* mapVerts = context.mapVerts[channel];
    sc.uvw[channel] =
        mapVerts[mapFace.t[0]] * x0 + mapVerts[mapFace.t[1]] * x1 + mapVerts[mapFace.t[2]] * x2;
  }
}

// The world corners of a face.
void FaceCorners(const DistributionContext& context, int face, Point3 corners[3]) {
  if (context.faceCorners != nullptr) {
    // Three plain copies: a copy of the three together becomes a call to memmove.
    const Point3* stored = &context.faceCorners[static_cast<size_t>(face) * 3];
    corners[0] = stored[0];
    corners[1] = stored[1];
    corners[2] = stored[2];
  } else {
    for (int k = 0; k < 3; ++k) corners[k] = context.verts[context.faces[face].v[k]];
  }
}

// Whether the evaluation reads a face's corners where the context stores them: at random
// positions, where the transform does not read them (their lines were asked for a batch
// ahead). Else they are copied into the transform's inputs first.
bool CornersReadInPlace(const DistributionContext& context) {
  return context.faceCorners != nullptr && context.usePattern != kRegularPattern;
}

// Step 7: the density map keeps the candidate with the probability it gives (one draw after
// the map).
bool PassesDensityMap(const DistributionContext& context, SCTex& sc, RandGenerator& random) {
  if (context.densityMap == nullptr) return true;
  if (context.useDensityColor) {
    const AColor col = context.densityMap->EvalColor(sc);
    const float u = random.Rand01();
    const Color& dc = context.densityColor;
    const float range = context.densityColorRange;
    const float dr = (dc.r - col.r) / range;
    const float dg = (dc.g - col.g) / range;
    const float db = (dc.b - col.b) / range;
    const float t = 1.0f - dr * dr - dg * dg - db * db;
    return std::sqrt(std::max(t, 0.0f)) >= u;
  }
  const float v = context.densityMap->EvalMono(sc);
  const float u = random.Rand01();
  return v >= u;
}

// The source choice of ChooseSourceObject, compiled into each candidate's evaluation.
[[gnu::always_inline]] inline int ChooseSource(SCTex& sc, const CandidateSources& sources,
                                               RandGenerator& random) {
  int chosen = -1;
  double best = 0.0;
  for (int k = 0; k < sources.count; ++k) {
    const float r = random.Rand01();
    double weight = sources.fixedWeight[k];
    if (sources.mask[k] != nullptr) {
      const double w = static_cast<double>(sources.percent[k]) * sources.mask[k]->EvalMono(sc);
      weight = w > 0.0 ? std::exp(std::log(w) * sources.maskContrast) : 0.0;
    }
    const double key = static_cast<double>(1.0f / r) * weight;
    if (key > best) {
      best = key;
      chosen = sources.index[k];
    }
  }
  return chosen;
}

}  // namespace

CandidateSources PrepareCandidateSources(const DistributionContext& context,
                                         const ScatterSourceEntry* entries) {
  CandidateSources sources;
  sources.entries = entries;
  sources.maskContrast = context.maskContrast;
  for (int e = 0; e < kMaxSourceObjects; ++e) {
    if (entries[e].node == nullptr) continue;
    const int k = sources.count++;
    sources.index[k] = static_cast<int16_t>(e);
    sources.percent[k] = context.percent[e];
    sources.mask[k] = context.mask[e];
    const double w = context.percent[e];
    sources.fixedWeight[k] = w > 0.0 ? std::exp(std::log(w) * sources.maskContrast) : 0.0;
  }
  return sources;
}

bool ContextCanEvaluate(const DistributionContext& context) {
  if (context.faces == nullptr || context.verts == nullptr) return false;
  if (context.usePattern == kRegularPattern) return context.pattern.valid == 1;
  return context.faceTable.faceCount > 0 && context.faceTable.cumulative != nullptr;
}

int PassesCamera(const DistributionContext& context, const Point3& p, RandGenerator& random,
                 float& camDist) {
  const Matrix3& tm = context.cameraTm;
  camDist = (Length(tm.GetTrans() - p) - context.nearRange) / context.rangeSpan;
  if (context.useFarClipping && camDist > 1.0f) return 0;
  if (context.useFovClipping) {
    const Point3 x = tm.GetRow(0), y = tm.GetRow(1), z = tm.GetRow(2);
    if (z % (context.apex - p) < 0.0f) return 0;
    if (context.isOrtho) {
      const Point3 q = context.apex - p;
      if (std::abs(x % q) > context.fovLimitH || std::abs(y % q) > context.fovLimitV) return 0;
    } else {
      Point3 q = context.apexH - p;
      float zq = z % q, side = x % q;
      if (zq / std::sqrt(side * side + zq * zq) < context.fovLimitH) return 0;
      q = context.apexV - p;
      zq = z % q;
      side = y % q;
      if (zq / std::sqrt(side * side + zq * zq) < context.fovLimitV) return 0;
    }
  }
  if (context.cameraDensityOn[kCameraDensity]) {
    // Without its curve the density is 1, as at the border; the draw is kept, so the draws
    // after it stay where they are.
    const ICurve* curve = context.cameraCurve[kCameraDensity];
    const float g = curve != nullptr ? curve->GetValue(context.time, camDist) : 1.0f;
    const float u = random.Rand01();
    if (!(g >= u)) return 0;
  }
  return 1;
}

int ChooseSourceObject(const DistributionContext&, SCTex& sc, const CandidateSources& sources,
                       RandGenerator& random) {
  return ChooseSource(sc, sources, random);
}

void DrawPlacements(const DistributionContext& context, const int32_t* candidates, int count,
                    CandidatePlacement* placements) {
  for (int k = 0; k < count; ++k) placements[k].candidate = candidates[k];
  if (context.usePattern == kRegularPattern) {
    for (int k = 0; k < count; ++k)
      placements[k].placed = PlaceOnPattern(context, candidates[k], placements[k]);
    return;
  }
  const int r0 = SeedingDraw(context.seed);
  for (int k = 0; k < count; ++k) {
    placements[k].target = DrawRandomPlacement(context, r0, candidates[k], placements[k]);
    placements[k].placed = true;
  }
  // The requests go out together, after the draws: each may have to look its page up first,
  // and together those look-ups overlap.
  const FaceAreaTable& table = context.faceTable;
  if (table.guide != nullptr)
    for (int k = 0; k < count; ++k)
      PrefetchShort(&table.guide[GuideBucket(table, placements[k].target)], 1);
}

void LocatePlacements(const DistributionContext& context, int count,
                      CandidatePlacement* placements) {
  if (context.usePattern == kRegularPattern) return;
  for (int k = 0; k < count; ++k)
    placements[k].face = LookupFace(context.faceTable, placements[k].target);
  // Each loop asks for what the next one reads (the faces' corners and map faces, then the map
  // vertices) for every candidate before it reads any of it, so that the reads overlap instead
  // of waiting one after the other. Map channels are read only for the maps.
  const int channels = context.mapsEvaluated ? context.supportedChannelCount : 0;
  for (int k = 0; k < count; ++k) {
    const int face = placements[k].face;
    if (context.faceCorners != nullptr)
      PrefetchShort(&context.faceCorners[static_cast<size_t>(face) * 3], 3);
    else
      PrefetchShort(&context.faces[face], 1);
    for (int c = 0; c < channels; ++c)
      PrefetchShort(&context.mapFaces[context.supportedChannels[c]][face], 1);
  }
  // Without the corners side by side, the corners' vertices, once their faces have come.
  if (context.faceCorners == nullptr)
    for (int k = 0; k < count; ++k)
      for (DWORD vertex : context.faces[placements[k].face].v)
        PrefetchShort(&context.verts[vertex], 1);
  for (int c = 0; c < channels; ++c) {
    const int channel = context.supportedChannels[c];
    for (int k = 0; k < count; ++k)
      for (DWORD vertex : context.mapFaces[channel][placements[k].face].t)
        PrefetchShort(&context.mapVerts[channel][vertex], 1);
  }
}

const Point3* PlacedCorners(const DistributionContext& context,
                            const CandidatePlacement& placement) {
  return CornersReadInPlace(context)
             ? &context.faceCorners[static_cast<size_t>(placement.face) * 3]
             : placement.transform.faceVerts;
}

void FetchCorners(const DistributionContext& context, int count,
                  CandidatePlacement* placements) {
  if (CornersReadInPlace(context)) return;
  for (int k = 0; k < count; ++k)
    if (placements[k].placed)
      FaceCorners(context, placements[k].face, placements[k].transform.faceVerts);
}

void PlaceCandidates(const DistributionContext& context, const int32_t* candidates, int count,
                     CandidatePlacement* placements) {
  DrawPlacements(context, candidates, count, placements);
  LocatePlacements(context, count, placements);
  FetchCorners(context, count, placements);
}

int EvaluateCandidate(const DistributionContext& context, int32_t i, SCTex& sc,
                      const CandidateSources& sources, CandidateInstance& out) {
  CandidatePlacement placement;
  PlaceCandidates(context, &i, 1, &placement);
  return EvaluatePlacedCandidate(context, placement, sc, sources, out);
}

int EvaluatePlacedCandidate(const DistributionContext& context, CandidatePlacement& where,
                            SCTex& sc, const CandidateSources& sources, CandidateInstance& out) {
  // 1-2. Position on the distribution mesh.
  if (!where.placed) return 0;
  RandGenerator& random = where.random;
  out.seed = where.seed;
  const float x0 = where.x0, x1 = where.x1, x2 = 1.0f - x0 - x1;
  InstanceTransformInputs& inputs = where.transform;
  const Point3* corners = PlacedCorners(context, where);
  Point3 p = corners[0] * x0 + corners[1] * x1 + corners[2] * x2;

  // 3. In spline mode with a surface, points above the surface drop onto it.
  Point3 normal;
  bool dropped = false;
  if (context.surfaceInSplineMode) {
    float at = 0.0f;
    Point3 hitNormal;
    if (context.surfaceMesh.IntersectRay(Ray{p, Point3(0.0f, 0.0f, -1.0f)}, at, hitNormal)) {
      p.z -= at;
      normal = hitNormal;
      dropped = true;
    }
  }

  // 4. Camera limits.
  float camDist = 0.0f;
  if (context.camera != nullptr && !PassesCamera(context, p, random, camDist)) return 0;

  // 5. The shade context of the candidate, for the maps (without any, nothing reads it).
  if (context.mapsEvaluated) {
    FillChannels(context, where.face, x0, x1, x2, sc);
    sc.samplePoint = p;
    sc.faceNumber = where.face;
    sc.barycentric = Point3(x0, x1, x2);
  }

  // 6. The unit normal. A face without area has no orientation: its candidates place nothing
  // (their transform would not be a number).
  if (!dropped) normal = (corners[1] - corners[0]) ^ (corners[2] - corners[0]);
  const float normalLength = Length(normal);
  if (!(normalLength > 0.0f)) return 0;
  normal = normal / normalLength;
  sc.sampleNormal = normal;

  // 7-9. Density map, source choice, border region.
  if (!PassesDensityMap(context, sc, random)) return 0;
  out.sourceIndex = ChooseSource(sc, sources, random);
  if (out.sourceIndex < 0) return 0;
  if (context.border.borderRegionOn && !PassesBorderRegion(context.border, p)) return 0;

  // 10-12. Uniform scale: log-uniform between the two Base_Scale percentages, then the scale
  // map, the camera scale curve and the border; too small an instance is left out.
  const float a = random.Rand01();
  float s = std::exp((1.0f - a) * context.logScaleB + a * context.logScaleA) * 0.01f;
  if (context.scaleMap != nullptr) s *= context.scaleMap->EvalMono(sc);
  if (context.camera != nullptr && context.cameraDensityOn[kCameraScale] &&
      context.cameraCurve[kCameraScale] != nullptr)
    s *= context.cameraCurve[kCameraScale]->GetValue(context.time, camDist);
  // Without a border function the field is zero and neither draws nor scales.
  Point3 field;
  if (context.border.AnyBorderFunctionOn() &&
      !ApplyBorderBehaviour(context.border, context.time, p, random, s, field))
    return 0;
  if (!(s >= context.minScale)) return 0;

  // 13. The transform.
  inputs.normal = normal;
  inputs.normalLength = normalLength;
  inputs.borderField = field;
  inputs.position = p;
  inputs.scale = s;
  inputs.offsetTm = sources.entries[out.sourceIndex].offsetTm;
  out.tm = ComposeInstanceTransform(context.transform, context.fixedRotations, context.border,
                                    inputs, random, CandidateLookups(context, sc));

  // 14. Colour.
  if (context.colorMap != nullptr) {
    const AColor c = context.colorMap->EvalColor(sc);
    out.color = Point3(c.r, c.g, c.b);
  } else {
    out.color = Point3(kDefaultGrey, kDefaultGrey, kDefaultGrey);
  }

  // 15. Animation sample.
  float v;
  if (context.aniShiftMap != nullptr) {
    v = context.aniShiftMap->EvalMono(sc);
    if (!(v >= 0.0f)) v = 0.0f;
    if (v > kMaxAnimFraction) v = kMaxAnimFraction;
  } else {
    v = random.Rand01();
  }
  out.animSample = static_cast<int32_t>(static_cast<float>(context.animSamples) * v);
  return 1;
}

}  // namespace verrandor
