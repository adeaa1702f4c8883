// The files the host reads and writes: only regular files, only up to a size, and every fault
// a reason instead of a block, a crash or a read without end.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/host_files.h"
#include "host/printable_text.h"
#include "support/fresh_host.h"

namespace {

class HostFiles : public FreshHost {
 protected:
  std::string Path(const char* name) const { return (root / name).string(); }
  // ten.txt (ten digits), a folder, a FIFO and a sparse file of 1 TiB.
  void MakeFilesOfEveryKind() {
  std::ofstream(Path("ten.txt")) << "0123456789";
  std::filesystem::create_directory(Path("folder"));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::ofstream(Path("sparse")).close();
  ASSERT_EQ(truncate(Path("sparse").c_str(), off_t(1) << 40), 0);
  }
};

TEST_F(HostFiles, OnlyRegularFilesUpToTheLimitAreRead) {
  MakeFilesOfEveryKind();
  const struct {
    std::string path;
    uint64_t maxBytes;
    const char* reason;  // null: read
  } cases[] = {
      {Path("ten.txt"), 10, nullptr},
      {Path("ten.txt"), 9, "a file of 10 bytes is larger than the 9 bytes this host reads"},
      {Path("missing"), 10, "cannot open the file: No such file or directory"},
      {Path("folder"), 10, "not a regular file"},
      {Path("fifo"), 10, "not a regular file"},
      {"/dev/zero", 10, "not a regular file"},
      {Path("sparse"), 1 << 20, "a file of 1099511627776 bytes is larger than the 1048576 bytes"},
      // Files of /proc say they are empty: the limit holds while reading.
      {"/proc/self/maps", 10, "is larger than the 10 bytes this host reads"},
      {"/proc/self/mem", 1 << 20, "cannot read the file: Input/output error"},
  };
  for (const auto& c : cases) {
    std::string bytes = "old", reason;
    EXPECT_EQ(ReadRegularFile(c.path, c.maxBytes, bytes, reason), c.reason == nullptr) << c.path;
    if (c.reason) {
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
      EXPECT_TRUE(bytes.empty()) << c.path;
    } else {
      EXPECT_EQ(bytes, "0123456789");
    }
  }
}

TEST_F(HostFiles, TheStartOfAFileIsReadWithoutTheRest) {
  MakeFilesOfEveryKind();
  const struct {
    std::string path;
    size_t count;
    std::string start;  // what is read
    const char* reason;  // null: read
  } cases[] = {
      {Path("ten.txt"), 4, "0123", nullptr},
      {Path("ten.txt"), 20, "0123456789", nullptr},
      {Path("sparse"), 3, std::string(3, '\0'), nullptr},  // whatever its size
      {Path("missing"), 4, "", "cannot open the file: No such file or directory"},
      {Path("folder"), 4, "", "not a regular file"},
      {Path("fifo"), 4, "", "not a regular file"},
      {"/dev/zero", 4, "", "not a regular file"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = {1, 2, 3};
    std::string reason;
    EXPECT_EQ(ReadRegularFileStart(c.path, c.count, bytes, reason), c.reason == nullptr) << c.path;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.start) << c.path;
    if (c.reason) {
      EXPECT_EQ(reason, c.reason) << c.path;
    }
  }
}

TEST_F(HostFiles, WritingReplacesARegularFileAndLeavesAnythingElseAlone) {
  std::string reason;
  std::ofstream(Path("old.txt")) << "a longer old content";
  ASSERT_TRUE(WriteRegularFile(Path("old.txt"), "new", 3, reason)) << reason;
  ASSERT_TRUE(WriteRegularFile(Path("made.txt"), "made", 4, reason)) << reason;
  std::ifstream old(Path("old.txt")), made(Path("made.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "new");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "made");

  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("folder"));
  for (const std::string& path : {Path("fifo"), Path("folder"), std::string("/dev/null")}) {
    EXPECT_FALSE(WriteRegularFile(path, "x", 1, reason)) << path;
    EXPECT_EQ(reason, "not a regular file") << path;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
  EXPECT_FALSE(WriteRegularFile(Path("no/such/folder.txt"), "x", 1, reason));
  EXPECT_EQ(reason, "cannot open the file: No such file or directory");
}

// Writes that run out of room (a file size limit stands in for a full disk) leave the file as
// it was and no new file beside it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }

 private:
  void (*oldHandler)(int);
  rlimit old{};
};

std::string Content(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(HostFiles, AWriteThatFailsLeavesTheFileAsItWas) {
  std::ofstream(Path("scene.vrs")) << "the saved scene";
  ASSERT_EQ(chmod(Path("scene.vrs").c_str(), 0640), 0);
  const std::string large(1 << 20, 'x');
  std::string reason;
  {
    FileSizeLimit limit(4096);
    EXPECT_FALSE(WriteRegularFile(Path("scene.vrs"), large.data(), large.size(), reason));
    EXPECT_NE(reason.find("File too large"), std::string::npos) << reason;
    FileReplacement streamed;
    ASSERT_TRUE(streamed.Open(Path("scene.vrs"), reason)) << reason;
    for (int i = 0; i < 16; ++i) std::fputs(large.c_str(), streamed.Stream());
    EXPECT_FALSE(streamed.Commit(reason));
    EXPECT_NE(reason.find("cannot write the file"), std::string::npos) << reason;
  }
  EXPECT_EQ(Content(Path("scene.vrs")), "the saved scene");
  // A replacement never committed is dropped too.
  {
    FileReplacement dropped;
    ASSERT_TRUE(dropped.Open(Path("scene.vrs"), reason)) << reason;
    std::fputs("never committed", dropped.Stream());
  }
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);

  // A whole write replaces the content and keeps the permissions; through a link, the file the
  // link names is replaced and the link stays.
  std::filesystem::create_symlink(Path("scene.vrs"), Path("link.vrs"));
  ASSERT_TRUE(WriteRegularFile(Path("link.vrs"), "new", 3, reason)) << reason;
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.vrs")));
  EXPECT_EQ(Content(Path("scene.vrs")), "new");
  struct stat status;
  ASSERT_EQ(stat(Path("scene.vrs").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Every name and path the file system takes can be written, though the new file beside it
// carries a longer name until it takes the file's place.
TEST_F(HostFiles, NamesAndPathsAtTheFileSystemsLimitsAreWritten) {
  std::string accented;
  while (accented.size() < 254) accented += "\xc3\xa9";  // é
  // Folders down to 3900 bytes, and a file's name that makes a path of 4095 bytes, the longest
  // the system takes.
  std::string deep = root.string();
  while (deep.size() < 3900) deep += "/" + std::string(std::min<size_t>(250, 3900 - deep.size() + 1), 'd');
  ASSERT_TRUE(std::filesystem::create_directories(deep));
  const std::string deepFile = deep + "/" + std::string(4095 - deep.size() - 1, 'f');
  ASSERT_EQ(deepFile.size(), 4095u);
  const std::string paths[] = {Path(std::string(254, 'a').c_str()), Path(std::string(255, 'b').c_str()),
                               Path((accented + "x").c_str()), deepFile};
  for (const std::string& path : paths) {
    for (const char* content : {"made", "replaced"}) {
      std::string reason;
      EXPECT_TRUE(WriteRegularFile(path, content, std::strlen(content), reason)) << path.size() << ": " << reason;
      EXPECT_EQ(Content(path), content) << path.size();
    }
  }
  // Nothing is left beside them.
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, std::size(paths));
}

// A file in a folder where anyone may make files, but that only its owner may write: another
// user's write is refused and leaves it as it was, though a rename would have replaced it.
TEST_F(HostFiles, AFileTheUserMayNotWriteIsLeftAsItWas) {
  const std::string folder = Path("shared"), file = Path("shared/picture.png");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  std::ofstream(file) << "the owner's picture";
  // Root may write any file: the write then runs as another user. Anyone else writes a file
  // of their own that they made read-only.
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(file.c_str(), root ? 0644 : 0444), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
    std::string reason;
    const bool written = WriteRegularFile(file, "x", 1, reason);
    _exit(written ? 1 : reason == "cannot write the file: Permission denied" ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: refused for another reason, 3: no other user";
  EXPECT_EQ(Content(file), "the owner's picture");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);
}

TEST(PrintableText, ControlCharactersShowAsEscapes) {
  const struct {
    std::string text, printed;
  } cases[] = {
      {"Rock_01 é", "Rock_01 é"},
      {"two\nlines\r\tend", "two\\nlines\\r\\tend"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\x1b[2Jcleared\x7f", "\\x1b[2Jcleared\\x7f"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.printed);
}

}  // namespace
