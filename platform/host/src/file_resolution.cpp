/*
 * Turns a file name into a path that exists on disk, trying the name as it stands first and then,
 * for a relative name, the search folders in the order they were added. An empty result means
 * nothing was found. The folder list and the lookup counter are shared through GetInstance.
 */
#include "host/file_resolution.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
bool IsFile(const fs::path& path) {
  // The error_code overload returns false instead of throwing when the path cannot be examined.
  std::error_code error;
  return fs::is_regular_file(path, error);
}
}  // namespace

IFileResolutionManager* IFileResolutionManager::GetInstance() {
  static IFileResolutionManager manager;
  return &manager;
}

MSTR IFileResolutionManager::GetFullFilePath(const MCHAR* file, int /*assetType*/) {
  ++resolutions;
  return FindFile(file);
}

MSTR IFileResolutionManager::FindFile(const MCHAR* file) const {
  if (file == nullptr || *file == 0) return MSTR();
  const fs::path name(Utf8String(file));
  std::error_code error;
  if (IsFile(name)) return HostString(fs::absolute(name, error).lexically_normal().string());
  if (name.is_relative())
    for (const std::string& folder : searchFolders)
      if (IsFile(fs::path(folder) / name)) return HostString((fs::path(folder) / name).lexically_normal().string());
  return MSTR();
}

// path is changed only on success, so after a failed lookup the caller still has its original
// name.
bool IFileResolutionManager::GetFullFilePath(MaxSDK::Util::Path& path, int assetType, bool /*refresh*/) {
  MSTR full = GetFullFilePath(path.GetString().c_str(), assetType);
  if (full.empty()) return false;
  path.SetPath(full);
  return true;
}

// Accepts folders as well as files, and symlink_status does not follow a link, so a dangling link
// counts too. A name found as it stands is not made absolute.
MSTR IFileResolutionManager::GetExistingPath(const MCHAR* file) const {
  if (file == nullptr || *file == 0) return MSTR();
  const fs::path name(Utf8String(file));
  std::error_code error;
  if (fs::exists(fs::symlink_status(name, error))) return HostString(name.string());
  if (name.is_relative())
    for (const std::string& folder : searchFolders)
      if (fs::exists(fs::symlink_status(fs::path(folder) / name, error)))
        return HostString((fs::path(folder) / name).lexically_normal().string());
  return MSTR();
}

void IFileResolutionManager::AddSearchFolder(const std::string& folder) {
  for (const std::string& known : searchFolders)
    if (known == folder) return;
  searchFolders.push_back(folder);
}
