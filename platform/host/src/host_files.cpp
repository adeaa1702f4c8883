#include "host/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& reason) {
  return ReadFile(path, maxBytes, bytes, reason);
}

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& reason) {
  return ReadFile(path, maxBytes, bytes, reason);
}

std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& reason) {
  uint64_t oldSize = 0;
  // Not truncated on open: a FIFO or device found there is left as it is.
  const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT, oldSize, reason);
  if (fd < 0) return nullptr;
  std::FILE* file = nullptr;
  if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0 || !(file = ::fdopen(fd, "w"))) {
    reason = SystemReason("cannot write the file");
    ::close(fd);
  }
  return file;
}

bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string& reason) {
  std::FILE* file = OpenRegularFileForWriting(path, reason);
  if (!file) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  if (std::fclose(file) == 0 && written) return true;
  reason = SystemReason("cannot write the file");
  return false;
}
