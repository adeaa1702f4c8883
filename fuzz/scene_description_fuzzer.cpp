// The host program's JSON scene reader, on a file as --scene reads it.
#include <string>

#include "fuzz_host.h"
#include "scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_host::Start();
  std::string error;
  ReadSceneFile(fuzz_host::WriteInput("scene.json", data, size), error);
  fuzz_host::Reset();
  return 0;
}
