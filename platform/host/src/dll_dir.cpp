/*
 * Finds plug-in libraries in a folder, loads them and keeps a directory of the classes they offer.
 * LoadDllsFromDir picks the files and LoadOne takes each through binding, description and
 * initialisation; its classes become findable only when all of that succeeds. A failing file is
 * logged and skipped, and the rest still load. ShutdownAndUnloadAll undoes this, taking classes
 * out of the directory before their library is freed.
 */
#include "host/dll_dir.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>

#include "host/interface.h"
#include "host/plugin_api.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kLoaderTitle = "Plug-in Loader";

void LoaderWarning(const std::string& path, const char* reason) {
  GetCOREInterface()->Log()->HostEntry(SYSLOG_WARN, FALSE, kLoaderTitle, "%s: %s", path.c_str(),
                                      reason);
}

template <typename Proc>
Proc Bind(HMODULE module, const char* name) {
  // Gives null when the library does not export the name, which callers must check before calling.
  return reinterpret_cast<Proc>(GetProcAddress(module, name));
}
}  // namespace

ClassDesc* ClassDirectory::FindClass(SClass_ID superClassID, Class_ID classID) const {
  // The cast only lets both lookups share one search, which changes nothing in the directory.
  ClassEntry* entry = const_cast<ClassDirectory*>(this)->FindClassEntry(superClassID, classID);
  return entry ? entry->CD() : nullptr;
}

ClassEntry* ClassDirectory::FindClassEntry(SClass_ID superClassID, Class_ID classID) {
  // A class is identified by both IDs together; if two entries match, the one added first is
  // found.
  for (ClassEntry& entry : classes)
    if (entry.CD()->SuperClassID() == superClassID && entry.CD()->ClassID() == classID) return &entry;
  return nullptr;
}

void ClassDirectory::RemoveClass(ClassDesc* desc) {
  std::erase_if(classes, [desc](const ClassEntry& entry) { return entry.CD() == desc; });
}

const AbsentClass* ClassDirectory::FindAbsentClass(SClass_ID superClassID, Class_ID classID) const {
  // A class that is present now takes precedence over a record of its absence.
  if (FindClass(superClassID, classID)) return nullptr;
  for (const AbsentClass& entry : absent)
    if (entry.desc->SuperClassID() == superClassID && entry.desc->ClassID() == classID) return &entry;
  return nullptr;
}

DllDir::~DllDir() = default;  // the host process ends without unloading plug-ins

BOOL DllDir::LoadDllsFromDir(const MCHAR* folder, const MCHAR* fileName) {
  if (folder == nullptr || fileName == nullptr) return FALSE;
  const std::string folderPath = Utf8String(folder), pattern = Utf8String(fileName);
  std::error_code error;
  if (!fs::is_directory(folderPath, error)) {
    LoaderWarning(folderPath, "folder not found");
    return FALSE;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folderPath, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
      names.push_back(name);
  }
  // Directory iteration has no defined order, so sorting makes the load order, and with it the
  // order of the classes, the same on each run.
  std::sort(names.begin(), names.end());
  bool any = false;
  // The |= does not short-circuit, so every file is tried. The result is true if at least one was
  // newly loaded; files already in the table do not count.
  for (const auto& name : names) any |= LoadOne(folderPath, name);
  return any ? TRUE : FALSE;
}

bool DllDir::LoadOne(const std::string& folder, const std::string& fileName) {
  const std::string path = (fs::path(folder) / fileName).string();
  for (const auto& dll : dllTable)
    if (Utf8String(dll->path) == path) return false;  // already loaded

  HMODULE module = LoadLibrary(path.c_str());
  if (module == nullptr) {
    LoaderWarning(path, "not a loadable plug-in file");
    return false;
  }
  auto description = Bind<LibDescriptionProc>(module, "LibDescription");
  auto numberClasses = Bind<LibNumberClassesProc>(module, "LibNumberClasses");
  auto classDesc = Bind<LibClassDescProc>(module, "LibClassDesc");
  auto version = Bind<LibVersionProc>(module, "LibVersion");
  auto initialize = Bind<LibInitializeProc>(module, "LibInitialize");
  // LibInitialize is not required here: without it the plug-in counts as initialised.
  if (!description || !numberClasses || !classDesc || !version) {
    LoaderWarning(path, "missing plug-in entry points");
    FreeLibrary(module);
    return false;
  }

  const MCHAR* describedAs = description();
  auto dll = std::make_unique<DllDesc>(module, HostString(fileName), HostString(path),
                                       describedAs != nullptr ? MSTR(describedAs) : MSTR(), 0);
  const int count = numberClasses();
  // Null descriptors are left out, so the list can be shorter than the count the plug-in reports.
  for (int i = 0; i < count; ++i)
    if (ClassDesc* desc = classDesc(i)) dll->classes.push_back(desc);
  dll->version = version();
  // Runs before anything is entered in classDir or dllTable, so a plug-in that refuses leaves no
  // trace in either.
  if (initialize && !initialize()) {
    LoaderWarning(path, "the plug-in refused to initialise");
    FreeLibrary(module);
    return false;
  }
  for (ClassDesc* desc : dll->classes) classDir.AddClass(desc, Count());
  dllTable.push_back(std::move(dll));
  return true;
}

void DllDir::ShutdownAndUnloadAll() {
  // All shutdown functions run in a first pass, while every library is still loaded, in case one
  // plug-in uses another.
  for (auto& dll : dllTable)
    if (auto shutdown = Bind<LibShutdownProc>(dll->handle, "LibShutdown")) shutdown();
  // Unloads in reverse order of loading.
  while (!dllTable.empty()) {
    auto& dll = dllTable.back();
    // The descriptors came from this library, so the directory must let go of them before
    // FreeLibrary can unmap it.
    for (ClassDesc* desc : dll->classes) classDir.RemoveClass(desc);
    FreeLibrary(dll->handle);
    dllTable.pop_back();
  }
}
