#include "engine/regular_pattern.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/pattern_lattice.h"
#include "engine/pattern_warnings.h"
#include "plugin/plugin_log.h"

namespace verrandor {
namespace {

// Cell coordinates stay within this distance of the origin, so every cell range and sum fits
// in 32 bits and the tree's memory stays bounded; a lattice point's offset inside its cell
// also loses its meaning in float precision far beyond it.
constexpr float kMaxCellCoordinate = 4194304.0f;  // 2^22

// Rounds half away from zero; false when the value is not a number or out of range.
bool RoundToCell(float value, int32_t& cell) {
  if (!(std::fabs(value) <= kMaxCellCoordinate)) return false;
  cell = static_cast<int32_t>(value >= 0.0f ? value + 0.5f : value - 0.5f);
  return true;
}

// The channel exists, is supported and every map face points at one of its map vertices.
bool ChannelHasTexCoords(const Mesh& mesh, int channel) {
  if (channel < 0 || channel >= MAX_MESHMAPS || mesh.getNumMaps() < channel + 1 ||
      !mesh.mapSupport(channel))
    return false;
  const auto mapVertCount = static_cast<DWORD>(mesh.getNumMapVerts(channel));
  if (mapVertCount == 0) return false;
  const TVFace* mapFaces = mesh.mapFaces(channel);
  for (int face = 0; face < mesh.getNumFaces(); ++face)
    for (DWORD index : mapFaces[face].t)
      if (index >= mapVertCount) return false;
  return true;
}

// The root's square of cells: a power of two on each side, centred on the cells of the UV box.
bool LayOutRootCells(RegularPattern& pattern, const Mesh& mesh, int channel) {
  Box3 uvBox;
  const UVVert* mapVerts = mesh.mapVerts(channel);
  for (int i = 0; i < mesh.getNumMapVerts(channel); ++i) uvBox += mapVerts[i];
  int32_t a0, b0, a1, b1;
  if (!RoundToCell(uvBox.Min().x / pattern.cellWidth * pattern.scale - 0.1f, a0) ||
      !RoundToCell(uvBox.Min().y / pattern.cellHeight * pattern.scale - 0.1f, b0) ||
      !RoundToCell(uvBox.Max().x / pattern.cellWidth * pattern.scale + 0.1f, a1) ||
      !RoundToCell(uvBox.Max().y / pattern.cellHeight * pattern.scale + 0.1f, b1))
    return false;
  const int32_t n = std::max({a1 - a0, b1 - b0, 2});
  const auto exponent =
      static_cast<int32_t>(std::log(static_cast<float>(n)) / std::log(2.0f) + 1.0f);
  const int32_t side = int32_t{1} << exponent;
  pattern.cellX0 = (a0 + a1 - side) / 2;
  pattern.cellY0 = (b0 + b1 - side) / 2;
  pattern.cellX1 = pattern.cellX0 + side;
  pattern.cellY1 = pattern.cellY0 + side;
  return true;
}

void BuildFaceRecords(RegularPattern& pattern, const Mesh& mesh, int channel) {
  pattern.faceCount = mesh.getNumFaces();
  pattern.faceRecords.resize(static_cast<size_t>(pattern.faceCount));
  const UVVert* mapVerts = mesh.mapVerts(channel);
  const TVFace* mapFaces = mesh.mapFaces(channel);
  for (int32_t face = 0; face < pattern.faceCount; ++face) {
    InitPatternFace(pattern.faceRecords[face], face, mapVerts, mapFaces[face]);
    PreparePatternFace(pattern.faceRecords[face]);
  }
}

// Ten candidates per requested instance, at most one per slot. The engine's count may be 0;
// the pattern's own divisor is at least 1.
void SetCandidateCount(RegularPattern& pattern, int& count) {
  const uint64_t requested = static_cast<uint64_t>(std::max(count, 0)) * 10u;
  const uint64_t limited =
      std::min({requested, pattern.slotTotal, uint64_t{std::numeric_limits<int32_t>::max()}});
  count = static_cast<int>(limited);
  pattern.candidates = std::max(count, 1);
}

}  // namespace

double EstimatePatternLeafEntries(const RegularPattern& pattern, const Mesh& mesh, int channel) {
  const UVVert* mapVerts = mesh.mapVerts(channel);
  const TVFace* mapFaces = mesh.mapFaces(channel);
  const double cellsPerU = pattern.scale / pattern.cellWidth;
  const double cellsPerV = pattern.scale / pattern.cellHeight;
  double entries = 0.0;
  for (int face = 0; face < mesh.getNumFaces(); ++face) {
    double outline = 0.0;  // in cells, along the lattice's axes
    for (int corner = 0; corner < 3; ++corner) {
      const UVVert& a = mapVerts[mapFaces[face].t[corner]];
      const UVVert& b = mapVerts[mapFaces[face].t[(corner + 1) % 3]];
      outline += std::fabs(static_cast<double>(b.x) - a.x) * cellsPerU +
                 std::fabs(static_cast<double>(b.y) - a.y) * cellsPerV;
    }
    entries += 2.0 * outline + 2.0;
  }
  return entries;
}

UVRect CellRectToUV(const RegularPattern& pattern, int32_t firstColumn, int32_t firstRow,
                    int32_t endColumn, int32_t endRow) {
  return {{(static_cast<float>(firstColumn) * pattern.cellWidth - 0.5f) / pattern.scale,
           (static_cast<float>(firstRow) * pattern.cellHeight - 0.5f) / pattern.scale},
          {(static_cast<float>(endColumn) * pattern.cellWidth + 0.5f) / pattern.scale,
           (static_cast<float>(endRow) * pattern.cellHeight + 0.5f) / pattern.scale}};
}

int BuildRegularPattern(RegularPattern& pattern, const Mesh& mesh, int channel, float scale,
                        int latticeType, float randomShift, int seed, int& count,
                        const void* warningOwner) {
  ReleaseRegularPattern(pattern);
  // A mesh without faces never gets here: the distribution context refuses it first.
  if (mesh.getNumFaces() == 0) return 0;
  if (!ChannelHasTexCoords(mesh, channel)) {
    WarnPattern(warningOwner, "%s", kPatternNeedsTexCoordsMessage);
    return 0;
  }
  pattern.latticeType = std::clamp(latticeType, 0, 2);
  const Point2 cellSize = LatticeCellSize(pattern.latticeType);
  pattern.cellWidth = cellSize.x;
  pattern.cellHeight = cellSize.y;
  pattern.scale = scale;
  if (!(scale > 0.0f) || !LayOutRootCells(pattern, mesh, channel)) {
    WarnPattern(warningOwner,
                "Regular Pattern: Pattern_Scale %g gives no usable lattice over the texture "
                "coordinates of channel %d.",
                static_cast<double>(scale), channel);
    ReleaseRegularPattern(pattern);
    return 0;
  }
  // A fine lattice over wide texture coordinates would take minutes and gigabytes to build.
  const double entries = EstimatePatternLeafEntries(pattern, mesh, channel);
  if (!(entries <= kMaxPatternLeafEntries)) {
    WarnPattern(warningOwner,
                "See Regular Pattern Settings.\nRegular Pattern: Pattern_Scale %g is too fine for "
                "the texture coordinates of channel %d\n(about %.0f million lattice entries, at "
                "most %.0f million). Lower Pattern_Scale.",
                static_cast<double>(scale), channel, entries / 1e6, kMaxPatternLeafEntries / 1e6);
    ReleaseRegularPattern(pattern);
    return 0;
  }
  pattern.shift = randomShift * 0.5f;
  pattern.seed = seed;
  try {
    BuildFaceRecords(pattern, mesh, channel);
    BuildPatternTree(pattern);
    SumPatternSlots(pattern);
  } catch (const std::bad_alloc&) {
    ReleaseRegularPattern(pattern);
    LogError(kErrorOutOfMemory);
    return 0;
  }
  SetCandidateCount(pattern, count);
  pattern.valid = 1;
  return 1;
}

int GetPatternCandidate(const RegularPattern& pattern, int i, PatternCandidate& candidate) {
  candidate.seed =
      static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(pattern.seed));
  if (!pattern.valid || pattern.leafCount == 0 || i < 0 || i >= pattern.candidates) return 0;

  // slot = i * slotTotal / candidates, exactly, without the 64-bit product overflowing:
  // with slotTotal = q * candidates + r, slot = q * i + (r * i) / candidates, r * i < 2^62.
  const auto divisor = static_cast<uint64_t>(pattern.candidates);
  const auto index = static_cast<uint64_t>(i);
  const uint64_t slot =
      (pattern.slotTotal / divisor) * index + (pattern.slotTotal % divisor) * index / divisor;

  // The leaf whose slots hold it: the largest k with prefix[k] <= slot.
  int32_t lo = 0, hi = pattern.leafCount;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (pattern.prefix[mid] > slot)
      hi = mid;
    else
      lo = mid;
  }
  const PatternNode& leaf = pattern.leaves[lo];
  const uint64_t r = slot - pattern.prefix[lo];
  const auto faceCount = static_cast<uint64_t>(leaf.faceCount);
  const auto span = static_cast<uint64_t>(leaf.span);
  const auto entry = static_cast<size_t>(leaf.firstFace) + static_cast<size_t>(r % faceCount);
  const uint64_t cell = r / faceCount;
  const int32_t cx = leaf.firstColumn + static_cast<int32_t>(cell % span);
  const int32_t cy = leaf.firstRow + static_cast<int32_t>(cell / span);

  // The lattice test needs nothing of the point, so it runs first.
  if (!LatticeKeepsCell(cx, cy, pattern.latticeType)) return 0;

  // The offsets 0.505 and 0.51 (not 0.5) keep the points of a square grid off the diagonal of a
  // quad mapped onto whole cells.
  const float invScale = 1.0f / pattern.scale;
  Point2 uv((static_cast<float>(cx) + 0.505f) * pattern.cellWidth * invScale,
            (static_cast<float>(cy) + 0.51f) * pattern.cellHeight * invScale);
  if (pattern.shift != 0.0f) {  // a zero shift adds exactly nothing: skip the jitter
    const Point2 jitter = CellJitter(cx, cy, pattern.seed);
    uv = uv + Point2(invScale * (pattern.shift * jitter.x), invScale * (pattern.shift * jitter.y));
  }

  const PatternFace& face = pattern.faceRecords[pattern.faceList[entry]];
  const Point2 weights = face.toBarycentric.Transform(uv);
  if (pattern.coverFlags[entry] == 0 && !StrictlyInsideTriangle(weights.x, weights.y)) return 0;

  candidate.faceIndex = face.faceIndex;
  candidate.x0 = weights.x;
  candidate.x1 = weights.y;
  candidate.uvFrame = face.uvFrame;
  return 1;
}

void ReleaseRegularPattern(RegularPattern& pattern) {
  pattern.valid = 0;
  pattern.faceCount = 0;
  pattern.leafCount = 0;
  pattern.slotTotal = 0;
  pattern.candidates = 1;
  // Swapping with empty vectors returns their memory.
  std::vector<PatternFace>().swap(pattern.faceRecords);
  std::vector<PatternNode>().swap(pattern.leaves);
  std::vector<int32_t>().swap(pattern.faceList);
  std::vector<uint8_t>().swap(pattern.coverFlags);
  std::vector<uint64_t>().swap(pattern.prefix);
}

}  // namespace verrandor
