#pragma once
// The regular pattern: a lattice laid out in the texture coordinates of one map channel of the
// distribution mesh. Every lattice point inside a face's UV triangle is a candidate position on
// that face; faces sharing UV space each get their own.
//
// The lattice cells are indexed by column and row. A quadtree of square cell ranges keeps, in
// each leaf, the faces that touch it; a leaf offers one slot per (cell, face) pair, and the
// candidates are spread evenly over all slots of all leaves in depth-first order.
#include <cstdint>
#include <vector>

#include "engine/pattern_face.h"
#include "host/matrix3.h"
#include "host/mesh.h"

namespace verrandor {

// What the dialog says when the pattern's channel has no texture coordinates.
inline constexpr const char* kPatternNeedsTexCoordsMessage =
    "See Regular Pattern Settings.\nWarning! Regular Pattern\nneeds Texture Coordinats";

// A leaf of the cell quadtree: a square of cells (end exclusive) and the faces touching it.
struct PatternNode {
  int32_t firstColumn = 0, firstRow = 0, endColumn = 0, endRow = 0;
  int32_t span = 0;  // cells per side
  // The faces are entries firstFace .. firstFace + faceCount - 1 of the pattern's faceList and
  // coverFlags.
  int32_t firstFace = 0;
  int32_t faceCount = 0;
};

struct RegularPattern {
  int32_t valid = 0;
  int32_t faceCount = 0;
  std::vector<PatternFace> faceRecords;

  // The quadtree's leaves that hold faces, in depth-first order (children lower-left,
  // lower-right, upper-left, upper-right). Nothing reads the inner nodes after the build, so
  // they are not kept.
  std::vector<PatternNode> leaves;
  // The leaves' faces: an index into faceRecords, and 1 when the face covers the whole leaf.
  std::vector<int32_t> faceList;
  std::vector<uint8_t> coverFlags;

  int32_t latticeType = 0;
  float scale = 1.0f;  // lattice points per UV unit along a cell side
  float cellWidth = 1.0f, cellHeight = 1.0f;
  float shift = 0.0f;  // the random shift times 0.5
  int32_t seed = 0;
  int32_t cellX0 = 0, cellY0 = 0, cellX1 = 0, cellY1 = 0;  // the root's cells, end exclusive

  int32_t candidates = 1;
  int32_t leafCount = 0;
  // Slot totals are 64-bit: tiled UVs at large scales give more than 2^32 (cell, face) pairs.
  uint64_t slotTotal = 0;
  std::vector<uint64_t> prefix;  // leafCount + 1 prefix sums of the leaves' slots
};

// The outcome of one candidate.
struct PatternCandidate {
  int32_t seed = 0;  // candidate index + the pattern's seed
  int32_t faceIndex = 0;
  float x0 = 0.0f, x1 = 0.0f;  // weights of corners 0 and 1
  Matrix3 uvFrame;             // the face's UV frame; the caller inverts it
};

// A build stores, per leaf of its cell tree, the faces touching the leaf. Above this estimate of
// those entries (see EstimatePatternLeafEntries) the pattern is refused: with one leaf per
// entry at worst it stays under about a second and 300 MB.
inline constexpr double kMaxPatternLeafEntries = 6e6;

// Builds the pattern over the mesh's map channel and replaces count (the number of candidates
// the engine evaluates): ten per requested instance, at most one per slot. Returns 1 when built,
// 0 when the channel is missing or unusable, the mesh has no faces, or the lattice is too fine
// for the texture coordinates (beyond kMaxPatternLeafEntries). A refusal is written to the log as
// a warning once per change of the warning owner's parameters (every time without an owner).
int BuildRegularPattern(RegularPattern& pattern, const Mesh& mesh, int channel, float scale,
                        int latticeType, float randomShift, int seed, int& count,
                        const void* warningOwner = nullptr);

// An estimate, made before building, of the (leaf, face) entries the build stores for a pattern
// whose cell size and scale are set: a face touches about one leaf per cell along its outline
// in the lattice, covered leaves inside it as many again, and a tiny face a leaf or two.
double EstimatePatternLeafEntries(const RegularPattern& pattern, const Mesh& mesh, int channel);

// Candidate i: 1 with the face and weights of a lattice point inside its face, 0 when the slot's
// cell is not in the lattice or its point falls outside the face. The seed is always written.
int GetPatternCandidate(const RegularPattern& pattern, int i, PatternCandidate& candidate);

// Frees the face records, the tree, the leaves and the prefix sums; the pattern becomes invalid.
void ReleaseRegularPattern(RegularPattern& pattern);

// The UV rectangle of a cell range: the cells plus a margin of half a lattice unit.
UVRect CellRectToUV(const RegularPattern& pattern, int32_t firstColumn, int32_t firstRow,
                    int32_t endColumn, int32_t endRow);

// Tree steps of the build (pattern_node.cpp): the leaves with their faces, then the prefix sums
// of their slots.
void BuildPatternTree(RegularPattern& pattern);
void SumPatternSlots(RegularPattern& pattern);

}  // namespace verrandor
