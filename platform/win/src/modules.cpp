// Modules over dlopen: a handle owns one dlopen handle and the file's path. The loader's
// entry-point convention is kept: LoadLibrary calls the module's exported DllMain with
// DLL_PROCESS_ATTACH and fails (unloading again) when it answers FALSE; FreeLibrary calls it
// with DLL_PROCESS_DETACH before unloading.
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "module_files.h"
#include "win/win_testing.h"
#include "win/windows.h"

namespace {
// Turns each successful dlopen into a heap-allocated Module whose address is the HMODULE, and
// keeps the live ones in loadedModules for look-ups by name and by address. LoadLibrary registers
// the module before its entry point runs and FreeLibrary unregisters it afterwards, so a DllMain
// can find its own module in both calls. Failures to load, and freeing a null handle, are noted in
// lastError.
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_DLL_INIT_FAILED = 1114;

struct Module {
  void* dl = nullptr;
  std::string path;
};

// A successful call leaves the old value in place, so it tells something only right after a
// failure.
thread_local DWORD lastError = 0;
std::mutex modulesMutex;
// Holds handle values. FreeLibrary takes them out because a later Module may be allocated at the
// same address.
std::set<const void*> threadCallsDisabled;
std::set<const Module*> loadedModules;

Module* AsModule(HMODULE handle) { return reinterpret_cast<Module*>(handle); }
HMODULE AsHandle(Module* module) { return reinterpret_cast<HMODULE>(module); }
}  // namespace

HMODULE LoadLibrary(LPCSTR fileName) {
  if (fileName == nullptr || *fileName == '\0') {
    lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  // RTLD_NOW makes unresolved symbols fail here rather than at a first call; RTLD_LOCAL keeps the
  // module's symbols out of the resolution of libraries loaded later.
  void* dl = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (dl == nullptr) {
    lastError = ERROR_MOD_NOT_FOUND;
    return nullptr;
  }
  auto* module = new Module{dl, fileName};
  {
    // Released before DllMain runs: the mutex is not recursive, and an entry point that calls
    // GetModuleHandle takes it again.
    std::lock_guard lock(modulesMutex);
    loadedModules.insert(module);
  }
  if (auto entry = reinterpret_cast<DllEntryProc>(dlsym(dl, "DllMain"))) {
    if (!entry(AsHandle(module), DLL_PROCESS_ATTACH, nullptr)) {
      {
        std::lock_guard lock(modulesMutex);
        loadedModules.erase(module);
      }
      dlclose(dl);
      delete module;
      lastError = ERROR_DLL_INIT_FAILED;
      return nullptr;
    }
  }
  return AsHandle(module);
}

BOOL FreeLibrary(HMODULE handle) {
  Module* module = AsModule(handle);
  if (module == nullptr) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  if (auto entry = reinterpret_cast<DllEntryProc>(dlsym(module->dl, "DllMain")))
    entry(handle, DLL_PROCESS_DETACH, nullptr);
  {
    std::lock_guard lock(modulesMutex);
    threadCallsDisabled.erase(module);
    loadedModules.erase(module);
  }
  dlclose(module->dl);
  delete module;
  return TRUE;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName) {
  Module* module = AsModule(handle);
  if (module == nullptr || procName == nullptr) return nullptr;
  return reinterpret_cast<FARPROC>(dlsym(module->dl, procName));
}

// A path that does not fit is cut and still terminated, and the result is the length stored: a
// 10-character path with size 8 gives 7.
DWORD GetModuleFileName(HMODULE handle, char* buffer, DWORD size) {
  Module* module = AsModule(handle);
  if (module == nullptr || buffer == nullptr || size == 0) return 0;
  std::snprintf(buffer, size, "%s", module->path.c_str());
  return static_cast<DWORD>(std::strlen(buffer));
}

BOOL DisableThreadLibraryCalls(HMODULE handle) {
  if (handle == nullptr) return FALSE;
  std::lock_guard lock(modulesMutex);
  threadCallsDisabled.insert(handle);
  return TRUE;
}

DWORD GetLastError() { return lastError; }

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr) return nullptr;
  std::lock_guard lock(modulesMutex);
  const std::string wanted = moduleName;
  for (const Module* module : loadedModules) {
    const std::string& path = module->path;
    // The name may be the whole path given to LoadLibrary or its last part, in the same case:
    // plug/a.so is found as plug/a.so and as a.so.
    const size_t slash = path.find_last_of('/');
    if (path == wanted || path.substr(slash == std::string::npos ? 0 : slash + 1) == wanted)
      return AsHandle(const_cast<Module*>(module));
  }
  return nullptr;
}

bool win_testing::ThreadLibraryCallsDisabled(HMODULE handle) {
  std::lock_guard lock(modulesMutex);
  return threadCallsDisabled.count(handle) != 0;
}

bool win_internal::ModuleFileHolds(HMODULE handle, const void* address) {
  void* dl = nullptr;
  if (handle == nullptr) {
    // This opens the program itself and adds a reference, which is closed again below; a module's
    // own dlopen handle belongs to its Module and stays open.
    dl = dlopen(nullptr, RTLD_NOW);
  } else {
    std::lock_guard lock(modulesMutex);
    // The handle is looked up before it is followed, since it may not point to a Module at all.
    if (loadedModules.count(AsModule(handle)) == 0) return false;
    dl = AsModule(handle)->dl;
  }
  link_map* moduleMap = nullptr;
  const bool known = dl != nullptr && dlinfo(dl, RTLD_DI_LINKMAP, &moduleMap) == 0;
  if (handle == nullptr && dl != nullptr) dlclose(dl);
  if (!known) return false;
  Dl_info info;
  link_map* addressMap = nullptr;
  if (dladdr1(address, &info, reinterpret_cast<void**>(&addressMap), RTLD_DL_LINKMAP) == 0)
    return false;
  // The loader keeps one link_map for each loaded file, so equal pointers mean the same file.
  return addressMap == moduleMap;
}
