// The linking layer a shader library links statically: miSetModuleHandle keeps the renderer's
// module handle, and every mi_ function of the interface is a forwarder that looks its function
// up by name in that module the first time it is called and keeps it. Without a handle, or when
// a name does not resolve, a diagnostic line goes to the standard error stream and the call
// answers zero (null, miFALSE, tag 0).
//
// Build with hidden visibility: the forwarders stay inside the shader library, so its calls
// reach them and not a same-named function of another loaded module.
#include <atomic>
#include <cstdio>

#include "mr/shader.h"
#include "win/windows.h"

namespace {

enum FunctionIndex {
#define MR_INDEX(result, name, parameters, arguments) Index_##name,
  MR_INTERFACE_FUNCTIONS(MR_INDEX)
#undef MR_INDEX
  FunctionCount
};

std::atomic<HMODULE> renderer{nullptr};
std::atomic<void*> resolved[FunctionCount];

void* Resolve(int index, const char* name) {
  if (void* function = resolved[index].load(std::memory_order_acquire)) return function;
  HMODULE module = renderer.load(std::memory_order_acquire);
  if (module == nullptr) {
    std::fprintf(stderr, "DYNLOAD: dl_handle null\n");
    return nullptr;
  }
  void* function = reinterpret_cast<void*>(GetProcAddress(module, name));
  if (function == nullptr) {
    std::fprintf(stderr, "DYNLOAD: cannot resolve %s in module %p (error %lu)\n", name, static_cast<void*>(module),
                 static_cast<unsigned long>(GetLastError()));
    return nullptr;
  }
  resolved[index].store(function, std::memory_order_release);
  return function;
}

}  // namespace

extern "C" {

#define MR_FORWARD(result, name, parameters, arguments)                                        \
  result name parameters {                                                                     \
    using Result = result;                                                                     \
    using Forward = Result(*) parameters;                                                      \
    auto mr_forward = reinterpret_cast<Forward>(Resolve(Index_##name, #name));                 \
    if (mr_forward == nullptr) return Result();                                                \
    return mr_forward arguments;                                                               \
  }
MR_INTERFACE_FUNCTIONS(MR_FORWARD)
#undef MR_FORWARD

__attribute__((visibility("default"))) void miSetModuleHandle(HMODULE module) {
  renderer.store(module, std::memory_order_release);
  for (auto& function : resolved) function.store(nullptr, std::memory_order_release);
}

}  // extern "C"
