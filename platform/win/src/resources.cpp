// The registry of the modules' resources, and look-ups by module and id.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <mutex>

#include "module_files.h"
#include "win/windows.h"

namespace {
// Collects the resource tables that modules declare and finds strings, dialogs, bitmaps and binary
// data in them. A ResourceRegistration adds its table when constructed and removes it when
// destroyed. Each look-up first narrows the list with ResourcesOf, which asks whether the table's
// own address lies in the module's file, and then scans what is left. Strings are copied out; the
// other results point into the tables and last only as long as those do.
std::mutex resourcesMutex;
std::vector<const ModuleResources*> registered;

// The resource tables declared in the file of the module (a file may declare several).
std::vector<const ModuleResources*> ResourcesOf(HINSTANCE instance) {
  // ModuleFileHolds takes the modules' lock while this one is held, so code that needs both must
  // take them in this order.
  std::lock_guard lock(resourcesMutex);
  std::vector<const ModuleResources*> tables;
  for (const ModuleResources* resources : registered)
    if (win_internal::ModuleFileHolds(instance, resources)) tables.push_back(resources);
  return tables;
}
}  // namespace

ResourceRegistration::ResourceRegistration(const ModuleResources& declared) : resources(&declared) {
  std::lock_guard lock(resourcesMutex);
  registered.push_back(resources);
}

ResourceRegistration::~ResourceRegistration() {
  std::lock_guard lock(resourcesMutex);
  std::erase(registered, resources);
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied first, so an id that is not found leaves an empty string and not old contents.
  buffer[0] = '\0';
  for (const ModuleResources* resources : ResourcesOf(instance))
    for (const StringResource& string : resources->strings) {
      if (string.id != id || string.text == nullptr) continue;
      // Leaves room for the terminator: size 4 and the text Hello store Hel and return 3.
      const size_t length = std::min<size_t>(std::strlen(string.text), size - 1);
      std::memcpy(buffer, string.text, length);
      buffer[length] = '\0';
      return static_cast<int>(length);
    }
  return 0;
}

// Looks up numeric ids only; a template named by a string is not found. Among equal ids the table
// registered first wins.
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR templateName) {
  if (templateName == nullptr || !IS_INTRESOURCE(templateName)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<uintptr_t>(templateName));
  for (const ModuleResources* resources : ResourcesOf(instance))
    for (const DialogTemplate& dialog : resources->dialogs)
      if (dialog.id == id) return &dialog;
  return nullptr;
}

// An entry without a pixel source or with an empty size is passed over and the search goes on, so
// a later entry with the same id can still answer.
const BitmapResource* FindBitmapResource(HINSTANCE instance, LPCSTR name) {
  if (name == nullptr || !IS_INTRESOURCE(name)) return nullptr;
  const int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  for (const ModuleResources* resources : ResourcesOf(instance))
    for (const BitmapResource& bitmap : resources->bitmaps)
      if (bitmap.id == id && bitmap.pixel != nullptr && bitmap.width > 0 && bitmap.height > 0) return &bitmap;
  return nullptr;
}

namespace {
bool SameName(LPCSTR wanted, LPCSTR name, int id) {
  if (wanted == nullptr) return false;
  // A numeric request matches only an entry without a name, and a string request only one with a
  // name, whatever the case of its letters.
  if (IS_INTRESOURCE(wanted)) return name == nullptr && id == static_cast<int>(reinterpret_cast<uintptr_t>(wanted));
  return name != nullptr && strcasecmp(wanted, name) == 0;
}
}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  const std::vector<const ModuleResources*> tables = ResourcesOf(module);
  // Goes from the newest registration back, unlike the other look-ups, so a later table overrides
  // an earlier one.
  for (auto table = tables.rbegin(); table != tables.rend(); ++table)
    for (const BinaryResource& resource : (*table)->binaries)
      if (SameName(name, resource.name, resource.id) && SameName(type, resource.type, 0) && resource.data != nullptr)
        return reinterpret_cast<HRSRC>(const_cast<BinaryResource*>(&resource));
  return nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? reinterpret_cast<const BinaryResource*>(resource)->size : 0;
}

// HRSRC and HGLOBAL are both the address of the BinaryResource, which is why LockResource can read
// the data from it and FreeResource has nothing to release.
HGLOBAL LoadResource(HMODULE, HRSRC resource) { return reinterpret_cast<HGLOBAL>(resource); }

LPVOID LockResource(HGLOBAL loaded) {
  return loaded ? const_cast<void*>(reinterpret_cast<const BinaryResource*>(loaded)->data) : nullptr;
}

BOOL FreeResource(HGLOBAL) { return TRUE; }
