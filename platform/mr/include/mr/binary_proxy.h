#pragma once
// Binary proxy files (".mib"), the geometry files the production shader "mip_binaryproxy"
// reads: one triangle mesh in metres.
//
// Layout (little-endian, no padding):
//   0   8 bytes   "MIBPROXY"
//   8   uint32    version, 1
//   12  uint32    vertex count V
//   16  uint32    triangle count T
//   20  V x 3 float32   vertex positions (x, y, z), metres
//   ..  T x 3 uint32    vertex indices of each triangle
// The file is exactly that long. The reader refuses anything else with a reason: a short or
// long file, another magic or version, counts beyond kMaxBinaryProxyElements, a coordinate that
// is not a finite number, a vertex index outside the vertices.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mr/shader.h"

namespace mr {

inline constexpr uint32_t kBinaryProxyVersion = 1;
inline constexpr uint32_t kMaxBinaryProxyElements = 1u << 24;  // vertices, and triangles

struct BinaryProxyMesh {
  std::vector<miVector> vertices;
  std::vector<uint32_t> triangles;  // three vertex indices per triangle
};

// Reads a file's bytes; false with the reason in error, the mesh left empty.
bool ParseBinaryProxy(const unsigned char* data, size_t size, BinaryProxyMesh& mesh, std::string& error);
// Reads a file; a file that is missing, not a regular file or too long is refused.
bool ReadBinaryProxy(const std::string& path, BinaryProxyMesh& mesh, std::string& error);
// Writes a mesh the reader would accept; false with the reason otherwise.
bool WriteBinaryProxy(const std::string& path, const BinaryProxyMesh& mesh, std::string& error);

}  // namespace mr
