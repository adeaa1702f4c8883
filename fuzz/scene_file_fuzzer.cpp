// The scene-file loader, as --load runs it, and a save of what loaded.
//
// A mutation almost never keeps a chunk's checksum, so for inputs of odd size the checksums
// of a well-formed file are recomputed first: those reach the checks behind the checksums.
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "host/save_load.h"
#include "host/scene_file.h"

namespace {

constexpr size_t kMagicBytes = 8, kHeaderBytes = 6;
constexpr uint16_t kChecksum = 0x2FFE;

uint32_t Read32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void Reseal(std::vector<uint8_t>& file) {
  size_t at = kMagicBytes;
  while (at + kHeaderBytes <= file.size()) {
    const size_t length = Read32(&file[at + 2]);
    if (length > file.size() - at - kHeaderBytes) return;
    const size_t next = at + kHeaderBytes + length;
    if (next + kHeaderBytes + 4 > file.size()) return;
    const uint16_t id = file[next] | file[next + 1] << 8;
    if (id != kChecksum || Read32(&file[next + 2]) != 4) {
      at = next;
      continue;
    }
    const uint32_t crc = static_cast<uint32_t>(crc32_z(0, &file[at], next - at));
    for (int i = 0; i < 4; ++i) file[next + kHeaderBytes + i] = static_cast<uint8_t>(crc >> (8 * i));
    at = next + kHeaderBytes + 4;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_host::Start();
  std::vector<uint8_t> file(data, data + size);
  if (size % 2 == 1) Reseal(file);
  std::string error;
  if (LoadSceneFile(fuzz_host::WriteInput("scene.vrs", file.data(), file.size()), error)) {
    ISave isave;
    SaveScene(isave, error);
  }
  fuzz_host::Reset();
  return 0;
}
