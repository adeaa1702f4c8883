/*
 * Looks a path up through the file resolution manager and rewrites the caller's path only when a
 * file was found.
 */
#include "host/path_config.h"

#include "host/file_resolution.h"

IPathConfigMgr* IPathConfigMgr::GetPathConfigMgr() {
  static IPathConfigMgr manager;
  return &manager;
}

bool IPathConfigMgr::GetFullFilePath(MaxSDK::Util::Path& path, bool) {
  ++resolutions;
  const MSTR full = IFileResolutionManager::GetInstance()->FindFile(path.GetString().c_str());
  if (full.empty()) return false;
  path.SetPath(full);
  return true;
}
