// The cell quadtree of the regular pattern.
#include <vector>

#include "engine/regular_pattern.h"

namespace verrandor {
namespace {

struct FaceEntry {
  int32_t face;
  uint8_t flag;  // kFacePartial or kFaceCovers
};

// Splits the root square depth first, children in the order lower-left, lower-right,
// upper-left, upper-right, and appends every leaf that holds faces to the pattern. The faces of
// the node being built at depth d are in scratch[d]; only leaves copy theirs into the pattern.
class PatternTreeBuilder {
 public:
  // A span of at most 2^31 cells halves at most 31 times.
  explicit PatternTreeBuilder(RegularPattern& pattern) : pattern(pattern), scratch(32) {}

  void BuildRoot() {
    std::vector<FaceEntry>& rootFaces = scratch[0];
    // The root starts with every face marked partial: its faces are not classified.
    rootFaces.clear();
    for (int32_t face = 0; face < pattern.faceCount; ++face)
      rootFaces.push_back({face, kFacePartial});
    BuildPatternNode(pattern.cellX0, pattern.cellY0, pattern.cellX1 - pattern.cellX0, 0);
  }

 private:
  void BuildPatternNode(int32_t firstColumn, int32_t firstRow, int32_t span, size_t depth) {
    const std::vector<FaceEntry>& faces = scratch[depth];
    size_t partial = 0;
    for (const FaceEntry& entry : faces) partial += entry.flag == kFacePartial;

    const int32_t half = span / 2;
    if (half < 2 || partial == 0) {
      // A leaf: 2 or 3 cells wide, or covered by every face it holds.
      if (!faces.empty()) AddLeaf(firstColumn, firstRow, span, faces);
      return;
    }
    for (int k = 0; k < 4; ++k) {
      const int32_t childColumn = firstColumn + (k % 2) * half;
      const int32_t childRow = firstRow + (k / 2) * half;
      const UVRect rect =
          CellRectToUV(pattern, childColumn, childRow, childColumn + half, childRow + half);
      std::vector<FaceEntry>& childFaces = scratch[depth + 1];
      childFaces.clear();
      for (const FaceEntry& entry : faces) {
        const FaceInRect place = ClassifyFaceInRect(pattern.faceRecords[entry.face], rect);
        if (place != kFaceOutside) childFaces.push_back({entry.face, static_cast<uint8_t>(place)});
      }
      BuildPatternNode(childColumn, childRow, half, depth + 1);
    }
  }

  void AddLeaf(int32_t firstColumn, int32_t firstRow, int32_t span,
               const std::vector<FaceEntry>& faces) {
    PatternNode& leaf = pattern.leaves.emplace_back();
    leaf.firstColumn = firstColumn;
    leaf.firstRow = firstRow;
    leaf.endColumn = firstColumn + span;
    leaf.endRow = firstRow + span;
    leaf.span = span;
    leaf.firstFace = static_cast<int32_t>(pattern.faceList.size());
    leaf.faceCount = static_cast<int32_t>(faces.size());
    for (const FaceEntry& entry : faces) {
      pattern.faceList.push_back(entry.face);
      pattern.coverFlags.push_back(entry.flag);
    }
  }

  RegularPattern& pattern;
  std::vector<std::vector<FaceEntry>> scratch;
};

}  // namespace

void BuildPatternTree(RegularPattern& pattern) {
  pattern.leaves.clear();
  pattern.faceList.clear();
  pattern.coverFlags.clear();
  PatternTreeBuilder(pattern).BuildRoot();
}

// Leaf k offers span x span x faceCount slots, from prefix[k] on.
void SumPatternSlots(RegularPattern& pattern) {
  pattern.leafCount = static_cast<int32_t>(pattern.leaves.size());
  pattern.prefix.resize(pattern.leaves.size() + 1);
  pattern.prefix[0] = 0;
  for (size_t k = 0; k < pattern.leaves.size(); ++k) {
    const PatternNode& leaf = pattern.leaves[k];
    const auto side = static_cast<uint64_t>(leaf.span);
    pattern.prefix[k + 1] = pattern.prefix[k] + side * side * static_cast<uint64_t>(leaf.faceCount);
  }
  pattern.slotTotal = pattern.prefix.back();
}

}  // namespace verrandor
