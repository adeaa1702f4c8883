/*
 * Hands out decoded PNG images, shared between callers that name the same unchanged file.
 * LoadSharedImage looks up the file's identity and, on a miss, adds up the live images and decodes
 * within what is left of the allowance. The store holds weak pointers, so an image lives only as
 * long as a caller keeps it. Neither the store nor the allowance locks itself: both are used with
 * StoreLock held.
 */
#include "shared_images.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <tuple>

#include "host/host_testing.h"

namespace {

// A file as it is now: a file written again under the same name is another image.
using FileIdentity = std::tuple<dev_t, ino_t, off_t, int64_t>;

struct HeldImage {
  std::weak_ptr<const PngImage> image;
  uint64_t bytes = 0;
};

std::mutex& StoreLock() {
  static std::mutex lock;
  return lock;
}

std::map<FileIdentity, HeldImage>& Store() {
  static std::map<FileIdentity, HeldImage> store;
  return store;
}

uint64_t& HeldBytesAllowed() {
  static uint64_t allowed = kMaxHeldImageBytes;
  return allowed;
}

// The bytes of the images some map still holds; those no map holds are forgotten.
uint64_t HeldBytes() {
  uint64_t held = 0;
  for (auto entry = Store().begin(); entry != Store().end();) {
    if (entry->second.image.expired()) {
      entry = Store().erase(entry);
    } else {
      held += entry->second.bytes;
      ++entry;
    }
  }
  return held;
}

}  // namespace

std::shared_ptr<const PngImage> LoadSharedImage(const std::string& path, std::string& error) {
  std::lock_guard<std::mutex> guard(StoreLock());
  struct stat status;
  // A path without a regular file behind it still goes to ReadPngFile, but is neither looked up
  // nor recorded.
  const bool known = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  const FileIdentity identity =
      known ? FileIdentity(status.st_dev, status.st_ino, status.st_size,
                           int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec)
            : FileIdentity();
  if (known) {
    const auto found = Store().find(identity);
    if (found != Store().end())
      if (std::shared_ptr<const PngImage> image = found->second.image.lock()) return image;
  }
  const uint64_t held = HeldBytes();
  // The comparison keeps the unsigned subtraction from wrapping once the allowance has been
  // lowered: 300 bytes held with 200 allowed leaves 0.
  const uint64_t left = held < HeldBytesAllowed() ? HeldBytesAllowed() - held : 0;
  auto image = std::make_shared<PngImage>();
  if (!ReadPngFile(path, *image, error, left)) return nullptr;
  if (known) Store()[identity] = {image, image->rgba.size()};
  return image;
}

void host_testing::SetHeldImageBytes(uint64_t bytes) {
  std::lock_guard<std::mutex> guard(StoreLock());
  HeldBytesAllowed() = bytes;
}
