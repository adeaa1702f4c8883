// The binary proxy reader on any bytes: it answers a mesh whose every triangle names a vertex
// it has and whose points are finite, or an error and an empty mesh.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "mr/binary_proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mr::BinaryProxyMesh mesh;
  std::string error;
  const bool read = mr::ParseBinaryProxy(data, size, mesh, error);
  if (read != error.empty()) __builtin_trap();
  if (!read && (!mesh.vertices.empty() || !mesh.triangles.empty())) __builtin_trap();
  if (mesh.triangles.size() % 3 != 0) __builtin_trap();
  for (const uint32_t index : mesh.triangles)
    if (index >= mesh.vertices.size()) __builtin_trap();
  for (const miVector& p : mesh.vertices)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) __builtin_trap();
  return 0;
}
