#pragma once
// What the preview's drawing routines share: which records can be drawn, the instance's seed
// as a fraction, and the colours of sources and of a selected object.
#include <cstdint>

#include "engine/instance_buffer.h"
#include "engine/scatter_source_entry.h"
#include "host/color.h"

class INode;

namespace verrandor {

class Verrandor;

// 1/3 and 1/0.36 (the default instance grey) as the preview computes with them.
inline constexpr float kOneThird = 0.33333334f;
inline constexpr float kOverDefaultGrey = 2.7777777f;

// The instance's seed read as an unsigned 32-bit number, times 2^-32.
inline float SeedFraction(int32_t seed) {
  return static_cast<float>(static_cast<uint32_t>(seed)) * 0x1p-32f;
}

// The record's source entry when it has a node (and, for points, samples); null otherwise,
// and for a source index outside the table.
const ScatterSourceEntry* ShapeEntry(const Verrandor& object, const PreviewInstance& record);
const ScatterSourceEntry* PointEntry(const Verrandor& object, const PreviewInstance& record);

// The colour a source shows in the preview: its node's wire colour, or, unless the wire colour
// is asked for, the diffuse colour of its material's sub-material for the material id.
Color SourceColor(INode* node, bool useWireColor, int materialId);

// Halfway to white: how a selected object shows its preview.
inline Color Lightened(const Color& c) { return c * 0.5f + Color(0.5f, 0.5f, 0.5f); }

}  // namespace verrandor
