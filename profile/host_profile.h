#pragma once
// What differs between the builds for the host versions. A build is for one host version
// (HOST_SDK_VERSION, given by the host SDK it is built against); the plug-in and the
// connectors ask here instead of testing the version themselves.
//
//   host          strings  file names compared      numbers  paths resolved by  DLL directory
//   2009          8-bit    plain 8-bit (_stricmp)   atoi     path configuration table, directly
//   2010, 2011    8-bit    plain 8-bit (_stricmp)   atoi     file resolution    table, directly
//   2012          8-bit    multibyte (_mbsicmp)     atoi     file resolution    Count, []
//   2013, 2014    wide     wide (_wcsicmp)          _wtoi    file resolution    Count, []
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cwchar>

#include "host/dll_dir.h"
#include "host/file_resolution.h"
#include "host/path_config.h"
#include "host/strings.h"
#include "win/crt_strings.h"

namespace host_profile {

inline constexpr int kHostVersion = HOST_SDK_VERSION;

// Host strings are wide (MCHAR is wchar_t) from 2013 on.
inline constexpr bool kWideStrings = HOST_WIDE_STRINGS != 0;

// The plug-in version word every plug-in's LibVersion answers.
inline constexpr unsigned long kPluginVersionWord = kHostVersion <= 2009   ? 0x2AF81900
                                                    : kHostVersion == 2010 ? 0x2EE02100
                                                    : kHostVersion == 2011 ? 0x32C82300
                                                    : kHostVersion == 2012 ? 0x36B02600
                                                                           : 0x3A982800;

// Case-insensitive comparison of file names, in the host's characters.
inline bool SameFileName(const MCHAR* a, const MCHAR* b) {
#if HOST_WIDE_STRINGS
  return _wcsicmp(a, b) == 0;
#elif HOST_SDK_VERSION >= 2012
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
#else
  return _stricmp(a, b) == 0;
#endif
}

// Whether a host string contains another: the multibyte-aware search of the 8-bit builds, a
// wide-character one in the wide builds.
inline bool ContainsText(const MCHAR* text, const MCHAR* part) {
#if HOST_WIDE_STRINGS
  return std::wcsstr(text, part) != nullptr;
#else
  return _mbsstr(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(part)) != nullptr;
#endif
}

// The number a host string starts with, as the C run-time reads it: a number beyond int's range
// reads as the nearest end of it (the host's atoi; this platform's leaves the result undefined).
inline int ParseInt(const MCHAR* text) {
#if HOST_WIDE_STRINGS
  return _wtoi(text);
#else
  return static_cast<int>(std::clamp<long long>(std::strtoll(text, nullptr, 10), INT_MIN, INT_MAX));
#endif
}

// The DLL directory: the builds up to 2011 read its table directly, later ones go through
// Count and operator[].
inline constexpr bool kReadsDllTableDirectly = kHostVersion <= 2011;
inline int DllCount(const DllDir& dir) {
  if constexpr (kReadsDllTableDirectly) return static_cast<int>(dir.dllTable.size());
  return dir.Count();
}
inline const DllDesc& DllEntry(const DllDir& dir, int i) {
  if constexpr (kReadsDllTableDirectly) return *dir.dllTable[static_cast<size_t>(i)];
  return dir[i];
}

// Resolves a scene's file name to a full path in place: through the path-configuration service
// in the 2009 builds, through the file-resolution service later. Answers whether a file was
// found; the path is left as it was when not.
inline constexpr bool kResolvesThroughPathConfig = kHostVersion <= 2009;
inline bool ResolveFilePath(MaxSDK::Util::Path& path, int assetType) {
  if constexpr (kResolvesThroughPathConfig) return IPathConfigMgr::GetPathConfigMgr()->GetFullFilePath(path, false);
  return IFileResolutionManager::GetInstance()->GetFullFilePath(path, assetType, false);
}

// The mental ray instance record of the renderer each host carries holds the instance colour
// data at this byte offset.
inline constexpr std::size_t kInstanceColourDataOffset = kHostVersion >= 2013 ? 300 : 292;

// The V-Ray connector: the builds before 2014 create the mesh-file object before the path is
// known and pass the path in a fixed buffer of 256 bytes; only the 2014 build opens Alembic
// files (by the extension "abc").
inline constexpr bool kCreatesMeshFileBeforePath = kHostVersion < 2014;
inline constexpr std::size_t kMeshFilePathBytes = 256;
inline constexpr bool kOpensAlembicFiles = kHostVersion >= 2014;

// The mental ray connector's string buffer: 256 bytes in the 8-bit builds, 512 wide characters
// in the wide ones. The mental ray shader library converts the proxy path of the wide builds
// into 256 bytes.
inline constexpr std::size_t kConnectorStringChars = kWideStrings ? 512 : 256;
inline constexpr std::size_t kShaderPathBytes = 256;

}  // namespace host_profile
