// The OBJ importer on a file, as a mesh object of a scene reads it; a material library
// "materials.mtl" lies beside it.
#include <cstring>
#include <string>

#include "fuzz_host.h"
#include "host/mesh.h"
#include "host/mesh_primitives.h"

// The OBJ library's own code, built here with the fuzzing instrumentation: the host library's
// calls into it resolve to these definitions of the program before the shared library's.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

namespace {

const char kMaterials[] =
    "newmtl stone\nKd 0.5 0.5 0.5\nmap_Kd stone.png\nnewmtl moss\nKd 0 1 0\nd 0.5\nillum 2\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_host::Start();
  static const bool materialsWritten =
      !fuzz_host::WriteInput("materials.mtl", reinterpret_cast<const uint8_t*>(kMaterials), std::strlen(kMaterials))
           .empty();
  (void)materialsWritten;
  Mesh mesh;
  ImportObjFile(fuzz_host::WriteInput("mesh.obj", data, size), mesh);
  fuzz_host::Reset();
  return 0;
}
