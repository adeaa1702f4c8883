#pragma once
// The files the host reads and writes: scene descriptions, scene files, meshes and their
// material libraries, images. Only regular files are opened, so a FIFO, a device or a folder
// named in a scene never blocks or feeds the host without end, and a file larger than its
// reader accepts is refused before it is read. The messages give the reason only; callers
// name the file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// The largest file of each kind the host reads (decided once, here).
constexpr uint64_t kMaxSceneDescriptionBytes = uint64_t(64) << 20;  // JSON scenes
constexpr uint64_t kMaxSceneFileBytes = uint64_t(1) << 30;
constexpr uint64_t kMaxObjFileBytes = uint64_t(512) << 20;
constexpr uint64_t kMaxMaterialLibraryBytes = uint64_t(16) << 20;
constexpr uint64_t kMaxImageFileBytes = uint64_t(256) << 20;

// Reads the whole of a regular file of at most maxBytes. False with the reason when the file
// cannot be opened, is not a regular file, is larger, cannot be read (an I/O error) or does
// not fit in memory; bytes is then empty.
bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes, std::string& reason);
bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& reason);
// Reads the first `count` bytes of a regular file (all of it when it is shorter), with the
// refusals of ReadRegularFile: for telling what a file is before reading it whole.
bool ReadRegularFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes, std::string& reason);

// A file written whole or not at all: the bytes go to a new file beside it, which takes the
// file's place only when Commit finds every byte written. Until then, and after any failure
// (a full disk, an I/O error), the file keeps what it held; the new file goes with the writer.
// A path naming anything but a regular file (a FIFO, a device, a folder) is refused, and so is
// a file the user may not write (though the folder would let the new file take its place); a
// symbolic link to a regular file has its target replaced.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // False with the reason when the path cannot be written.
  bool Open(const std::string& path, std::string& reason);
  // The stream to write to while open; null before Open and after Commit.
  std::FILE* Stream() const { return stream; }
  // Puts the written file in the file's place; false with the reason when any byte could not
  // be written (the file is then left as it was).
  bool Commit(std::string& reason);

 private:
  void Abandon();

  std::string target, temporary;
  std::FILE* stream = nullptr;
};

// Writes bytes as the whole content of a file through a FileReplacement.
bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string& reason);
