#pragma once
// Noctivane, the mental ray shader library VerrandorMental.dll: the parameter records of its
// three shaders as the renderer passes them, and the four 16-bit values the geometry shader
// keeps in every instance record it makes for the colour shader to read back.
#include <cstddef>
#include <cstdint>

#include "mr/shader.h"
#include "profile/host_profile.h"

namespace noctivane {

// "VerrandorMental": the render node's handle; the time is animated by the connector object
// and never read here.
struct VerrandorMentalParams {
  miInteger nodeId;  // "Node Id"
  miScalar time;     // "Time"
};

// "VerrandorTexture". An array parameter is its first index, its count and its element
// storage: element j is at color[i_color + j].
struct VerrandorTextureParams {
  miInteger i_color;
  miInteger n_color;
  miColor color[1];
  miInteger i_texamount;
  miInteger n_texamount;
  miScalar texamount[1];
  miInteger rndseed;
  miBoolean useobjcol;
  miBoolean mixrnd;
  miScalar mixcontr;
  miScalar mixvalue;
};

// "VerrandorMask": eight slots of (texN, useN, invN), slot 1 first.
struct VerrandorMaskSlot {
  miTag tex;
  miBoolean use;
  miBoolean inv;
};
struct VerrandorMaskParams {
  VerrandorMaskSlot slots[8];
};

// Seed and colour of one instance, at kInstanceColourDataOffset of its record: the low 16 bits
// of the seed and each colour component in 1/2048 steps.
struct InstanceColourData {
  miSshort seed16;
  miSshort red16;
  miSshort green16;
  miSshort blue16;
};
static_assert(sizeof(InstanceColourData) == 8);

// Where the instance record of the renderer the host carries leaves room for them: the geometry
// shader writes them there and the colour shaders read them back.
inline constexpr std::size_t kInstanceColourDataOffset = host_profile::kInstanceColourDataOffset;
static_assert(kInstanceColourDataOffset == MR_INSTANCE_COLOUR_DATA_OFFSET,
              "the renderer's instance record keeps shader data elsewhere");

inline constexpr float COLOUR_FIXED_SCALE = 2048.0f;
inline constexpr float COLOUR_FIXED_STEP = 0.00048828125f;  // 1 / COLOUR_FIXED_SCALE

// A colour component in 1/2048 steps, truncated toward zero; components beyond the 16-bit
// range keep its nearest end and a component that is not a number is stored as 0.
inline miSshort ColourFixed(float component) {
  const double scaled = static_cast<double>(component) * COLOUR_FIXED_SCALE;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 32767.0) return INT16_MAX;
  if (scaled <= -32768.0) return INT16_MIN;
  return static_cast<miSshort>(static_cast<int32_t>(scaled));
}

inline InstanceColourData MakeInstanceColourData(int32_t seed, const float colour[3]) {
  return InstanceColourData{static_cast<miSshort>(static_cast<uint16_t>(static_cast<uint32_t>(seed) & 0xFFFFu)),
                            ColourFixed(colour[0]), ColourFixed(colour[1]), ColourFixed(colour[2])};
}

}  // namespace noctivane
