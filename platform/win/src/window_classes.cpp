// The process-wide window-class registry.
#include <mutex>
#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {
// Holds one registration: a copy of the caller's WNDCLASS with its name pointer cleared, and the
// name itself as a string.
struct RegisteredClass {
  WNDCLASS windowClass;
  std::string name;
  ATOM atom;
};

std::mutex classesMutex;
std::vector<RegisteredClass> classes;
ATOM nextAtom = 0xC000;  // the range Windows uses for registered class atoms

// The caller must hold classesMutex. The result points into the vector, so it must not be kept
// across a registration or an unregistration.
RegisteredClass* Find(HINSTANCE instance, LPCSTR name) {
  for (auto& entry : classes)
    if (entry.windowClass.hInstance == instance && entry.name == name) return &entry;
  return nullptr;
}
}  // namespace

// Returns 0 for an unusable description or for a name the same instance has already registered;
// two instances may each register the same name.
ATOM RegisterClass(const WNDCLASS* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
      *windowClass->lpszClassName == '\0' || windowClass->lpfnWndProc == nullptr)
    return 0;
  std::lock_guard lock(classesMutex);
  if (Find(windowClass->hInstance, windowClass->lpszClassName) != nullptr) return 0;
  // The first class gets atom 0xC000 and the next 0xC001; unregistering a class does not give its
  // number back.
  RegisteredClass entry{*windowClass, windowClass->lpszClassName, nextAtom++};
  entry.windowClass.lpszClassName = nullptr;  // the registry owns the name
  classes.push_back(entry);
  return classes.back().atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  if (className == nullptr) return FALSE;
  std::lock_guard lock(classesMutex);
  // Walks the vector itself instead of using Find, because erase needs an iterator.
  for (auto it = classes.begin(); it != classes.end(); ++it)
    if (it->windowClass.hInstance == instance && it->name == className) {
      classes.erase(it);
      return TRUE;
    }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass) {
  if (className == nullptr || windowClass == nullptr) return FALSE;
  std::lock_guard lock(classesMutex);
  RegisteredClass* entry = Find(instance, className);
  if (entry == nullptr) return FALSE;
  *windowClass = entry->windowClass;
  // The stored pointer is null, so the copy handed out is pointed at the registry's own string.
  windowClass->lpszClassName = entry->name.c_str();
  return TRUE;
}

int win_testing::RegisteredClassCount() {
  std::lock_guard lock(classesMutex);
  return static_cast<int>(classes.size());
}

const char* win_testing::RegisteredClassName(int index) {
  std::lock_guard lock(classesMutex);
  // Indexes follow registration order, and removing a class moves the later ones down by one.
  if (index < 0 || index >= static_cast<int>(classes.size())) return nullptr;
  return classes[index].name.c_str();
}
