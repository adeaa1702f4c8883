// Mesh files: what the writer writes the reader reads back, frame choice, and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "vray/mesh_file.h"
#include "vray_test_support.h"

namespace {

using namespace VUtils;
namespace fs = std::filesystem;

// Writes mesh files to a temporary folder, loads them again and checks the voxels, frames and
// errors that result. WriteMeshFile takes a list of frames, each a list of voxels; after load,
// setCurrentFrame picks the frame that getNumVoxels and getVoxel answer for. For bad input the
// tests patch or cut the bytes of a good file, or write something else, and expect load to fail
// with a message and leave nothing to read.
class MeshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder = fs::temp_directory_path() / ("vray-mesh-file-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Two frames: a box of size 2, then a plane of size 4 with UVs.
  std::string WriteTwoFrames() {
    // The voxels stay in the fixture: the writer gets bare pointers, and the tests compare what
    // they read with these originals.
    box = vray_test::VoxelOf(vray_test::BoxMesh(2));
    plane = vray_test::VoxelOf(vray_test::PlaneMesh(4));
    const std::string path = (folder / "two.vrmesh").string();
    std::string error;
    // A fatal assertion cannot be used in a function that returns a value, so a failed write is
    // only noted here.
    EXPECT_TRUE(WriteMeshFile(path, {{box.get()}, {plane.get()}}, error)) << error;
    return path;
  }
  std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string WriteBytes(const std::vector<char>& bytes) {
    const std::string path = (folder / "damaged.vrmesh").string();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. Each call replaces the previous file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  fs::path folder;
  std::unique_ptr<MeshVoxel> box, plane;
};

// Compares channel headers and then raw data. The checks of count and element size are fatal
// because memcmp takes its length from the read channel and would run past the written one if they
// differed.
void ExpectSameChannels(const MeshVoxel& read, const MeshVoxel& written) {
  ASSERT_EQ(read.numChannels, written.numChannels);
  for (int c = 0; c < written.numChannels; ++c) {
    const MeshChannel& a = read.channels[c];
    const MeshChannel& b = written.channels[c];
    EXPECT_EQ(a.channelID, b.channelID);
    EXPECT_EQ(a.depChannelID, b.depChannelID);
    EXPECT_EQ(a.type, b.type);
    ASSERT_EQ(a.numElements, b.numElements);
    ASSERT_EQ(a.elementSize, b.elementSize);
    EXPECT_EQ(std::memcmp(a.data, b.data, static_cast<size_t>(a.numElements * a.elementSize)), 0) << "channel " << b.channelID;
  }
}

TEST_F(MeshFileTest, ReadsBackWhatWasWrittenFrameByFrame) {
  std::unique_ptr<MeshFile> file(newDefaultMeshFile(WriteTwoFrames().c_str()));
  ASSERT_NE(file, nullptr);
  std::string error;
  ASSERT_TRUE(file->load(&error)) << error;
  ASSERT_EQ(file->getNumFrames(), 2);

  file->setCurrentFrame(0.0f);
  ASSERT_EQ(file->getNumVoxels(), 1);
  EXPECT_EQ(file->getVoxelFlags(0), MVF_GEOMETRY_VOXEL);
  // The size 2 box is centred in X and Y but stands on Z = 0, so it spans -1 to 1 and 0 to 2.
  EXPECT_EQ(file->getVoxelBBox(0).Min(), Point3(-1, -1, 0));
  EXPECT_EQ(file->getVoxelBBox(0).Max(), Point3(1, 1, 2));
  ExpectSameChannels(*file->getVoxel(0), *box);

  file->setCurrentFrame(1.0f);
  ExpectSameChannels(*file->getVoxel(0), *plane);
  EXPECT_NE(file->getVoxel(0)->getChannel(VERT_TEX_CHANNEL0 + 1), nullptr);
  // The frame has a single voxel, so 1 is the first index past the end; an index outside on either
  // side gives null.
  EXPECT_EQ(file->getVoxel(1), nullptr);
  EXPECT_EQ(file->getVoxel(-1), nullptr);
}

TEST_F(MeshFileTest, EachVoxelOfAFrameKnowsItsIndex) {
  box = vray_test::VoxelOf(vray_test::BoxMesh(2));
  plane = vray_test::VoxelOf(vray_test::PlaneMesh(4));
  const std::string path = (folder / "voxels.vrmesh").string();
  std::string error;
  // The same plane is written at index 1 of the first frame and at 0 and 2 of the second, so the
  // index must come from the place in the frame, not from the voxel handed in.
  ASSERT_TRUE(WriteMeshFile(path, {{box.get(), plane.get()}, {plane.get(), box.get(), plane.get()}}, error)) << error;
  MeshFile file(path);
  ASSERT_TRUE(file.load(&error)) << error;
  for (int frame = 0; frame < 2; ++frame) {
    file.setCurrentFrame(static_cast<float>(frame));
    // Frame 0 has two voxels and frame 1 has three.
    ASSERT_EQ(file.getNumVoxels(), 2 + frame);
    for (int i = 0; i < file.getNumVoxels(); ++i) EXPECT_EQ(file.getVoxel(i)->index, i) << "frame " << frame;
  }
}

TEST_F(MeshFileTest, TakesTheNearestWholeFrameWithinTheFile) {
  std::unique_ptr<MeshFile> file(newDefaultMeshFile(WriteTwoFrames().c_str()));
  ASSERT_TRUE(file && file->load());
  const float inf = std::numeric_limits<float>::infinity();
  // Halves round up, so 0.49 gives 0 and 0.5 gives 1, and the result is held within the two
  // frames: 7 gives 1 and -3 gives 0. NaN gives 0. The value 3e9 does not fit a 32-bit int, so it
  // has to be limited before it is converted.
  const struct {
    float asked;
    int frame;
  } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.0f, 1}, {7.0f, 1}, {-3.0f, 0},
               {std::nanf(""), 0}, {inf, 1}, {-inf, 0}, {3e9f, 1}};
  for (const auto& c : cases) {
    file->setCurrentFrame(c.asked);
    EXPECT_EQ(file->getCurrentFrame(), c.frame) << "frame " << c.asked;
  }
}

TEST_F(MeshFileTest, AChannelWithoutElementsLoadsEmpty) {
  std::vector<char> bytes;
  // Appends the raw bytes of a value, so numbers land in the machine's own byte order.
  auto put = [&](const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); };
  const uint32_t head[3] = {1, 1, MVF_GEOMETRY_VOXEL};  // frames, voxels, flags
  const float box[6] = {0, 0, 0, 1, 1, 1};
  const uint32_t channels = 1;
  // In order: channel ID, the channel it depends on, type and element count. With no elements the
  // file ends right after this header.
  const int32_t channel[4] = {VERT_GEOM_CHANNEL, 0, 1, 0};  // vectors, no elements
  // The length 8 leaves out the literal's terminating zero, which is not part of the file.
  put("VRPXMSH1", 8);
  put(head, sizeof(head));
  put(box, sizeof(box));
  put(&channels, sizeof(channels));
  put(channel, sizeof(channel));
  MeshFile file(WriteBytes(bytes));
  std::string error;
  ASSERT_TRUE(file.load(&error)) << error;
  ASSERT_NE(file.getVoxel(0), nullptr);
  const MeshChannel* vertices = file.getVoxel(0)->getChannel(VERT_GEOM_CHANNEL);
  // The empty channel must be present with a count of zero, not dropped.
  ASSERT_NE(vertices, nullptr);
  EXPECT_EQ(vertices->numElements, 0);
}

TEST(MeshFileOpener, KnowsItsOwnExtensionOnly) {
  // The extension counts in either case but must come last and have a name before it, so ".vrmesh"
  // alone opens nothing.
  const struct {
    const char* name;
    bool opens;
  } cases[] = {{"tree.vrmesh", true}, {"/a/b/TREE.VRMESH", true}, {"tree.abc", false},
               {"tree.vrmesh.bak", false}, {".vrmesh", false}, {"", false}};
  for (const auto& c : cases) {
    MeshFile* file = newDefaultMeshFile(c.name);
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    // Also reached with null, for the names that open nothing.
    deleteDefaultMeshFile(file);
  }
  EXPECT_EQ(newDefaultMeshFile(nullptr), nullptr);
}

// The older opener makes the mesh file before it is named: whatever the name, the file is read
// as a mesh file, so a file of another kind fails as one.
TEST_F(MeshFileTest, TheOlderOpenerReadsWhateverItIsNamedAsAMeshFile) {
  const std::string meshes = (folder / "two.abc").string();
  // A valid mesh file under a foreign extension shows that the content decides, not the name.
  fs::rename(WriteTwoFrames(), meshes);
  const std::string other = (folder / "other.abc").string();
  std::ofstream(other) << "Ogawa, or any other kind of file";
  const struct {
    std::string path;
    bool loads;
  } cases[] = {{meshes, true}, {other, false}};
  for (const auto& c : cases) {
    // The file is released through the opener's counterpart, passed as the deleter, and not by a
    // plain delete.
    std::unique_ptr<MeshFile, void (*)(MeshFile*)> file(newDefaultMeshFile(), deleteDefaultMeshFile);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getFileName(), "");
    file->setFileName(c.path.c_str());
    std::string error;
    EXPECT_EQ(file->load(&error), c.loads) << c.path;
    EXPECT_EQ(file->getNumFrames(), c.loads ? 2 : 0) << c.path;
    EXPECT_EQ(error, c.loads ? "" : c.path + ": not a mesh file");
  }
}

TEST_F(MeshFileTest, RefusesDamagedFilesWithoutReadingPastThem) {
  const std::vector<char> good = Bytes(WriteTwoFrames());
  // Overwrites four bytes in a fresh copy of the good file, so each case has one damaged field and
  // the rest intact.
  auto with = [&](size_t offset, uint32_t value) {
    std::vector<char> bytes = good;
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
    return bytes;
  };
  // Offsets: magic 0..7, frame count 8, first voxel count 12, flags 16, box 20..43, channel
  // count 44, first channel header 48 (id, depends on, type, elements at 60).
  const struct {
    const char* what;
    // The channel type sits at 48 + 4 + 4 = 56. The header ends at 64, so a cut at 50 falls inside
    // it and a cut at 70 falls six bytes into the data. The good file has two frames, so claiming
    // three runs past its end.
    std::vector<char> bytes;
  } cases[] = {
      {"empty", {}},
      {"bad magic", with(0, 0x64616221)},
      {"no frames", with(8, 0)},
      {"too many frames", with(8, 100001)},
      {"more frames than written", with(8, 3)},
      {"huge voxel count", with(12, 0xFFFFFFFFu)},
      {"box not finite", with(20, 0x7FC00000u)},
      {"huge channel count", with(44, 4096)},
      {"unknown channel type", with(56, 3)},
      {"huge element count", with(60, 0x7FFFFFFFu)},
      {"cut in a header", std::vector<char>(good.begin(), good.begin() + 50)},
      {"cut in a channel", std::vector<char>(good.begin(), good.begin() + 70)},
      {"cut at the end", std::vector<char>(good.begin(), good.end() - 1)},
      {"bytes after the end", [&] {
         auto bytes = good;
         bytes.push_back(0);
         return bytes;
       }()},
  };
  for (const auto& c : cases) {
    MeshFile file(WriteBytes(c.bytes));
    std::string error;
    EXPECT_FALSE(file.load(&error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    // A failed load must leave the file empty, even where a first frame could be read before the
    // damage.
    EXPECT_EQ(file.getNumFrames(), 0) << c.what;
    EXPECT_EQ(file.getNumVoxels(), 0) << c.what;
    EXPECT_EQ(file.getVoxel(0), nullptr) << c.what;
  }
  MeshFile missing((folder / "missing.vrmesh").string());
  // The error text is optional: load also works without a place to put it.
  EXPECT_FALSE(missing.load());
}

TEST_F(MeshFileTest, OnlyRegularFilesAreReadOrWritten) {
  const fs::path fifo = folder / "pipe.vrmesh", directory = folder / "folder.vrmesh";
  // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
  // that did not check the kind of file would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(directory);
  for (const fs::path& special : {fifo, directory}) {
    MeshFile file(special.string());
    std::string error;
    EXPECT_FALSE(file.load(&error)) << special;  // and does not wait for a writer
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
  auto voxel = vray_test::VoxelOf(vray_test::BoxMesh(1));
  std::string error;
  // The writer refuses a directory as its target too.
  EXPECT_FALSE(WriteMeshFile(directory.string(), {{voxel.get()}}, error));
}

TEST_F(MeshFileTest, AFileOfAnotherKindIsRefusedByItsFirstBytesWhateverItsSize) {
  // Larger than any mesh file read: only its first bytes can have been looked at.
  const std::string huge = (folder / "huge.vrmesh").string();
  std::ofstream(huge).close();
  // Extends the empty file to 2 GiB plus one byte without writing data. The 64-bit operand keeps
  // the shift from overflowing an int.
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>((uint64_t(2) << 30) + 1)), 0);
  const std::string text = (folder / "text.vrmesh").string();
  // The text is longer than the eight magic bytes, so it is refused for what they hold and not for
  // being too short.
  std::ofstream(text) << "not a mesh, but a text of some length";
  for (const std::string& path : {huge, text}) {
    MeshFile file(path);
    std::string error;
    EXPECT_FALSE(file.load(&error)) << path;
    EXPECT_EQ(error, path + ": not a mesh file");
  }
}

TEST_F(MeshFileTest, WriterRefusesNoFramesAndUnwritablePaths) {
  std::string error;
  EXPECT_FALSE(WriteMeshFile((folder / "none.vrmesh").string(), {}, error));
  auto voxel = vray_test::VoxelOf(vray_test::BoxMesh(1));
  // The folder is never created, so opening the target fails; the message checked next comes from
  // this call.
  EXPECT_FALSE(WriteMeshFile((folder / "no-such-folder" / "x.vrmesh").string(), {{voxel.get()}}, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos);
}

}  // namespace
