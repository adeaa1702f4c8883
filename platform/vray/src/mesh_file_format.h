#pragma once
// The mesh file format, little-endian:
//   magic     8 bytes "VRPXMSH1"
//   frames    uint32, 1 .. kMaxFrames
//   per frame:
//     voxels  uint32, 0 .. kMaxVoxels
//     per voxel:
//       flags     uint32
//       box       6 float32: min x, y, z, max x, y, z
//       channels  uint32, 0 .. kMaxChannels
//       per channel:
//         id, depends on, type   3 int32 (type: 1 vectors, 2 faces, 4 object info, 8 face info)
//         elements               uint32
//         data                   elements x the type's element size (12, 12, 20, 12 bytes)
#include <cstdint>

namespace VUtils::mesh_file_format {

constexpr char kMagic[8] = {'V', 'R', 'P', 'X', 'M', 'S', 'H', '1'};
constexpr uint32_t kMaxFrames = 100000;
constexpr uint32_t kMaxVoxels = 1000000;
constexpr uint32_t kMaxChannels = 4096;
// The largest mesh file read; only regular files are read (never a FIFO or a device).
constexpr uint64_t kMaxFileBytes = uint64_t(2) << 30;
constexpr const char* kExtension = ".vrmesh";

}  // namespace VUtils::mesh_file_format
