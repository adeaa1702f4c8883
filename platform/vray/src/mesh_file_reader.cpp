// Reading mesh files: the magic is checked, then the whole file is read, parsed and checked.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

#include "host/host_files.h"
#include "mesh_file_format.h"
#include "vray/mesh_file.h"

namespace VUtils {

namespace fmt = mesh_file_format;

namespace {

// Walks the bytes from front to back without owning them, so the vector must outlive the cursor
// and keep its storage. A read that does not fit fails and moves nothing.
class Cursor {
 public:
  explicit Cursor(const std::vector<uint8_t>& bytes) : data(bytes.data()), left(bytes.size()) {}
  bool Read(void* out, size_t size) {
    if (size > left) return false;
    if (size == 0) return true;  // an empty channel has no storage to copy into
    std::memcpy(out, data, size);
    data += size;
    left -= size;
    return true;
  }
  template <class T>
  bool Read(T& value) {
    // The bytes are copied as they stand, so the host must share the file's little-endian order.
    return Read(&value, sizeof(T));
  }
  size_t Left() const { return left; }

 private:
  const uint8_t* data;
  size_t left;
};

// Thrown by Check and caught in load, which puts the file's name before the text.
struct ParseError {
  std::string what;
};

// The text is taken by reference: load passes the same string that the read call in the first
// argument fills, and a copy could be made before that.
void Check(bool ok, const std::string& what) {
  if (!ok) throw ParseError{what};
}

void ReadChannel(Cursor& in, MeshChannel& channel) {
  int32_t header[3];
  uint32_t count = 0;
  Check(in.Read(header, sizeof(header)) && in.Read(count), "a channel header is cut short");
  const int size = ChannelElementSize(header[2]);
  // ChannelElementSize ignores the ownership bit, so it is tested separately. The bit describes
  // memory, and init sets it itself.
  Check(size > 0 && (header[2] & CHANNEL_OWNS_DATA) == 0, "a channel has an unknown type");
  // The count is held to the bytes left before memory is taken for it: with 120 bytes left, a
  // channel of 12-byte vectors may have at most 10. The product is formed in 64 bits so that it
  // cannot wrap.
  Check(count <= INT32_MAX && static_cast<uint64_t>(count) * static_cast<uint64_t>(size) <= in.Left(),
        "a channel holds more elements than the file has bytes");
  Check(channel.init(size, static_cast<int>(count), header[0], header[1], header[2]), "out of memory");
  Check(in.Read(channel.data, static_cast<size_t>(count) * static_cast<size_t>(size)), "a channel is cut short");
}

std::unique_ptr<MeshFile::StoredVoxel> ReadVoxel(Cursor& in, int index) {
  // Held by a unique_ptr from the start, so that a Check that throws further down does not leak
  // the voxel.
  auto voxel = std::unique_ptr<MeshFile::StoredVoxel>(new (std::nothrow) MeshFile::StoredVoxel);
  Check(voxel != nullptr, "out of memory");
  // Hits report the voxel's index, and shading finds the voxel's channels by it.
  voxel->voxel.index = index;
  float box[6];
  uint32_t channels = 0;
  Check(in.Read(voxel->flags) && in.Read(box, sizeof(box)) && in.Read(channels), "a voxel header is cut short");
  Check(channels <= fmt::kMaxChannels, "a voxel has too many channels");
  // Each channel takes at least its 16-byte header.
  Check(static_cast<uint64_t>(channels) * 16u <= in.Left(), "a voxel holds more channels than the file has bytes");
  for (float v : box) Check(std::isfinite(v), "a voxel box is not finite");
  voxel->box = Box3(Point3(box[0], box[1], box[2]), Point3(box[3], box[4], box[5]));
  Check(voxel->voxel.init(static_cast<int>(channels)), "out of memory");
  for (uint32_t c = 0; c < channels; ++c) ReadChannel(in, voxel->voxel.channels[c]);
  return voxel;
}

}  // namespace

MeshFile::MeshFile(std::string name) : fileName(std::move(name)) {}
MeshFile::~MeshFile() = default;

// Replaces what was loaded before. A failure at whatever point leaves no frames, so a partly
// parsed file does not show.
bool MeshFile::load(std::string* error) {
  frames.clear();
  currentFrame = 0;
  try {
    std::vector<uint8_t> bytes;
    std::string reason;
    // The magic first: a file of another kind is not read whole (it may be large).
    Check(ReadRegularFileStart(fileName, sizeof(fmt::kMagic), bytes, reason), reason);
    Check(bytes.size() == sizeof(fmt::kMagic) && std::memcmp(bytes.data(), fmt::kMagic, sizeof(fmt::kMagic)) == 0,
          "not a mesh file");
    Check(ReadRegularFile(fileName, fmt::kMaxFileBytes, bytes, reason), reason);
    Cursor in(bytes);
    char magic[8];
    uint32_t frameCount = 0;
    // This second read of the magic also moves the cursor on to the frame count, and it tests the
    // bytes that are really parsed.
    Check(in.Read(magic, sizeof(magic)) && std::memcmp(magic, fmt::kMagic, sizeof(magic)) == 0, "not a mesh file");
    Check(in.Read(frameCount) && frameCount >= 1 && frameCount <= fmt::kMaxFrames, "the frame count is out of range");
    for (uint32_t f = 0; f < frameCount; ++f) {
      uint32_t voxelCount = 0;
      Check(in.Read(voxelCount) && voxelCount <= fmt::kMaxVoxels, "a voxel count is out of range");
      // The frame grows voxel by voxel, with nothing reserved for the stated count, so a count
      // larger than the file ends at the first header that is cut short.
      auto& frame = frames.emplace_back();
      for (uint32_t v = 0; v < voxelCount; ++v) frame.push_back(ReadVoxel(in, static_cast<int>(v)));
    }
    Check(in.Left() == 0, "the file has bytes after its last frame");
    return true;
  } catch (const ParseError& e) {
    if (error) *error = fileName + ": " + e.what;
  } catch (const std::bad_alloc&) {
    // Growing vectors and strings throws this, whereas the allocations that return null are
    // reported through Check.
    if (error) *error = fileName + ": out of memory";
  }
  frames.clear();
  return false;
}

void MeshFile::setCurrentFrame(float frame) {
  const int last = std::max(getNumFrames() - 1, 0);
  if (!std::isfinite(frame)) {
    // NaN and minus infinity select the first frame, plus infinity the last.
    currentFrame = std::isnan(frame) ? 0 : (frame > 0 ? last : 0);
    return;
  }
  // Rounds to the nearest frame with halves going up: 1.4 gives 1 and 1.5 gives 2. The clamp comes
  // before the conversion to int, which a huge value would overflow.
  currentFrame = static_cast<int>(std::clamp(std::floor(static_cast<double>(frame) + 0.5), 0.0, static_cast<double>(last)));
}

const MeshFile::StoredVoxel* MeshFile::stored(int i) const {
  // Before a successful load currentFrame is 0 and frames is empty, so this test is what answers
  // null then.
  if (currentFrame < 0 || currentFrame >= static_cast<int>(frames.size())) return nullptr;
  const auto& frame = frames[static_cast<size_t>(currentFrame)];
  return i >= 0 && i < static_cast<int>(frame.size()) ? frame[static_cast<size_t>(i)].get() : nullptr;
}

int MeshFile::getNumVoxels() {
  return currentFrame < static_cast<int>(frames.size()) ? static_cast<int>(frames[static_cast<size_t>(currentFrame)].size()) : 0;
}
uint32_t MeshFile::getVoxelFlags(int i) {
  const StoredVoxel* v = stored(i);
  return v ? v->flags : 0;
}
Box3 MeshFile::getVoxelBBox(int i) {
  const StoredVoxel* v = stored(i);
  return v ? v->box : Box3();
}
MeshVoxel* MeshFile::getVoxel(int i, uint64_t*) {
  const StoredVoxel* v = stored(i);
  // The voxel still belongs to the file; the pointer holds until the next load or the file's
  // deletion.
  return v ? const_cast<MeshVoxel*>(&v->voxel) : nullptr;
}

MeshFile* newDefaultMeshFile(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  const size_t length = std::strlen(fileName), extension = std::strlen(fmt::kExtension);
  // The extension is compared without regard to case, and a name that is nothing but the extension
  // is refused. The file itself is not touched until load.
  if (length <= extension || strcasecmp(fileName + length - extension, fmt::kExtension) != 0) return nullptr;
  return new (std::nothrow) MeshFile(fileName);
}

MeshFile* newDefaultMeshFile() { return new (std::nothrow) MeshFile(std::string()); }

void deleteDefaultMeshFile(MeshFile* meshFile) { delete meshFile; }

}  // namespace VUtils
