#pragma once
// The registry: an in-memory hive of keys under HKEY_LOCAL_MACHINE, each in the 32-bit or the
// 64-bit view, read from a small text file (win_testing::LoadRegistryHive). Reading only.
//
// Decisions of this stand-in:
// - Key paths compare without letter case; a path is the names joined by backslashes.
// - KEY_WOW64_64KEY opens a key of the 64-bit view, KEY_WOW64_32KEY one of the 32-bit view;
//   without either a key opens in the 32-bit view, the view of the 32-bit programs that use it.
// - A value keeps its type and its bytes as the hive gives them; a string ("sz:") is kept with
//   its terminating zero, raw bytes ("hex(T):") exactly as written, terminated or not.
// - A value that does not fit the caller's buffer answers ERROR_MORE_DATA with the size it
//   needs and leaves the buffer as it was.
#include "win/win_types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr LSTATUS ERROR_SUCCESS = 0;
constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
constexpr LSTATUS ERROR_MORE_DATA = 234;

// Opens a key below HKEY_LOCAL_MACHINE or below a key opened before; ERROR_FILE_NOT_FOUND when
// the view holds no such key.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// The value's type and bytes. With no buffer only the type and the size it needs.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LSTATUS RegCloseKey(HKEY key);
