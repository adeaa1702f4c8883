// Writing mesh files (see mesh_file_format.h).
#include <algorithm>
#include <cstdio>
#include <memory>

#include "host/host_files.h"
#include "mesh_file_format.h"
#include "vray/mesh_file.h"
#include "vray/mesh_voxel_builder.h"

namespace VUtils {

namespace fmt = mesh_file_format;

namespace {

// Wraps a stdio stream with a failure flag that stays set: after the first short write ok is false
// and later calls write nothing, so the caller can write a whole file and test ok once at the end.
// It does not close the stream.
class Writer {
 public:
  explicit Writer(std::FILE* file) : file(file) {}
  void Bytes(const void* data, size_t size) { ok = ok && (size == 0 || std::fwrite(data, 1, size, file) == size); }
  template <class T>
  void Value(const T& value) {
    Bytes(&value, sizeof(T));
  }
  bool ok = true;

 private:
  std::FILE* file;
};

void WriteVoxel(Writer& out, const MeshVoxel& voxel) {
  const Box3 box = VoxelVertexBox(voxel);
  const float corners[6] = {box.pmin.x, box.pmin.y, box.pmin.z, box.pmax.x, box.pmax.y, box.pmax.z};
  // An empty box is stored as six zeros, not with the corner values it holds in memory.
  const float empty[6] = {};
  out.Value(MVF_GEOMETRY_VOXEL);
  out.Bytes(box.IsEmpty() ? empty : corners, sizeof(corners));
  out.Value(static_cast<uint32_t>(voxel.numChannels));
  for (int c = 0; c < voxel.numChannels; ++c) {
    const MeshChannel& channel = voxel.channels[c];
    // CHANNEL_OWNS_DATA describes who frees the memory in this process, so it is masked out of the
    // stored type.
    const int32_t header[3] = {channel.channelID, channel.depChannelID, channel.type & ~CHANNEL_OWNS_DATA};
    out.Bytes(header, sizeof(header));
    out.Value(static_cast<uint32_t>(channel.numElements));
    // Both factors are widened before the multiplication, so a large channel does not overflow
    // int.
    out.Bytes(channel.data, static_cast<size_t>(channel.numElements) * static_cast<size_t>(channel.elementSize));
  }
}
}  // namespace

bool WriteMeshFile(const std::string& path, const std::vector<std::vector<const MeshVoxel*>>& frames,
                   std::string& error) {
  if (frames.empty() || frames.size() > fmt::kMaxFrames) {
    error = "a mesh file holds 1 to " + std::to_string(fmt::kMaxFrames) + " frames";
    return false;
  }
  std::string reason;
  FileReplacement file;
  if (!file.Open(path, reason)) {
    error = path + ": cannot be written: " + reason;
    return false;
  }
  Writer out(file.Stream());
  out.Bytes(fmt::kMagic, sizeof(fmt::kMagic));
  out.Value(static_cast<uint32_t>(frames.size()));
  for (const auto& frame : frames) {
    // The count must equal the number of voxels the loop below writes, and both skip null entries:
    // a frame of {a, null, b} stores 2.
    out.Value(static_cast<uint32_t>(std::count_if(frame.begin(), frame.end(), [](const MeshVoxel* v) { return v != nullptr; })));
    for (const MeshVoxel* voxel : frame)
      if (voxel) WriteVoxel(out, *voxel);
  }
  // Commit runs only when every write succeeded, so reason has a text to report only when out.ok
  // is still true.
  if (!out.ok || !file.Commit(reason)) {
    error = path + ": cannot be written" + (out.ok ? ": " + reason : std::string());
    return false;
  }
  return true;
}

}  // namespace VUtils
