// A render instance's frame: the records it keeps, the meshes it builds or shares, its entries
// and bounds, and what it releases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>

#include "connector_test_support.h"
#include "host/camera.h"
#include "support/failing_allocations.h"
#include "vray/mesh_file.h"
#include "vray/mesh_proxy_object.h"

namespace {

using namespace connector_test;
using namespace lumivane;
using namespace VUtils;

// Drives a render instance through frames as the renderer would and checks what it holds after
// each step. A test puts records into the shared Fake(), gets the instance of a source node from
// InstanceFor and calls frameBegin, which turns the matching records into entries, meshes and
// bounds. frameEnd then lets these go, and tests that go on to a further frame call
// PostRenderFrame in between. The records must be in place before frameBegin, and the counters of
// Fake() and the host log show what happened on the way. The handle parser at the end is checked
// without any of this.
std::vector<float> Bounds(const LumivaneInstance& instance) { return {std::begin(instance.bounds), std::end(instance.bounds)}; }
// An inverted box: with the minima at +1e20 and the maxima at -1e20, uniting it with a real box
// gives that box unchanged.
const std::vector<float> kEmptyBounds = {1e20f, 1e20f, 1e20f, -1e20f, -1e20f, -1e20f};

class FrameAssembly : public ConnectorTest {
 protected:
  // A mesh file of a cube from -1 to 1, and a proxy node of it with scale 2.
  INode* AddProxyCube(const std::string& file) {
    // BoxMesh(2) stands on z = 0 and reaches z = 2. Moving it down by 1 centres it on the pivot,
    // so scaling by 2 gives -2 to 2 on every axis.
    Mesh cube = vray_test::BoxMesh(2);
    for (int v = 0; v < cube.getNumVerts(); ++v) cube.getVert(v).z -= 1.0f;
    auto voxel = vray_test::VoxelOf(cube);
    std::string error;
    // The nested braces are one frame holding one voxel. The file stays on disk; the calling test
    // removes it.
    EXPECT_TRUE(WriteMeshFile(file, {{voxel.get()}}, error)) << error;
    auto* proxy = static_cast<Object*>(GetMeshProxyClassDesc()->Create(FALSE));
    proxy->GetParamBlock(0)->SetValue(kMeshProxyFileName, 0, HostString(file).c_str());
    proxy->GetParamBlock(0)->SetValue(kMeshProxyScale, 0, 2.0f);
    return GetCOREInterface()->CreateObjectNode(proxy);
  }
  // The process id keeps test runs at the same time from writing each other's files. The path is
  // put together here, but no file is created.
  std::string TempFile(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
  }
};

TEST_F(FrameAssembly, AProxyCubeScaledTwiceAndMovedByFive) {
  const std::string file = TempFile("cube.vrmesh");
  INode* proxy = AddProxyCube(file);
  Fake().records = {Record(proxy, TransMatrix(Point3(5, 0, 0)))};
  LumivaneInstance* instance = InstanceFor(proxy);
  instance->frameBegin(0, &core);
  // Removed before the first ASSERT, which would return from the test and leave the file behind.
  std::filesystem::remove(file);
  // The cube's half size 1 becomes 2 by the scale; the move by 5 then gives x from 3 to 7, while y
  // and z stay at -2 to 2.
  EXPECT_EQ(Bounds(*instance), (std::vector<float>{3, -2, -2, 7, 2, 2}));
  ASSERT_EQ(instance->primitiveCount, 1);
  EXPECT_EQ(instance->ownedMeshes->isHostMesh, 0);
  ASSERT_EQ(Fake().table.size(), 1u);
  EXPECT_EQ(Fake().table[0].scale, 2.0f);
  // The table keeps the box as the file has it, unscaled, with the scale of 2 beside it.
  EXPECT_EQ(Fake().table[0].bbox.Min(), Point3(-1, -1, -1));
  // The scale acts about the source's pivot, then the instance transform.
  EXPECT_EQ(instance->primitives[0].primitive.getTransform().m[0], Vector(2, 0, 0));
  // The offset stays 5. Were the scale applied after the move, it would be 10.
  EXPECT_EQ(instance->primitives[0].primitive.getTransform().offs, DVector(5, 0, 0));
  instance->frameEnd(&core);
}

TEST_F(FrameAssembly, RecordsOfOneMeshAndSampleBuildItOnce) {
  INode* source = AddSource(vray_test::BoxMesh(2));
  INode* other = AddSource(vray_test::BoxMesh(4));
  // The record of the other source lies between those of this one, so the filter by source is
  // tested too. The last two arguments are the animation sample and the seed.
  Fake().records = {Record(source, TransMatrix(Point3(0, 0, 0)), 0, 11), Record(other, Matrix3()),
                    Record(source, TransMatrix(Point3(10, 0, 0)), 0, 12), Record(source, TransMatrix(Point3(20, 0, 0)), 1, 13)};
  LumivaneInstance* instance = InstanceFor(source);
  instance->frameBegin(0, &core);
  EXPECT_EQ(Fake().calculations, 1);
  ASSERT_EQ(instance->primitiveCount, 3);
  // Room is taken for the three matching records, not for all four.
  EXPECT_EQ(instance->allocatedPrimitives, 3);
  EXPECT_EQ(OwnedCount(*instance), 2);  // samples 0 and 1
  // A mesh is registered when it is built, so the entry that shares one adds nothing.
  EXPECT_EQ(Fake().adds, 2);
  EXPECT_EQ(instance->primitives[0].mesh, instance->primitives[1].mesh);
  EXPECT_NE(instance->primitives[0].mesh, instance->primitives[2].mesh);
  // Entries keep the order of the records with foreign ones skipped: entry 1 comes from the third
  // record, seed 12.
  EXPECT_EQ(instance->primitives[1].seed, 12);
  EXPECT_EQ(instance->primitives[2].animSample, 1);
  EXPECT_EQ(instance->primitives[0].instanceColor[1], 0.36f);
  // The copies at x = 0, 10 and 20 reach from -1 to 21. The other source's box of size 4 would
  // widen y to -2 and 2 if it were counted.
  EXPECT_EQ(Bounds(*instance), (std::vector<float>{-1, -1, 0, 21, 1, 2}));

  instance->compileGeometry(&core);
  EXPECT_EQ(Fake().frees, 1);  // the records are not needed once the entries are built
  EXPECT_EQ(rayServer.getCurrentIndex(), 1);
  EXPECT_EQ(instance->owner, nullptr);
  // The ray server's frame ends while the entries still exist; frameEnd then drops them and the
  // owned meshes and sets the count to 0.
  rayServer.endFrame();
  instance->frameEnd(&core);
  EXPECT_EQ(instance->ownedMeshes, nullptr);
  EXPECT_EQ(instance->primitives, nullptr);
  EXPECT_EQ(instance->primitiveCount, 0);
}

TEST_F(FrameAssembly, AHandleAbove2To31IsNamedNegativeAndStillMatches) {
  // Has to come before AddSource, since it sets the handle of the next node to be created.
  host_testing::SetNextNodeHandle(0x80000005u);
  INode* source = AddSource(vray_test::BoxMesh(2));
  ASSERT_EQ(source->GetHandle(), 0x80000005u);
  Fake().records = {Record(source, Matrix3())};
  LumivaneInstance* instance = InstanceFor(source);
  // 0x80000005 is 2147483653, and less 2^32 that is -2147483643. Written unsigned, the name would
  // be clamped to INT32_MAX by ParseSourceHandle and match no record.
  EXPECT_STREQ(instance->GetINode()->GetName(), _M("-2147483643"));
  EXPECT_EQ(instance->sourceHandle, -2147483643);
  instance->frameBegin(0, &core);
  EXPECT_EQ(instance->primitiveCount, 1);
  instance->frameEnd(&core);
}

TEST_F(FrameAssembly, NoRecordsLeaveTheBoundsEmpty) {
  INode* source = AddSource(vray_test::BoxMesh(2));
  INode* other = AddSource(vray_test::BoxMesh(2));
  Fake().records = {Record(other, Matrix3())};
  LumivaneInstance* instance = InstanceFor(source);
  instance->frameBegin(0, &core);
  EXPECT_EQ(instance->primitiveCount, 0);
  // The entry array exists even with no entries, so primitiveCount, not the pointer, tells whether
  // there is anything to render.
  EXPECT_NE(instance->primitives, nullptr);
  EXPECT_EQ(Bounds(*instance), kEmptyBounds);
  EXPECT_EQ(instance->ownedMeshes, nullptr);
  instance->frameEnd(&core);
}

TEST_F(FrameAssembly, AnEmptyMeshGetsNoEntryAndLeavesTheBoundsAlone) {
  INode* camera = GetCOREInterface()->CreateObjectNode(
      static_cast<Object*>(GetCOREInterface()->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID)));
  // Two records show that the empty mesh is kept and found again, not rebuilt. The first is moved
  // to (3, 3, 3), so a stray point from it would show in the bounds.
  Fake().records = {Record(camera, TransMatrix(Point3(3, 3, 3))), Record(camera, Matrix3())};
  LumivaneInstance* instance = InstanceFor(camera);
  instance->frameBegin(0, &core);
  EXPECT_EQ(instance->primitiveCount, 0);
  EXPECT_EQ(Bounds(*instance), kEmptyBounds);
  EXPECT_EQ(OwnedCount(*instance), 1);  // built once, registered and owned all the same
  EXPECT_EQ(Fake().adds, 1);
  instance->frameEnd(&core);
}

TEST_F(FrameAssembly, TwoRenderNodesOfOneObjectShareTheMeshTheFirstBuilt) {
  INode* first = AddSource(vray_test::BoxMesh(2));
  INode* second = GetCOREInterface()->CreateObjectNode(first->GetObjectRef());  // an instance of the object
  Fake().records = {Record(first, Matrix3()), Record(second, TransMatrix(Point3(9, 0, 0)))};
  LumivaneInstance* a = InstanceFor(first);
  LumivaneInstance* b = InstanceFor(second);
  // The order decides the ownership: a begins first and builds the mesh, b finds it and takes the
  // pointer without owning it.
  a->frameBegin(0, &core);
  b->frameBegin(0, &core);
  EXPECT_EQ(OwnedCount(*a), 1);
  EXPECT_EQ(OwnedCount(*b), 0);
  ASSERT_EQ(b->primitiveCount, 1);
  EXPECT_EQ(b->primitives[0].mesh, a->primitives[0].mesh);
  // The owner ends first, so b must end its frame without relying on the shared mesh.
  a->frameEnd(&core);
  b->frameEnd(&core);
  PostRenderFrame();
}

TEST_F(FrameAssembly, AnUnreadableMeshFileIsTriedOnceAndReportedOnce) {
  const std::string file = TempFile("broken.vrmesh");
  // Writes a valid file first to get a proxy that names it; the content is then replaced by text
  // no reader accepts.
  INode* proxy = AddProxyCube(file);
  { std::ofstream(file, std::ios::trunc) << "not a mesh"; }
  Fake().records = {Record(proxy, Matrix3()), Record(proxy, Matrix3()), Record(proxy, Matrix3())};
  LumivaneInstance* instance = InstanceFor(proxy);
  // Three records in each of two frames make six uses of the file, yet one message is expected:
  // the failure is remembered across records and across frames.
  for (int frame = 0; frame < 2; ++frame) {
    instance->frameBegin(frame * 160, &core);
    EXPECT_EQ(instance->primitiveCount, 0);
    EXPECT_EQ(instance->ownedMeshes, nullptr);
    instance->frameEnd(&core);
    PostRenderFrame();
  }
  std::filesystem::remove(file);
  EXPECT_EQ(Fake().adds, 0);
  // An error: the render lacks the objects.
  int reports = 0;
  for (const LogRecord& entry : GetCOREInterface()->Log()->Entries())
    if (entry.text.find("broken.vrmesh: not a mesh file") != std::string::npos) {
      ++reports;
      EXPECT_EQ(entry.type, static_cast<DWORD>(SYSLOG_ERROR));
    }
  EXPECT_EQ(reports, 1);
}

// An object whose conversion to a mesh runs out of memory.
class ExhaustingObject : public GeomObject {
 public:
  Class_ID ClassID() override { return Class_ID(0x7e57, 0xba5); }
  // Says yes to every class, so the mesh build goes on to ConvertToType, where the exception is
  // thrown.
  int CanConvertToType(Class_ID) override { return 1; }
  Object* ConvertToType(TimeValue, Class_ID) override { throw std::bad_alloc(); }
};

TEST_F(FrameAssembly, RunningOutOfMemoryEndsTheEntriesWithoutReachingTheRenderer) {
  INode* source = AddSource(vray_test::BoxMesh(2));
  INode* exhausting = GetCOREInterface()->CreateObjectNode(new ExhaustingObject);
  // The second record is of the source that runs out of memory.
  Fake().records = {Record(source, Matrix3()), Record(source, TransMatrix(Point3(4, 0, 0)))};
  // Object and node are replaced together, so that the record belongs to the exhausting source as
  // a whole; the transform stays.
  Fake().records[1].object = exhausting->GetObjectRef();
  Fake().records[1].node = exhausting;
  exhausting->SetName(_M("Exhausting"));
  LumivaneInstance* bad = InstanceFor(exhausting);
  LumivaneInstance* good = InstanceFor(source);
  // The exception has to be caught inside frameBegin; the instance is then left with no entries
  // and no meshes.
  EXPECT_NO_THROW(bad->frameBegin(0, &core));
  EXPECT_EQ(bad->primitiveCount, 0);
  EXPECT_EQ(bad->ownedMeshes, nullptr);
  // The failure stays with its own source: the other instance of the same frame still gets its
  // entry.
  good->frameBegin(0, &core);
  EXPECT_EQ(good->primitiveCount, 1);
  bad->frameEnd(&core);
  good->frameEnd(&core);
  // The render says what it left out, once.
  const auto& log = GetCOREInterface()->Log()->Entries();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].type, static_cast<DWORD>(SYSLOG_ERROR));
  EXPECT_EQ(log[0].text,
            "[Lumivane] Out of memory at frame 0: instances of the source node \"Exhausting\" are not rendered");
}

// Every allocation of a frame's assembly that fails leaves an error in the log, whichever it is:
// the entries, a mesh, the list of owned meshes, a mesh's channels.
TEST_F(FrameAssembly, EveryAllocationThatFailsInAFrameIsReported) {
  INode* source = AddSource(vray_test::BoxMesh(2));
  source->SetName(_M("Box"));
  Fake().records = {Record(source, Matrix3()), Record(source, TransMatrix(Point3(4, 0, 0)))};
  LumivaneInstance* instance = InstanceFor(source);
  bool failed = true;
  // Fails the first allocation, then the second, and so on. If a frame makes N allocations, the
  // rounds 0 to N - 1 each lose one, and round N runs through and ends the loop.
  for (int failAt = 0; failed; ++failAt) {
    GetCOREInterface()->Log()->Clear();
    {
      // Lives in its own block so that frameEnd and the checks below can allocate normally again.
      failing_allocations::FailingAllocations failing(failAt);
      instance->frameBegin(0, &core);
      failed = failing.Failed();
    }
    // The same instance serves the next round, so frameEnd has to clear up a frame that stopped at
    // any point.
    instance->frameEnd(&core);
    PostRenderFrame();
    if (!failed) break;
    const auto& log = GetCOREInterface()->Log()->Entries();
    ASSERT_EQ(log.size(), 1u) << "allocation " << failAt;
    EXPECT_EQ(log[0].type, static_cast<DWORD>(SYSLOG_ERROR)) << "allocation " << failAt;
    EXPECT_NE(log[0].text.find("Out of memory at frame 0: instances of the source node \"Box\""), std::string::npos)
        << log[0].text;
  }
}

// The render object's frame end lets the object plug-in's records go, whether or not a render
// instance did already.
TEST_F(FrameAssembly, TheRenderObjectsFrameEndFreesTheRecords) {
  auto* object = static_cast<Lumivane*>(static_cast<Object*>(GetLumivaneClassDesc()->Create(FALSE)));
  INode* renderNode = GetCOREInterface()->CreateObjectNode(object);
  object->init(ObjectState(object), renderNode, &core);
  object->frameBegin(0, &core);
  // Called directly, as no render instance is there to ask for the records.
  scatterProxy.calculateScatterProxy(0);
  ASSERT_TRUE(Fake().held);
  object->frameEnd(&core);
  EXPECT_FALSE(Fake().held);
  EXPECT_EQ(Fake().frees, 1);
  object->frameEnd(&core);  // nothing held: harmless
  EXPECT_EQ(Fake().frees, 1);
}

// The same in every build, whether the name is read in 8-bit or wide characters; a number beyond
// the 32-bit range reads as its nearest end.
TEST(ParseSourceHandle, TheRenderNodesNameAsADecimalNumber) {
  // Blanks are skipped, then one sign is taken, then digits up to the first other character; "- 5"
  // gives 0 because a blank follows the sign. Numbers are clamped, not wrapped: 4294967295 would
  // wrap to -1.
  const struct {
    const MCHAR* name;
    int32_t handle;
  } cases[] = {{_M("42"), 42},
               {_M("  17abc"), 17},
               {_M(" 12x"), 12},
               {_M("\t\n9"), 9},
               {_M("-5"), -5},
               {_M("-7"), -7},
               {_M("+8"), 8},
               {_M("abc"), 0},
               {_M(""), 0},
               {_M("- 5"), 0},
               {_M("12\u00FC"), 12},
               {_M("\u00FC12"), 0},
               {_M("2147483647"), INT32_MAX},
               {_M("-2147483648"), INT32_MIN},
               {_M("2147483648"), INT32_MAX},
               {_M("4294967295"), INT32_MAX},
               {_M("-4294967297"), INT32_MIN},
               {_M("99999999999999999999"), INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(ParseSourceHandle(c.name), c.handle) << '"' << Utf8String(c.name) << '"';
  EXPECT_EQ(ParseSourceHandle(nullptr), 0);
}

}  // namespace
