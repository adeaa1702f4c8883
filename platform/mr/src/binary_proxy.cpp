// Binary proxy files: reader with bounds checks, and writer.
#include "mr/binary_proxy.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace mr {
namespace {

// Eight characters without a terminating zero, so it is compared and written by sizeof, not as a C
// string.
constexpr char kMagic[8] = {'M', 'I', 'B', 'P', 'R', 'O', 'X', 'Y'};
constexpr size_t kHeaderSize = 20;

// Assembles the word byte by byte, so the result does not depend on the host's byte order and the
// address need not be aligned: bytes 01 02 00 00 give 1 + 2 * 256 = 513.
uint32_t ReadWord(const unsigned char* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

void PutWord(std::string& out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((word >> (8 * i)) & 0xFFu));
}

// Copies the bit pattern with memcpy, since reading a float through a uint32_t pointer would break
// the aliasing rules.
float ReadFloat(const unsigned char* at) {
  const uint32_t word = ReadWord(at);
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

void PutFloat(std::string& out, float value) {
  uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  PutWord(out, word);
}

}  // namespace

bool ParseBinaryProxy(const unsigned char* data, size_t size, BinaryProxyMesh& mesh, std::string& error) {
  mesh = BinaryProxyMesh{};
  // The size test must come first: it guarantees the eight bytes compared here and the header
  // words read below.
  if (data == nullptr || size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    error = "not a binary proxy file";
    return false;
  }
  const uint32_t version = ReadWord(data + 8);
  if (version != kBinaryProxyVersion) {
    error = "unsupported binary proxy version " + std::to_string(version);
    return false;
  }
  const uint32_t vertexCount = ReadWord(data + 12);
  const uint32_t triangleCount = ReadWord(data + 16);
  if (vertexCount > kMaxBinaryProxyElements || triangleCount > kMaxBinaryProxyElements) {
    error = "too many vertices or triangles (" + std::to_string(vertexCount) + ", " + std::to_string(triangleCount) + ")";
    return false;
  }
  // Computed in 64 bits and checked before anything is allocated. Three vertices and one triangle
  // need 20 + 36 + 12 = 68 bytes. Because the size must match exactly, the loops below need no
  // bounds checks of their own.
  const uint64_t expected = kHeaderSize + uint64_t{12} * vertexCount + uint64_t{12} * triangleCount;
  if (size != expected) {
    error = (size < expected ? "truncated: " : "trailing data: ") + std::to_string(size) + " bytes where " +
            std::to_string(expected) + " were expected";
    return false;
  }
  // Filled aside and moved into the caller's mesh only at the end, so a bad vertex or index leaves
  // that mesh empty.
  BinaryProxyMesh read;
  read.vertices.resize(vertexCount);
  const unsigned char* at = data + kHeaderSize;
  for (uint32_t v = 0; v < vertexCount; ++v, at += 12) {
    const miVector p{ReadFloat(at), ReadFloat(at + 4), ReadFloat(at + 8)};
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      error = "vertex " + std::to_string(v) + " is not a finite point";
      return false;
    }
    read.vertices[v] = p;
  }
  read.triangles.resize(size_t{3} * triangleCount);
  // The pointer carries on from the vertex loop and already stands at the first index.
  for (size_t i = 0; i < read.triangles.size(); ++i, at += 4) {
    const uint32_t index = ReadWord(at);
    // With no vertices, every index is refused. The message divides by three to name the triangle:
    // element 7 belongs to triangle 2.
    if (index >= vertexCount) {
      error = "triangle " + std::to_string(i / 3) + " names vertex " + std::to_string(index) + " of " +
              std::to_string(vertexCount);
      return false;
    }
    read.triangles[i] = index;
  }
  mesh = std::move(read);
  return true;
}

bool ReadBinaryProxy(const std::string& path, BinaryProxyMesh& mesh, std::string& error) {
  // Cleared here as well, because the early returns below never reach the parser.
  mesh = BinaryProxyMesh{};
  namespace fs = std::filesystem;
  std::error_code fsError;
  // The error_code overload reports failure without throwing; a status that cannot be determined
  // also ends as "not found".
  const fs::file_status status = fs::status(path, fsError);
  if (!fs::exists(status)) {
    error = "not found";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "not a regular file";
    return false;
  }
  const uintmax_t size = fs::file_size(path, fsError);
  // Both counts at their limit, 12 bytes per vertex plus 12 per triangle; this bounds the buffer
  // allocated before the header has been seen.
  const uint64_t largest = kHeaderSize + uint64_t{24} * kMaxBinaryProxyElements;
  if (fsError || size > largest) {
    error = fsError ? "cannot be read" : "too large for a binary proxy file";
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    error = "cannot be read";
    return false;
  }
  return ParseBinaryProxy(bytes.data(), bytes.size(), mesh, error);
}

bool WriteBinaryProxy(const std::string& path, const BinaryProxyMesh& mesh, std::string& error) {
  // These limits also make the casts of the counts to 32 bits below lossless.
  if (mesh.vertices.size() > kMaxBinaryProxyElements || mesh.triangles.size() % 3 != 0 ||
      mesh.triangles.size() / 3 > kMaxBinaryProxyElements) {
    error = "the mesh does not fit a binary proxy file";
    return false;
  }
  for (const miVector& p : mesh.vertices)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      error = "the mesh has a point that is not finite";
      return false;
    }
  for (const uint32_t index : mesh.triangles)
    if (index >= mesh.vertices.size()) {
      error = "the mesh names a vertex it does not have";
      return false;
    }
  std::string out(kMagic, sizeof kMagic);
  PutWord(out, kBinaryProxyVersion);
  PutWord(out, static_cast<uint32_t>(mesh.vertices.size()));
  PutWord(out, static_cast<uint32_t>(mesh.triangles.size() / 3));
  for (const miVector& p : mesh.vertices) {
    PutFloat(out, p.x);
    PutFloat(out, p.y);
    PutFloat(out, p.z);
  }
  for (const uint32_t index : mesh.triangles) PutWord(out, index);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // The flush pushes buffered bytes out now, so a write error that only shows up then is still
  // reported.
  if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace mr
