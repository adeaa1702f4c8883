#pragma once
// Headless stand-in for the part of the Windows API the plug-ins use. Types keep their
// Windows names and widths (ULONG and DWORD are 32-bit) so product code reads as it would
// on the real platform.
#include <cstdint>

using BOOL = int;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using ULONG = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using ATOM = WORD;
using LPVOID = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LPCSTR = const char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define WINAPI
#define APIENTRY
#define CALLBACK

// Marks an undecorated export of a plug-in or connector file.
#define DLLEXPORT extern "C" __attribute__((visibility("default")))

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
struct HWND__;
using HWND = HWND__*;
struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using FARPROC = void (*)();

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

// Window classes: a process-wide registry keyed by (instance, class name). Registering a
// name twice for the same instance fails and answers 0, as does a class without name or
// procedure.
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);

void GetSystemInfo(SYSTEM_INFO* info);
DWORD GetLastError();

#include "win/message_box.h"
