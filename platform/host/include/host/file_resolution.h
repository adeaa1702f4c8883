#pragma once
// The host's file-resolution service: turns a file name stored in a scene into the full path
// of a file that exists.
//
// Decisions of this host: a name is tried as given (absolute, or relative to the current
// folder), then relative to each search folder in the order they were added (the host program
// adds the folder of the scene it reads); the first regular file found wins. A name that is
// found nowhere, or is empty, resolves to the empty string. The asset type is not used to
// choose folders.
#include <string>
#include <vector>

#include "host/mstr.h"
#include "host/path.h"

// Asset types of GetFullFilePath.
constexpr int kOtherAsset = 0;
constexpr int kBitmapAsset = 1;
constexpr int kProxyMeshAsset = 7;

class IFileResolutionManager {
 public:
  static IFileResolutionManager* GetInstance();

  MSTR GetFullFilePath(const MCHAR* file, int assetType);
  // Resolves the path in place: true with the path made the full path of the file found;
  // false with the path left as it was. This host keeps no cache of resolutions, so
  // `refresh` changes nothing.
  bool GetFullFilePath(MaxSDK::Util::Path& path, int assetType, bool refresh = false);
  // The first path the name names, tried in the same order, whatever is there (a folder, a
  // FIFO, a device); empty when nothing is. For telling why a name did not resolve.
  MSTR GetExistingPath(const MCHAR* file) const;

  // Host side: the search itself (what both path services do), the folders, and how many
  // resolutions were asked of this service.
  MSTR FindFile(const MCHAR* file) const;
  void AddSearchFolder(const std::string& folder);
  void ClearSearchFolders() { searchFolders.clear(); }
  int Resolutions() const { return resolutions; }

 private:
  std::vector<std::string> searchFolders;
  int resolutions = 0;
};
