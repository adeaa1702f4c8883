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

// Writes bytes as the whole content of a file, creating it or replacing the content of a
// regular file. False with the reason when the path names anything but a regular file or the
// file cannot be written.
bool WriteRegularFile(const std::string& path, const void* bytes, size_t size, std::string& reason);
// The same file opened empty for writers that stream; null with the reason. The caller closes
// it, and fclose reports what could not be written.
std::FILE* OpenRegularFileForWriting(const std::string& path, std::string& reason);
