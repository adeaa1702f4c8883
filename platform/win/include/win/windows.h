#pragma once
// Headless stand-in for the part of the Windows API the plug-ins use.
#include "win/win_types.h"

// DLL entry reasons.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// The entry point a module may export; LoadLibrary calls it on attach, FreeLibrary on detach.
using DllEntryProc = BOOL (*)(HINSTANCE, ULONG, LPVOID);

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};

struct SYSTEM_INFO {
  DWORD dwNumberOfProcessors = 0;
  DWORD dwPageSize = 0;
};

// Modules. A module handle stands for one loaded shared object.
HMODULE LoadLibrary(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);
BOOL DisableThreadLibraryCalls(HMODULE module);
// A null name: the program's own module, which is the null handle here (resources.h).
HMODULE GetModuleHandle(LPCSTR moduleName);
#define GetModuleHandleA GetModuleHandle

// Window classes: a process-wide registry keyed by (instance, class name). Registering a
// name twice for the same instance fails and answers 0, as does a class without name or
// procedure. A window made with an instance that has no class of the name gets the class of
// that name registered with a null instance, which plays the system's global classes.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);

void GetSystemInfo(SYSTEM_INFO* info);
DWORD GetLastError();

// Virtual memory. GetCurrentProcess answers the pseudo handle of the calling process.
// PrefetchVirtualMemory makes every page of each range present in one call, as if it were
// written, and leaves the contents as they are; it takes only the current process. FALSE for
// any other process, no ranges, or where the system cannot bring the pages in (they then come
// at their first use, as always).
struct WIN32_MEMORY_RANGE_ENTRY {
  PVOID VirtualAddress;
  SIZE_T NumberOfBytes;
};
HANDLE GetCurrentProcess();
BOOL PrefetchVirtualMemory(HANDLE process, ULONG_PTR numberOfEntries, WIN32_MEMORY_RANGE_ENTRY* virtualAddresses,
                           ULONG flags);

// VirtualAlloc reserves and commits zeroed pages of their own for `size` bytes in one call
// (MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE, at an address of the system's choosing); null when
// memory runs out or for any other request. With MEM_LARGE_PAGES the size must be a multiple of
// GetLargePageMinimum(), and the commit starts on a large-page boundary in the system's large
// pages (the kernel's transparent huge pages, granted to every process here), so that a fresh
// one fills with a fault per large page rather than one per page. VirtualFree takes back a whole
// allocation (MEM_RELEASE, size 0, its base address); FALSE for anything else.
constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_RESERVE = 0x2000;
constexpr DWORD MEM_RELEASE = 0x8000;
constexpr DWORD MEM_LARGE_PAGES = 0x20000000;
constexpr DWORD PAGE_READWRITE = 0x04;
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);
SIZE_T GetLargePageMinimum();

#include "win/code_pages.h"
#include "win/winuser.h"
#include "win/wingdi.h"
#include "win/controls.h"
#include "win/commctrl.h"
#include "win/resources.h"
#include "win/message_box.h"
#include "win/winreg.h"
#include "win/shlobj.h"
#include "win/file_writing.h"
#include "win/wide_text.h"
