#pragma once
// The host's path-configuration service, through which plug-ins for the 2009 host resolve the
// file names a scene stores. It finds files as the file-resolution service does (the same
// search folders, in the same order).
#include "host/path.h"

class IPathConfigMgr {
 public:
  static IPathConfigMgr* GetPathConfigMgr();

  // Resolves the path in place: true with the path made the full path of the file found;
  // false with the path left as it was. `refresh` changes nothing: nothing is cached.
  bool GetFullFilePath(MaxSDK::Util::Path& path, bool refresh);

  // Host side: how many resolutions were asked of this service.
  int Resolutions() const { return resolutions; }

 private:
  int resolutions = 0;
};
