// The scatter proxy interface as the connectors use it: one computation per frame, held until
// freed, and the shared geometry table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/verrandor_params.h"
#include "handoff/render_notifications.h"
#include "handoff/scatter_proxy_cache.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/log_sys.h"
#include "host/notify.h"
#include "host/primitive_objects.h"
#include "plugin/engine/counting_surface.h"
#include "proxy/scatter_proxy.h"
#include "scatter/verrandor.h"
#include "support/failing_allocations.h"
#include "support/fresh_host.h"

// These tests drive the exported functions in the order a render does: calculate, read the count
// and the records, then free them or send the post-frame and post-render notifications. The
// functions share one cache and one geometry table that outlive a single test, so the fixture
// empties both before a test starts. MakeScatter builds the smallest scene that yields records,
// and the tests then change its parameters between calls to tell a held result from a fresh one.
// The cache's computed flag separates a frame that was computed and came out empty from one that
// still has to be computed.
DLLEXPORT void calculateScatterProxy(int t);
DLLEXPORT int getScatterProxyCount();
DLLEXPORT ScatterProxy* getScatterProxy();
DLLEXPORT void freeScatterProxy();
DLLEXPORT ObjectMeshSample* getObjectMeshSample(void* object, int animSample);
DLLEXPORT void addObjectMeshSample(ScatterProxy* record, void* meshData, Box3* bbox, float scale);
DLLEXPORT void* deleteObjectMeshSample(int index);

namespace verrandor {
namespace {

class ScatterProxyInterface : public FreshHost {
 protected:
  // The geometry table needs its own reset here because TearDown does not clear it:
  // MeshSampleTable, for one, ends with an entry that still points at its local variable.
  void SetUp() override {
    FreshHost::SetUp();
    freeScatterProxy();
    ForgetObjectMeshSamples();
  }
  // Records point into scene objects, such as anim into the scatter's animSettings, so they are
  // let go before the base class takes the host down.
  void TearDown() override {
    freeScatterProxy();
    FreshHost::TearDown();
  }
  INode* MakeNode(Class_ID classId, const char* name) {
    auto* object = static_cast<Object*>(GetCOREInterface()->CreateInstance(GEOMOBJECT_CLASS_ID, classId));
    INode* node = GetCOREInterface()->CreateObjectNode(object);
    node->SetName(HostString(name).c_str());
    return node;
  }
  // A plane with a box scattered over it.
  Verrandor* MakeScatter(int count, INode** scatterNode = nullptr) {
    INode* ground = MakeNode(kPlaneObjectClassID, "Ground");
    ground->GetObjectRef()->GetParamBlock(0)->SetValue(kPlaneLength, 0, 100.0f);
    ground->GetObjectRef()->GetParamBlock(0)->SetValue(kPlaneWidth, 0, 100.0f);
    INode* box = MakeNode(kBoxObjectClassID, "Box");
    auto* scatter = new Verrandor();
    INode* node = GetCOREInterface()->CreateObjectNode(scatter);
    if (scatterNode) *scatterNode = node;
    scatter->pblock->SetValue(kNodeMesh, 0, ground);
    scatter->pblock->SetValue(kScatterObjectsNodeList, 0, box, 0);
    scatter->pblock->SetValue(kCount, 0, count);
    return scatter;
  }
};

TEST_F(ScatterProxyInterface, NothingHeldBeforeACalculation) {
  EXPECT_EQ(getScatterProxyCount(), 0);
  EXPECT_EQ(getScatterProxy(), nullptr);
  calculateScatterProxy(0);  // nothing to render: stays empty, the next call tries again
  // The flag staying 0 is what lets the next call try again; a computed frame without instances
  // sets it to 1.
  EXPECT_EQ(TheScatterProxyCache().computed, 0);
  EXPECT_EQ(getScatterProxy(), nullptr);
}

TEST_F(ScatterProxyInterface, OneComputationIsHeldUntilFreed) {
  Verrandor* scatter = MakeScatter(500);
  calculateScatterProxy(0);
  const ScatterProxy* first = getScatterProxy();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(getScatterProxyCount(), 500);
  // The record holds the address of the object's own settings, so the object has to outlive the
  // records.
  EXPECT_EQ(first[0].anim, &scatter->animSettings);
  // Both the parameter and the time change, so a recomputation would show up as 10 records instead
  // of 500.
  scatter->pblock->SetValue(kCount, 0, 10);
  calculateScatterProxy(4800);
  EXPECT_EQ(getScatterProxy(), first) << "a held result is kept whatever the time";
  EXPECT_EQ(getScatterProxyCount(), 500);
  freeScatterProxy();
  // The second call finds nothing held and must leave the empty state as it is.
  freeScatterProxy();
  EXPECT_EQ(getScatterProxyCount(), 0);
  calculateScatterProxy(4800);
  EXPECT_EQ(getScatterProxyCount(), 10);
}

// The records of a frame that were let go serve the next frame of the render: its records
// are written into the same storage when it has room. After the render nothing is kept.
TEST_F(ScatterProxyInterface, TheNextFrameWritesIntoTheRecordsOfTheLast) {
  Verrandor* scatter = MakeScatter(500);
  calculateScatterProxy(0);
  const ScatterProxy* first = getScatterProxy();
  // Ends the frame but not the render: the records are gone for the callers while their storage
  // stays for reuse.
  OnPostRenderFrame(nullptr, nullptr);
  // 400 records fit in the storage of 500, so the address must stay the same. The old pointer is
  // only compared, not read.
  scatter->pblock->SetValue(kCount, 0, 400);
  calculateScatterProxy(160);
  EXPECT_EQ(getScatterProxy(), first);
  EXPECT_EQ(getScatterProxyCount(), 400);
  freeScatterProxy();
  OnPostRender(nullptr, nullptr);
  scatter->pblock->SetValue(kCount, 0, 900);
  calculateScatterProxy(0);
  EXPECT_EQ(getScatterProxyCount(), 900) << "more records than the last frame's storage holds";
}

// The frames of a render of a scene where nothing moves: the surface is converted for the first
// frame only, and every frame hands over the same records (in no fixed order). A surface that
// changes between frames is converted again.
TEST_F(ScatterProxyInterface, TheNextFrameOfAStillSceneMakesNoTargetAgain) {
  auto* surface = new test_scene::CountingSurface;
  INode* ground = GetCOREInterface()->CreateObjectNode(surface);
  Verrandor* scatter = MakeScatter(300);
  // Replaces the plane that MakeScatter set, so the surface scattered over is the one that counts
  // its conversions.
  scatter->pblock->SetValue(kNodeMesh, 0, ground);
  // Runs one whole frame and returns 12 floats a record, the four rows of its matrix. They are
  // copied out before the notification releases the records, and sorted so that two frames compare
  // equal whatever order their records came in.
  const auto frame = [](TimeValue t) {
    calculateScatterProxy(t);
    const ScatterProxy* records = getScatterProxy();
    std::vector<std::vector<float>> values(getScatterProxyCount());
    for (int i = 0; i < getScatterProxyCount(); ++i)
      for (int row = 0; row < 4; ++row)
        for (int axis = 0; axis < 3; ++axis) values[i].push_back(records[i].tm.GetRow(row)[axis]);
    std::sort(values.begin(), values.end());
    OnPostRenderFrame(nullptr, nullptr);
    return values;
  };
  const std::vector<std::vector<float>> first = frame(0);
  // Without this, frames that are all empty would compare equal below and prove nothing.
  ASSERT_FALSE(first.empty());
  const int conversions = surface->conversions;
  EXPECT_EQ(conversions, 1);
  for (TimeValue t : {160, 320}) {
    EXPECT_EQ(frame(t), first) << "frame at " << t;
    EXPECT_EQ(surface->conversions, conversions) << "frame at " << t;
  }
  surface->Resize(20);
  frame(480);
  EXPECT_EQ(surface->conversions, conversions + 1);
  OnPostRender(nullptr, nullptr);
}

TEST_F(ScatterProxyInterface, AnObjectWithoutSourcesStillCompletesTheComputation) {
  Verrandor* scatter = MakeScatter(100);
  // The cast gives the null its node pointer type, which a bare nullptr would not carry into
  // SetValue.
  scatter->pblock->SetValue(kScatterObjectsNodeList, 0, static_cast<INode*>(nullptr), 0);
  calculateScatterProxy(0);
  EXPECT_EQ(TheScatterProxyCache().computed, 1);
  EXPECT_EQ(getScatterProxyCount(), 0);
  // An empty result still has a non-null pointer; null means nothing was computed or memory ran
  // out.
  EXPECT_NE(getScatterProxy(), nullptr);
}

TEST_F(ScatterProxyInterface, RenderListTakesObjectsThatAreOnAndShown) {
  INode* node = nullptr;
  Verrandor* scatter = MakeScatter(50, &node);
  node->Hide(TRUE);
  calculateScatterProxy(0);
  EXPECT_EQ(TheScatterProxyCache().computed, 0) << "its only node is hidden";
  GetCOREInterface()->SetRendHidden(TRUE);
  // No free is needed before this call, because the hidden node left the frame uncomputed.
  calculateScatterProxy(0);
  EXPECT_EQ(getScatterProxyCount(), 50);
  // Without this the 50 held records would be kept and computed would stay 1, whatever SetOn does.
  freeScatterProxy();
  scatter->SetOn(0);
  calculateScatterProxy(0);
  EXPECT_EQ(TheScatterProxyCache().computed, 0) << "an object that is off is never rendered";
}

TEST_F(ScatterProxyInterface, CollisionsThinTheRenderSet) {
  Verrandor* scatter = MakeScatter(400);
  calculateScatterProxy(0);
  const int all = getScatterProxyCount();
  freeScatterProxy();
  scatter->pblock->SetValue(kGenerateCollisions, 0, 1);
  scatter->pblock->SetValue(kReceiveCollisions, 0, 1);
  calculateScatterProxy(0);
  // Guards against a pass by removing every instance, which would also be fewer than before.
  EXPECT_GT(getScatterProxyCount(), 0);
  EXPECT_LT(getScatterProxyCount(), all) << "overlapping boxes on a small plane are thinned";
}

// Out of memory at any allocation of a render computation: error 6 once, and the frame counts
// as computed. When Calculate itself cannot allocate, the frame holds no record at all (count
// 0, records null), never a count without its records; an object whose own computation ran out
// only loses its instances. Later calls of the frame compute nothing and log nothing.
TEST_F(ScatterProxyInterface, OutOfMemoryEndsTheFrameWithoutRecords) {
  Verrandor* first = MakeScatter(300);
  Verrandor* second = MakeScatter(200);
  // Collisions are switched on for both objects so that the allocations of the thinning step are
  // among those made to fail.
  for (Verrandor* scatter : {first, second}) {
    scatter->pblock->SetValue(kGenerateCollisions, 0, 1);
    scatter->pblock->SetValue(kReceiveCollisions, 0, 1);
  }
  calculateScatterProxy(0);
  const int full = getScatterProxyCount();
  freeScatterProxy();
  int withoutRecords = 0;
  // The loop has no bound of its own: failAt grows until a computation gets through without
  // reaching the failing allocation.
  for (int failAt = 0;; ++failAt) {
    GetCOREInterface()->Log()->Clear();
    bool failed;
    {
      // The scope ends the failures before the checks, whose strings allocate too; the outcome is
      // read out while the object still exists.
      failing_allocations::FailingAllocations failing(failAt);
      calculateScatterProxy(0);
      failed = failing.Failed();
    }
    if (!failed) {
      // A full count after all the failed rounds shows that they left nothing behind that changes
      // a later computation.
      EXPECT_EQ(getScatterProxyCount(), full);
      break;
    }
    SCOPED_TRACE("allocation " + std::to_string(failAt));
    EXPECT_EQ(TheScatterProxyCache().computed, 1);
    if (getScatterProxy() == nullptr) {
      EXPECT_EQ(getScatterProxyCount(), 0);
      ++withoutRecords;
    }
    const size_t entries = Log().size();
    // Asserted rather than expected, since the next lines read the first entry.
    ASSERT_EQ(entries, 1u);
    EXPECT_EQ(Log()[0].type, SYSLOG_ERROR);
    EXPECT_NE(Log()[0].text.find("Out of Memoty."), std::string::npos);
    calculateScatterProxy(4800);
    EXPECT_EQ(Log().size(), entries) << "the frame is not computed again";
    // Lets the next round compute again; otherwise the failed frame would stay held.
    freeScatterProxy();
  }
  EXPECT_GE(withoutRecords, 2) << "the removed flags and the packed records";
}

TEST_F(ScatterProxyInterface, PostRenderFrameReleasesTheRecordsAndForgetsGeometry) {
  MakeScatter(20);
  calculateScatterProxy(0);
  ScatterProxy* records = getScatterProxy();
  // The address of a local serves as geometry, so the table must hand it back or forget it, but
  // not free it.
  int geometry = 0;
  Box3 box(Point3(0, 0, 0), Point3(1, 1, 1));
  addObjectMeshSample(&records[0], &geometry, &box, 1.0f);
  // The key is copied out now because the records are released before the second lookup.
  void* const key = records[0].object;
  const int sample = records[0].animSample;
  ASSERT_NE(getObjectMeshSample(key, sample), nullptr);
  OnPostRenderFrame(nullptr, nullptr);
  EXPECT_EQ(getScatterProxyCount(), 0);
  EXPECT_EQ(getScatterProxy(), nullptr);
  EXPECT_EQ(getObjectMeshSample(key, sample), nullptr) << "forgotten, not freed";
}

TEST_F(ScatterProxyInterface, MeshSampleTable) {
  // Entries are keyed by the object and animSample together. The record starts zeroed, so the
  // first key is sample 0.
  ScatterProxy record{};
  int objectKey = 0, meshA = 0, meshB = 0;
  record.object = &objectKey;
  Box3 box(Point3(-1, -1, -1), Point3(1, 1, 1));
  addObjectMeshSample(&record, nullptr, &box, 1.0f);
  EXPECT_EQ(getObjectMeshSample(&objectKey, 0), nullptr) << "a null geometry leaves the slot free";
  addObjectMeshSample(&record, &meshA, &box, 2.0f);
  record.animSample = 1;
  addObjectMeshSample(&record, &meshB, &box, 3.0f);
  // Sample 1 now has two entries, meshB at scale 3 and meshA at scale 4; the lookup stops at the
  // earlier one.
  addObjectMeshSample(&record, &meshA, &box, 4.0f);
  ASSERT_NE(getObjectMeshSample(&objectKey, 0), nullptr);
  EXPECT_EQ(getObjectMeshSample(&objectKey, 0)->meshData, &meshA);
  EXPECT_EQ(getObjectMeshSample(&objectKey, 1)->meshData, &meshB) << "the same pair finds the first slot";
  EXPECT_EQ(getObjectMeshSample(&objectKey, 1)->scale, 3.0f);
  // The index is that of a slot, not a sample, and the stored pointer comes back to the caller. An
  // index outside the table, on either side, gives null.
  EXPECT_EQ(deleteObjectMeshSample(0), &meshA);
  EXPECT_EQ(getObjectMeshSample(&objectKey, 0), nullptr);
  EXPECT_EQ(deleteObjectMeshSample(10000), nullptr);
  EXPECT_EQ(deleteObjectMeshSample(-1), nullptr);
}

}  // namespace
}  // namespace verrandor
