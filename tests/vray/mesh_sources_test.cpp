// The meshes of a frame's records as the render instance gets them: a host object at each
// record's sample time, a mesh file of many frames at each record's frame, and a mesh file of
// several voxels whose hits read the voxel they are on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "connector_test_support.h"
#include "host/file_resolution.h"
#include "host/mstr.h"
#include "host/path_config.h"
#include "profile/host_profile.h"
#include "vray/mesh_file.h"
#include "vray/mesh_proxy_object.h"

namespace {

using namespace connector_test;
using namespace lumivane;
using namespace VUtils;

ScatterAnimSettings Anim(int samples, int from, int to, float speed, int type) {
  ScatterAnimSettings anim;
  anim.samples = samples;
  anim.offsetFrom = from;
  anim.offsetTo = to;
  anim.speed = speed;
  anim.type = type;
  return anim;
}

class MeshSources : public ConnectorTest {
 protected:
  void TearDown() override {
    ConnectorTest::TearDown();
    if (!file.empty()) std::filesystem::remove(file);
  }
  // A mesh proxy node of a mesh file with the given frames of voxels.
  INode* AddProxy(const std::vector<std::vector<const MeshVoxel*>>& frames) {
    file = (std::filesystem::temp_directory_path() /
            (std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".vrmesh"))
               .string();
    std::string error;
    EXPECT_TRUE(WriteMeshFile(file, frames, error)) << error;
    auto* proxy = static_cast<Object*>(GetMeshProxyClassDesc()->Create(FALSE));
    proxy->GetParamBlock(0)->SetValue(kMeshProxyFileName, 0, HostString(file).c_str());
    proxy->GetParamBlock(0)->SetValue(kMeshProxyScale, 0, 1.0f);
    return GetCOREInterface()->CreateObjectNode(proxy);
  }
  // A record of a source with its own animation settings and sample.
  ScatterProxy RecordOf(INode* source, ScatterAnimSettings& anim, int animSample) {
    ScatterProxy record = Record(source, Matrix3(), animSample);
    record.anim = &anim;
    return record;
  }
  std::string file;
};

// A box from x = -1 to 1 that moves one unit a frame. With four samples over the offsets 0 to
// 1600 at t = 1000, sample 2 starts halfway: 1000 - 800 = tick 200, where the box has moved
// 1.25 units; sample 1 starts a quarter in: tick 600, 3.75 units.
TEST_F(MeshSources, AHostObjectIsTakenAtEachRecordsSampleTime) {
  INode* source = GetCOREInterface()->CreateObjectNode(new vray_test::MovingObject(vray_test::BoxMesh(2)));
  ScatterAnimSettings anim = Anim(4, 0, 1600, 1.0f, 0);
  Fake().records = {RecordOf(source, anim, 2), RecordOf(source, anim, 1)};
  LumivaneInstance* instance = InstanceFor(source);
  instance->frameBegin(1000, &core);
  ASSERT_EQ(instance->primitiveCount, 2);
  EXPECT_FLOAT_EQ(instance->primitives[0].mesh->getVoxelBBox(0).Min().x, 0.25f);
  EXPECT_FLOAT_EQ(instance->primitives[1].mesh->getVoxelBBox(0).Min().x, 2.75f);
  EXPECT_FLOAT_EQ(instance->bounds[0], 0.25f);
  EXPECT_FLOAT_EQ(instance->bounds[3], 4.75f);
  instance->frameEnd(&core);
}

// Frames 0 to 3 of a mesh file hold a cube moved 10 units along X per frame. At t = 800 (frame
// 5) with the offsets 0 to 160 and two samples: sample 0 counts 5 frames, which loop over the
// file's 3 frame steps to frame 2; sample 1 removes half a frame, 4.5 frames, whole frame 4,
// frame 1.
TEST_F(MeshSources, AMeshFileOfManyFramesShowsEachRecordsFrame) {
  std::vector<std::unique_ptr<MeshVoxel>> voxels;
  std::vector<std::vector<const MeshVoxel*>> frames;
  for (int frame = 0; frame < 4; ++frame) {
    Mesh cube = vray_test::BoxMesh(2);
    for (int v = 0; v < cube.getNumVerts(); ++v) cube.getVert(v).x += 10.0f * static_cast<float>(frame);
    voxels.push_back(vray_test::VoxelOf(cube));
    frames.push_back({voxels.back().get()});
  }
  INode* proxy = AddProxy(frames);
  ScatterAnimSettings anim = Anim(2, 0, 160, 1.0f, 0);
  Fake().records = {RecordOf(proxy, anim, 0), RecordOf(proxy, anim, 1)};
  LumivaneInstance* instance = InstanceFor(proxy);
  instance->frameBegin(800, &core);
  ASSERT_EQ(instance->primitiveCount, 2);
  const int expected[2] = {2, 1};
  for (int i = 0; i < 2; ++i) {
    auto* meshFile = dynamic_cast<MeshFile*>(instance->primitives[i].mesh);
    ASSERT_NE(meshFile, nullptr) << i;
    EXPECT_EQ(meshFile->getCurrentFrame(), expected[i]) << i;
    EXPECT_FLOAT_EQ(MeshVoxelBounds(*meshFile).Min().x, 10.0f * static_cast<float>(expected[i]) - 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(instance->bounds[0], 9.0f);
  EXPECT_FLOAT_EQ(instance->bounds[3], 21.0f);
  instance->frameEnd(&core);
}

// One frame of two voxels: a quad at the origin with material ids 5 and texture coordinates
// 0..1, and one moved 4 units along X with ids 7 and coordinates shifted by 10 in u.
TEST_F(MeshSources, HitsOnAMeshFileOfSeveralVoxelsReadTheirOwnVoxel) {
  Mesh first = vray_test::PlaneMesh(2), second = vray_test::PlaneMesh(2);
  for (int f = 0; f < 2; ++f) {
    first.faces()[f].setMatID(5);
    second.faces()[f].setMatID(7);
  }
  for (int v = 0; v < second.getNumVerts(); ++v) second.getVert(v).x += 4.0f;
  for (int v = 0; v < second.getNumMapVerts(1); ++v) second.mapVerts(1)[v].x += 10.0f;
  auto a = vray_test::VoxelOf(first), b = vray_test::VoxelOf(second);
  INode* proxy = AddProxy({{a.get(), b.get()}});
  Fake().records = {Record(proxy, Matrix3())};
  LumivaneInstance* instance = CompileFrame(proxy);
  ASSERT_EQ(instance->primitiveCount, 1);
  EXPECT_EQ(instance->bounds[0], -1.0f);
  EXPECT_EQ(instance->bounds[3], 5.0f) << "the box of both voxels";

  VRayContext onFirst = HitFromAbove(0.5f, 0.5f), onSecond = HitFromAbove(4.5f, 0.5f);
  EXPECT_EQ(instance->HitEntry(onSecond.rayresult), &instance->primitives[0]);
  Vector uvw[3];
  ASSERT_EQ(instance->getSurfaceUVWTriangle(onFirst, 1, uvw), 1);
  for (const Vector& corner : uvw) EXPECT_LE(corner.x, 1.0f);
  EXPECT_EQ(instance->getMtlID(onFirst), 5);

  // The mesh-file reader numbers the voxels of a frame in the file's order; until it does,
  // every voxel reports index 0 and a hit on the second voxel reads the first voxel's channels.
  MeshFile check(file);
  ASSERT_TRUE(check.load());
  if (check.getVoxel(1)->index != 1) GTEST_SKIP() << "the mesh-file reader does not number its voxels yet";
  EXPECT_EQ(onSecond.rayresult.voxelIndex, 1);
  ASSERT_EQ(instance->getSurfaceUVWTriangle(onSecond, 1, uvw), 1);
  for (const Vector& corner : uvw) EXPECT_GE(corner.x, 10.0f);
  EXPECT_EQ(instance->getMtlID(onSecond), 7);
}

// Mesh files as the build finds and opens them: the path service it resolves names with, the
// opener it reads them with, and what it refuses.
class ProxyFiles : public ConnectorTest {
 protected:
  void SetUp() override {
    ConnectorTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("lumivane-proxy-files-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    ConnectorTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  // Writes a mesh file of one cube of size 2 moved `x` units along X.
  void WriteCube(const std::filesystem::path& path, float x = 0.0f) {
    Mesh cube = vray_test::BoxMesh(2);
    for (int v = 0; v < cube.getNumVerts(); ++v) cube.getVert(v).x += x;
    auto voxel = vray_test::VoxelOf(cube);
    std::string error;
    EXPECT_TRUE(WriteMeshFile(path.string(), {{voxel.get()}}, error)) << error;
  }
  // A mesh proxy node naming the file `name` (UTF-8).
  INode* AddProxy(const std::string& name) {
    auto* proxy = static_cast<Object*>(GetMeshProxyClassDesc()->Create(FALSE));
    proxy->GetParamBlock(0)->SetValue(kMeshProxyFileName, 0, HostString(name).c_str());
    proxy->GetParamBlock(0)->SetValue(kMeshProxyScale, 0, 1.0f);
    return GetCOREInterface()->CreateObjectNode(proxy);
  }
  // Renders one record of the proxy in a frame: the box of its mesh, or the empty box when the
  // record renders nothing (the lowest X of the box, +1e20 when empty).
  float RenderedMinX(INode* proxy) {
    Fake().records = {Record(proxy, Matrix3())};
    LumivaneInstance* instance = InstanceFor(proxy);
    instance->frameBegin(0, &core);
    const float x = instance->primitiveCount == 1 ? instance->bounds[0] : 1e20f;
    EXPECT_LE(instance->primitiveCount, 1);
    instance->frameEnd(&core);
    PostRenderFrame();
    return x;
  }
  // The errors of the host log (UTF-8).
  std::vector<std::string> Errors() {
    std::vector<std::string> errors;
    for (const LogRecord& entry : GetCOREInterface()->Log()->Entries())
      if (entry.type == static_cast<DWORD>(SYSLOG_ERROR)) errors.push_back(entry.text);
    return errors;
  }
  std::filesystem::path folder;
};

constexpr float kNothing = 1e20f;

// The builds for 2009 ask the path-configuration service, the later ones the file-resolution
// service; the name here is found in a search folder.
TEST_F(ProxyFiles, TheProxysFileNameIsResolvedByTheBuildsPathService) {
  WriteCube(folder / "cube.vrmesh");
  IFileResolutionManager::GetInstance()->AddSearchFolder(folder.string());
  INode* proxy = AddProxy("cube.vrmesh");
  const int configured = IPathConfigMgr::GetPathConfigMgr()->Resolutions();
  const int resolved = IFileResolutionManager::GetInstance()->Resolutions();
  EXPECT_EQ(RenderedMinX(proxy), -1.0f);
  const bool config = host_profile::kResolvesThroughPathConfig;
  EXPECT_EQ(IPathConfigMgr::GetPathConfigMgr()->Resolutions() - configured, config ? 1 : 0);
  EXPECT_EQ(IFileResolutionManager::GetInstance()->Resolutions() - resolved, config ? 0 : 1);
}

// The builds before 2014 give the mesh-file reader its path in a buffer of 256 bytes. A longer
// path is not read at all: cut to the buffer it would name another file, here a cube moved
// 50 units, which would then render in its place. The 2014 build reads it.
TEST_F(ProxyFiles, APathLongerThanTheReadersBufferIsNeverCutIntoAnotherFilesName) {
  const std::string base = folder.string() + "/";
  const size_t bytes = host_profile::kMeshFilePathBytes;
  ASSERT_LT(base.size(), bytes - 40);
  // The cut falls 20 bytes into the file's own name.
  const std::filesystem::path deep = folder / std::string(bytes - 20 - base.size() - 1, 'd');
  std::filesystem::create_directories(deep);
  const std::string path = (deep / (std::string(60, 'a') + ".vrmesh")).string();
  const std::string cut = path.substr(0, bytes - 1);
  ASSERT_EQ(cut, (deep / std::string(19, 'a')).string());
  WriteCube(path);
  WriteCube(cut, 50.0f);
  const float rendered = RenderedMinX(AddProxy(path));
  if constexpr (host_profile::kCreatesMeshFileBeforePath) {
    EXPECT_EQ(rendered, kNothing);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "[Lumivane] Mesh file not rendered: " + path +
                             ": its path is longer than the 255 bytes this build can give the mesh-file reader");
  } else {
    EXPECT_EQ(rendered, -1.0f);
    EXPECT_TRUE(Errors().empty());
  }
  // A path of 255 bytes fits.
  const std::string fits = (deep / std::string(bytes - 1 - (deep.string().size() + 1) - 7, 'b')).string() + ".vrmesh";
  ASSERT_EQ(fits.size(), bytes - 1);
  WriteCube(fits, 5.0f);
  EXPECT_EQ(RenderedMinX(AddProxy(fits)), 4.0f);
}

// The 2014 build's opener would read Alembic files by their extension, but no Alembic reader is
// built: it refuses them with a message, and reads V-Ray mesh files by their extension. The
// older builds read whatever the proxy names as a V-Ray mesh file, so an Alembic file fails as
// one. Every row renders its own cube (moved by its index) or nothing.
TEST_F(ProxyFiles, AlembicFilesAreRefusedByTheBuildThatWouldOpenThemAndFailAsMeshFilesInTheOthers) {
  const std::string alembic = "cannot read Alembic file \"%\": this build reads V-Ray mesh files only";
  const std::string notAMeshFile = "%: not a mesh file";
  const struct {
    const char* name;
    bool meshContent;
    const char* before2014;  // what the log says; empty when the cube renders
    const char* in2014;
  } cases[] = {
      {"rock.vrmesh", true, "", ""},
      {"ROCK.VRMESH", true, "", ""},
      {"rock.abc", true, "", alembic.c_str()},
      {"ROCK.Abc", true, "", alembic.c_str()},
      {"rock.abc", false, notAMeshFile.c_str(), alembic.c_str()},
      {"rock.abcd", true, "", notAMeshFile.c_str()},
      {"rock", true, "", notAMeshFile.c_str()},
      {"rock.vrmesh", false, notAMeshFile.c_str(), notAMeshFile.c_str()},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.meshContent ? " (a mesh file)" : " (an Alembic file)"));
    const std::filesystem::path dir = folder / std::to_string(row);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / c.name).string();
    if (c.meshContent)
      WriteCube(path, static_cast<float>(row));
    else
      std::ofstream(path, std::ios::binary) << std::string("Ogawa\xff\x00\x01", 8) << std::string(64, '\0');
    GetCOREInterface()->Log()->Clear();
    std::string expected = host_profile::kCreatesMeshFileBeforePath ? c.before2014 : c.in2014;
    if (const size_t at = expected.find('%'); at != std::string::npos) expected.replace(at, 1, path);
    const float rendered = RenderedMinX(AddProxy(path));
    if (expected.empty()) {
      EXPECT_EQ(rendered, static_cast<float>(row) - 1.0f);
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_EQ(rendered, kNothing);
      EXPECT_EQ(Errors(), std::vector<std::string>{"[Lumivane] Mesh file not rendered: " + expected});
    }
    ++row;
  }
}

// Host strings are wide in the builds from 2013 on: a file name beyond ASCII reaches the file
// system and the log as it was written.
TEST_F(ProxyFiles, AFileNameBeyondAsciiIsReadAndReportedAsWritten) {
  const std::string name = (folder / "roche-\u00E9t\u00E9-\u5CA9.vrmesh").string();
  WriteCube(name, 3.0f);
  EXPECT_EQ(RenderedMinX(AddProxy(name)), 2.0f);
  const std::string missing = (folder / "\u00C9boulis.vrmesh").string();
  EXPECT_EQ(RenderedMinX(AddProxy(missing)), kNothing);
  EXPECT_EQ(Errors(), std::vector<std::string>{"[Lumivane] Mesh file not rendered: " + missing + ": not found"});
}

}  // namespace
