#pragma once
// Mesh files: meshes of several frames kept on disk, as a mesh proxy object of the scene
// names them. The format is this renderer's own (see src/mesh_file_format.h); files carry
// the extension ".vrmesh". A mesh file is a mesh interface whose voxels are those of its
// current frame.
//
// Decisions of this renderer:
// - The opener knows the ".vrmesh" extension only (in any letter case); other names, Alembic
//   files among them, give no mesh file. The older opener makes a mesh file before its name is
//   known: whatever name it is given later, it reads the file as a mesh file.
// - setCurrentFrame takes the nearest whole frame, clamped to the file's frames; a frame that
//   is not a number is frame 0.
// - Loading reads the file's first bytes and refuses a file without the magic of mesh files
//   before reading it whole; it then reads and checks the whole file: every count against the
//   bytes that are there and every channel's type. Indices inside the channels are kept as
//   written; readers of the channels check them.
// - Each voxel's index is its place in its frame, so that a hit names the voxel it was on.
#include <memory>
#include <string>
#include <vector>

#include "vray/mesh_interface.h"

namespace VUtils {

class MeshFile : public MeshInterface {
 public:
  explicit MeshFile(std::string fileName);
  ~MeshFile() override;

  // Reads the file; false, with the reason in error when given, and no frames otherwise.
  bool load(std::string* error = nullptr);

  int getNumFrames() override { return static_cast<int>(frames.size()); }
  void setCurrentFrame(float frame) override;
  int getCurrentFrame() const { return currentFrame; }
  int getNumVoxels() override;
  uint32_t getVoxelFlags(int i) override;
  Box3 getVoxelBBox(int i) override;
  MeshVoxel* getVoxel(int i, uint64_t* memUsage = nullptr) override;
  void releaseVoxel(MeshVoxel*, uint64_t* = nullptr) override {}
  const std::string& getFileName() const { return fileName; }
  // Names the file that load reads (for a mesh file of the older opener).
  void setFileName(const char* name) { fileName = name != nullptr ? name : ""; }

  struct StoredVoxel {
    uint32_t flags = 0;
    Box3 box;
    MeshVoxel voxel;
  };

 private:
  const StoredVoxel* stored(int i) const;

  std::string fileName;
  std::vector<std::vector<std::unique_ptr<StoredVoxel>>> frames;
  int currentFrame = 0;
};

// The opener: a new mesh file for a file name of a kind it reads, else null. The caller
// loads it, and deletes it with deleteDefaultMeshFile.
MeshFile* newDefaultMeshFile(const char* fileName);
// The older opener: a mesh file that names no file yet (null only when memory runs out); the
// caller names it with setFileName before loading it.
MeshFile* newDefaultMeshFile();
void deleteDefaultMeshFile(MeshFile* meshFile);

// Writes frames of voxels (each written as a geometry voxel with the box of its vertices);
// false with the reason when the file cannot be written.
bool WriteMeshFile(const std::string& path, const std::vector<std::vector<const MeshVoxel*>>& frames,
                   std::string& error);

}  // namespace VUtils
