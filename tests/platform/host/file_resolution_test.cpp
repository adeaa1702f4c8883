// The host's file-resolution service: names as given, then in the search folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/file_resolution.h"
#include "host/host_testing.h"

namespace {

namespace fs = std::filesystem;

TEST(FileResolution, FindsNamesAsGivenThenInTheSearchFoldersInOrder) {
  host_testing::ResetHost();
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path base = fs::temp_directory_path() / ("file-resolution-" + std::to_string(::getpid()));
  fs::create_directories(base / "first");
  fs::create_directories(base / "second");
  // The stream is a temporary, so the file is closed at the end of the statement and exists in
  // full before any lookup.
  std::ofstream(base / "second" / "tree.vrmesh") << "x";
  std::ofstream(base / "first" / "rock.vrmesh") << "x";
  // The same name in both folders, so the result for it tells which folder was searched first.
  std::ofstream(base / "second" / "rock.vrmesh") << "x";
  fs::create_directories(base / "second" / "folder.vrmesh");

  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  // With no search folder added yet, a bare name has nowhere to be found.
  EXPECT_EQ(Utf8String(files->GetFullFilePath(_M("tree.vrmesh"), kProxyMeshAsset)), "");
  files->AddSearchFolder((base / "first").string());
  files->AddSearchFolder((base / "second").string());
  files->AddSearchFolder((base / "first").string());  // once is enough
  const struct {
    std::string name;
    std::string found;
  } cases[] = {
      {"tree.vrmesh", (base / "second" / "tree.vrmesh").string()},
      {"rock.vrmesh", (base / "first" / "rock.vrmesh").string()},
      {(base / "second" / "rock.vrmesh").string(), (base / "second" / "rock.vrmesh").string()},
      {"missing.vrmesh", ""},
      {(base / "missing.vrmesh").string(), ""},
      {"folder.vrmesh", ""},  // not a file
      {"", ""},
  };
  // A full path is taken as it stands: rock.vrmesh given with the second folder is found there,
  // although the bare name finds the first folder's copy.
  for (const auto& c : cases) EXPECT_EQ(Utf8String(files->GetFullFilePath(HostString(c.name).c_str(), kProxyMeshAsset)), c.found) << c.name;
  EXPECT_EQ(Utf8String(files->GetFullFilePath(nullptr, kBitmapAsset)), "");

  host_testing::ResetHost();  // forgets the search folders
  // The manager fetched before the reset is used again, so this sees the emptied folder list and
  // not a new object.
  EXPECT_EQ(Utf8String(files->GetFullFilePath(_M("tree.vrmesh"), kProxyMeshAsset)), "");
  fs::remove_all(base);
}

// GetExistingPath answers for anything that exists under the name, while GetFullFilePath answers
// for regular files alone. The same names go through both to show the difference.
TEST(FileResolution, SaysWhatANameNamesWhenItIsNoRegularFile) {
  host_testing::ResetHost();
  const fs::path base = fs::temp_directory_path() / ("file-resolution-existing-" + std::to_string(::getpid()));
  fs::create_directories(base / "scene" / "folder.vrmesh");
  // Opening a pipe for reading normally waits for a writer, so a lookup that opened what it found
  // could hang here. The ASSERT stops the test if the pipe cannot be made, as its cases would then
  // mean nothing.
  ASSERT_EQ(mkfifo((base / "scene" / "pipe.vrmesh").c_str(), 0600), 0);
  std::ofstream(base / "scene" / "rock.vrmesh") << "x";
  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  files->AddSearchFolder((base / "scene").string());
  const struct {
    std::string name;
    std::string existing;
  } cases[] = {
      {"folder.vrmesh", (base / "scene" / "folder.vrmesh").string()},
      {"pipe.vrmesh", (base / "scene" / "pipe.vrmesh").string()},
      {"rock.vrmesh", (base / "scene" / "rock.vrmesh").string()},
      {(base / "scene" / "pipe.vrmesh").string(), (base / "scene" / "pipe.vrmesh").string()},
      {"missing.vrmesh", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8String(files->GetExistingPath(HostString(c.name).c_str())), c.existing) << c.name;
    // The rock is the one regular file in the table; for the other names the second lookup must
    // come back empty even where the first found something.
    if (c.name != "rock.vrmesh") {
      EXPECT_EQ(Utf8String(files->GetFullFilePath(HostString(c.name).c_str(), kProxyMeshAsset)), "") << c.name;
    }
  }
  EXPECT_EQ(Utf8String(files->GetExistingPath(nullptr)), "");
  host_testing::ResetHost();
  fs::remove_all(base);
}

}  // namespace

namespace {

// A path resolved in place: the full path when a file is found (however long), else the path
// as it was.
TEST(FileResolution, ResolvesAPathInPlace) {
  host_testing::ResetHost();
  const fs::path base = fs::temp_directory_path() / ("file-resolution-path-" + std::to_string(::getpid()));
  // Three folder names of 120 characters make a path longer than the classic 260-character limit,
  // while each name stays within what file systems usually allow.
  const fs::path deep = base / std::string(120, 'd') / std::string(120, 'e') / std::string(120, 'f');
  fs::create_directories(deep);
  std::ofstream(deep / "rock.mib") << "x";
  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  files->AddSearchFolder(deep.string());

  MaxSDK::Util::Path found(_M("rock.mib"));
  EXPECT_TRUE(files->GetFullFilePath(found, kProxyMeshAsset, false));
  EXPECT_EQ(Utf8String(found.GetString()), (deep / "rock.mib").string());
  // Guards against a result cut to a fixed-size buffer: the three folder names alone take 360
  // characters.
  EXPECT_GT(found.GetString().size(), 360u);

  MaxSDK::Util::Path missing(_M("missing.mib"));
  EXPECT_FALSE(files->GetFullFilePath(missing, kProxyMeshAsset, false));
  // A failed lookup must leave the caller's path untouched, not emptied.
  EXPECT_EQ(Utf8String(missing.GetString()), "missing.mib");
  host_testing::ResetHost();
  fs::remove_all(base);
}

}  // namespace
