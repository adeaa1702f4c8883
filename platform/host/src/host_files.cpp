#include "host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr size_t kReadBlock = size_t(1) << 20;

// Closes the descriptor when it goes.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Get() const { return fd; }

 private:
  int fd;
};

std::string SystemReason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

std::string TooLarge(uint64_t size, uint64_t maxBytes) {
  return "a file of " + std::to_string(size) + " bytes is larger than the " + std::to_string(maxBytes) +
         " bytes this host reads";
}

// A path that exists as anything but a regular file (the message then says so before any
// open could block on it).
bool IsSpecialFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// Opens without blocking (a FIFO would wait for a writer) and checks, on the open file itself,
// that it is a regular file; its size in size.
int OpenRegularFile(const std::string& path, int flags, uint64_t& size, std::string& reason) {
  if (IsSpecialFile(path)) {
    reason = "not a regular file";
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    reason = SystemReason("cannot open the file");
    return -1;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return -1;
  }
  size = static_cast<uint64_t>(status.st_size);
  return fd;
}

// Reads until the end of the file; files of /proc report a size of 0 and may run on, so the
// limit is kept while reading too.
template <class Bytes>
bool ReadAll(int fd, uint64_t size, uint64_t maxBytes, Bytes& bytes, std::string& reason) {
  bytes.clear();
  bytes.reserve(static_cast<size_t>(size));
  // Room for the reported size and one byte more, so the read that finds the end needs no
  // further block.
  const size_t expected = static_cast<size_t>(size) + 1;
  size_t filled = 0;
  while (true) {
    if (bytes.size() == filled) bytes.resize(filled + (expected > filled ? expected - filled : kReadBlock));
    const ssize_t got = ::read(fd, &bytes[filled], bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = SystemReason("cannot read the file");
      return false;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
    if (filled > maxBytes) {
      reason = TooLarge(filled, maxBytes);
      return false;
    }
  }
  bytes.resize(filled);
  return true;
}

template <class Bytes>
bool ReadFile(const std::string& path, uint64_t maxBytes, Bytes& bytes, std::string& reason) {
  bytes.clear();
  uint64_t size = 0;
  FileDescriptor file(OpenRegularFile(path, O_RDONLY, size, reason));
  if (file.Get() < 0) return false;
  if (size > maxBytes) {
    reason = TooLarge(size, maxBytes);
    return false;
  }
  bool done = false;
  try {
    done = ReadAll(file.Get(), size, maxBytes, bytes, reason);
  } catch (const std::bad_alloc&) {
    reason = "out of memory";
  }
  if (!done) Bytes().swap(bytes);
  return done;
}

// The name of the new file beside a target: the target's name with the suffix, its name cut
// short (at a whole UTF-8 character) where the suffix would make a name or path longer than
// the file system takes, since the target's own name and path fit.
std::string TemporaryName(const std::string& target, const std::string& suffix) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = target.substr(folder.size());
  long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const size_t room = std::min(static_cast<size_t>(nameMax), PATH_MAX - 1 - std::min<size_t>(folder.size(), PATH_MAX - 1));
  if (name.size() + suffix.size() <= room) return target + suffix;
  // No room for the suffix whole (a path at the length limit with a short name): its end, the
  // counter, still differs from one attempt to the next.
  if (suffix.size() >= room) return folder + suffix.substr(suffix.size() - room);
  size_t keep = room - suffix.size();
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return folder + name.substr(0, keep) + suffix;
}

}  // namespace

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& reason) {
  return ReadFile(path, maxBytes, bytes, reason);
}

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& reason) {
  return ReadFile(path, maxBytes, bytes, reason);
}

bool ReadRegularFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes, std::string& reason) {
  bytes.clear();
  uint64_t size = 0;
  FileDescriptor file(OpenRegularFile(path, O_RDONLY, size, reason));
  if (file.Get() < 0) return false;
  bytes.resize(count);
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::read(file.Get(), &bytes[filled], count - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = SystemReason("cannot read the file");
      bytes.clear();
      return false;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  bytes.resize(filled);
  return true;
}

FileReplacement::~FileReplacement() { Abandon(); }

void FileReplacement::Abandon() {
  if (stream) std::fclose(stream);
  stream = nullptr;
  if (!temporary.empty()) ::unlink(temporary.c_str());
  temporary.clear();
}

bool FileReplacement::Open(const std::string& path, std::string& reason) {
  Abandon();
  if (IsSpecialFile(path)) {
    reason = "not a regular file";
    return false;
  }
  // Through a link, the file it names is replaced, not the link.
  char* resolved = ::realpath(path.c_str(), nullptr);
  target = resolved ? resolved : path;
  std::free(resolved);
  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // The new file takes the old one's place by a rename, which asks only for the folder's
  // permission: a file the user may not write is refused here, as writing into it would be.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    reason = SystemReason("cannot write the file");
    return false;
  }
  // A name of its own beside the file: O_EXCL never opens a file another writer made.
  static std::atomic<unsigned> serial{0};
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = TemporaryName(target, ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = SystemReason("cannot open the file");
    temporary.clear();
    return false;
  }
  // The new file keeps the permissions of the one it replaces.
  if ((exists && ::fchmod(fd, existing.st_mode & 07777) != 0) || !(stream = ::fdopen(fd, "w"))) {
    reason = SystemReason("cannot write the file");
    ::close(fd);
    Abandon();
    return false;
  }
  return true;
}

bool FileReplacement::Commit(std::string& reason) {
  if (!stream) {
    reason = "no file is open";
    return false;
  }
  // The bytes on the disk before the name moves, so the file is whole even after a crash.
  int error = 0;
  if (std::fflush(stream) != 0 || std::ferror(stream) || ::fsync(::fileno(stream)) != 0) error = errno ? errno : EIO;
  if (std::fclose(stream) != 0 && error == 0) error = errno;
  stream = nullptr;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error == 0) {
    temporary.clear();
    return true;
  }
  errno = error;
  reason = SystemReason("cannot write the file");
  Abandon();
  return false;
}

bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string& reason) {
  FileReplacement file;
  if (!file.Open(path, reason)) return false;
  if (std::fwrite(bytes, 1, size, file.Stream()) == size) return file.Commit(reason);
  reason = SystemReason("cannot write the file");
  return false;
}
