#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/inode.h"
#include "ref_test_doubles.h"

namespace {

std::vector<ReferenceMaker*> Dependents(const ReferenceTarget& target) {
  std::vector<ReferenceMaker*> makers;
  for (int i = 0; i < target.NumDependents(); ++i) makers.push_back(target.GetDependent(i));
  return makers;
}

TEST(References, DependentsKeepTheOrderInWhichTheyFirstReferenced) {
  int destroyed = 0;
  auto* target = new CountedTarget(&destroyed);
  RecordingMaker first, second, third;
  ASSERT_EQ(second.ReplaceReference(0, target), REF_SUCCEED);
  ASSERT_EQ(first.ReplaceReference(0, target), REF_SUCCEED);
  ASSERT_EQ(third.ReplaceReference(0, target), REF_SUCCEED);
  first.ReplaceReference(1, target);  // a second reference of the same maker
  EXPECT_EQ(Dependents(*target), (std::vector<ReferenceMaker*>{&second, &first, &third}));

  first.DeleteReference(0);
  EXPECT_EQ(Dependents(*target), (std::vector<ReferenceMaker*>{&second, &first, &third}))
      << "still referenced through reference 1";
  second.DeleteReference(0);
  EXPECT_EQ(Dependents(*target), (std::vector<ReferenceMaker*>{&first, &third}));
  EXPECT_EQ(first.refs[0], nullptr);
  EXPECT_EQ(first.refs[1], target);
  EXPECT_EQ(destroyed, 0);
}

TEST(References, ReplaceMovesTheMakerAndDeletesAnOrphanedTarget) {
  int destroyedOld = 0, destroyedNew = 0;
  auto* oldTarget = new CountedTarget(&destroyedOld);
  auto* newTarget = new CountedTarget(&destroyedNew);
  RecordingMaker maker;
  maker.ReplaceReference(0, oldTarget);
  ASSERT_EQ(maker.ReplaceReference(0, newTarget), REF_SUCCEED);
  EXPECT_EQ(maker.refs[0], newTarget);
  EXPECT_EQ(Dependents(*newTarget), (std::vector<ReferenceMaker*>{&maker}));
  EXPECT_EQ(destroyedOld, 1) << "the old target lost its last dependent";

  // Without deleteOld the released target stays alive.
  auto* kept = new CountedTarget(&destroyedOld);
  maker.ReplaceReference(1, kept);
  maker.ReplaceReference(1, nullptr, FALSE);
  EXPECT_EQ(destroyedOld, 1);
  EXPECT_EQ(kept->NumDependents(), 0);
  delete kept;

  EXPECT_EQ(maker.ReplaceReference(2, newTarget), REF_FAIL) << "index out of range";
  EXPECT_EQ(maker.ReplaceReference(-1, newTarget), REF_FAIL);
  maker.DeleteAllRefs();
  EXPECT_EQ(destroyedNew, 1);
}

TEST(References, NodesBelongToTheSceneAndOutliveTheirLastReference) {
  auto* node = new INode(_M("Box001"));
  {
    RecordingMaker maker;
    maker.ReplaceReference(0, node);
  }
  EXPECT_EQ(node->NumDependents(), 0);
  EXPECT_STREQ(node->GetName(), _M("Box001"));
  INode other;
  EXPECT_NE(other.GetHandle(), node->GetHandle());
  delete node;
}

TEST(References, ATargetDeletedWhileReferencedClearsTheReferencesToIt) {
  auto* target = new CountedTarget();
  RecordingMaker a, b;
  a.ReplaceReference(0, target);
  a.ReplaceReference(1, target);
  b.ReplaceReference(1, target);
  target->DeleteThis();
  EXPECT_EQ(a.refs, (std::vector<RefTargetHandle>{nullptr, nullptr}));
  EXPECT_EQ(b.refs[1], nullptr);
  ASSERT_EQ(a.messages.size(), 1u);
  EXPECT_EQ(a.messages[0].message, REFMSG_TARGET_DELETED);
  EXPECT_EQ(a.messages[0].target, target);
  // The makers can go on without it.
  EXPECT_EQ(a.ReplaceReference(0, nullptr), REF_SUCCEED);
}

TEST(References, AMakerReleasesItsReferencesWhenDestroyed) {
  int destroyed = 0;
  auto* shared = new CountedTarget(&destroyed);
  RecordingMaker stays;
  stays.ReplaceReference(0, shared);
  {
    // A maker that forgets to release its references: the host releases them.
    struct Careless : ReferenceMaker {
      RefTargetHandle ref = nullptr;
      int NumRefs() override { return 1; }
      RefTargetHandle GetReference(int) override { return ref; }
      void SetReference(int, RefTargetHandle target) override { ref = target; }
    } careless;
    careless.ReplaceReference(0, shared);
    EXPECT_EQ(shared->NumDependents(), 2);
  }
  EXPECT_EQ(Dependents(*shared), (std::vector<ReferenceMaker*>{&stays}));
  stays.DeleteAllRefs();
  EXPECT_EQ(destroyed, 1);
}

TEST(References, ChangesPropagateThroughDependentsThatAnswerSuccess) {
  // texture <- middle <- top, and texture <- side (which answers REF_FAIL).
  auto* texture = new CountedTarget();
  auto* middle = new CountedTarget();
  RecordingMaker top, side;
  middle->ReplaceReference(0, texture);
  top.ReplaceReference(0, middle);
  side.ReplaceReference(0, texture);
  side.answer = REF_FAIL;

  texture->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  ASSERT_EQ(middle->messages.size(), 1u);
  EXPECT_EQ(middle->messages[0].target, texture);
  ASSERT_EQ(top.messages.size(), 1u);
  EXPECT_EQ(top.messages[0].target, middle) << "passed on naming the middle target";
  EXPECT_EQ(top.messages[0].message, REFMSG_CHANGE);

  texture->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, FALSE);
  EXPECT_EQ(top.messages.size(), 1u) << "not propagated";
  EXPECT_EQ(middle->messages.size(), 2u);
  top.DeleteAllRefs();
  side.DeleteAllRefs();
}

TEST(References, AReferenceThatWouldCloseALoopIsRefused) {
  auto* a = new CountedTarget();
  auto* b = new CountedTarget();
  RecordingMaker root;
  root.ReplaceReference(0, a);
  a->ReplaceReference(0, b);
  EXPECT_EQ(b->ReplaceReference(0, a), REF_FAIL);
  EXPECT_EQ(a->ReplaceReference(0, a), REF_FAIL);
  EXPECT_EQ(b->refs[0], nullptr);
  EXPECT_EQ(a->refs[0], b);
  root.DeleteAllRefs();
}

// A maker refuses a target by not storing it, whether it leaves the reference as it was or
// empties it: either way it keeps its old target and the refused one gains no dependent.
TEST(References, ATargetTheMakerDoesNotStoreIsRefusedAndTheOldOneKept) {
  struct Picky : RecordingMaker {
    bool emptiesOnRefusal = false;
    void SetReference(int i, RefTargetHandle target) override {
      if (target == nullptr || dynamic_cast<CountedTarget*>(target) != nullptr)
        refs[i] = target;
      else if (emptiesOnRefusal)
        refs[i] = nullptr;
    }
  };
  for (const bool empties : {false, true}) {
    SCOPED_TRACE(empties ? "empties the reference" : "leaves the reference");
    int destroyed = 0;
    auto* kept = new CountedTarget(&destroyed);
    auto* texmap = new CountedTexmap(&destroyed);
    Picky maker;
    maker.emptiesOnRefusal = empties;
    ASSERT_EQ(maker.ReplaceReference(0, kept), REF_SUCCEED);
    EXPECT_EQ(maker.ReplaceReference(0, texmap), REF_FAIL);
    EXPECT_EQ(maker.refs[0], kept);
    EXPECT_EQ(maker.GetReference(0), kept);
    EXPECT_EQ(Dependents(*kept), (std::vector<ReferenceMaker*>{&maker}));
    EXPECT_EQ(texmap->NumDependents(), 0);
    EXPECT_EQ(maker.ReplaceReference(1, texmap), REF_FAIL) << "refused into an empty reference too";
    EXPECT_EQ(maker.refs[1], nullptr);
    EXPECT_EQ(destroyed, 0) << "a refused target stays with whoever made it";
    delete texmap;
    maker.DeleteAllRefs();
    EXPECT_EQ(destroyed, 2);
  }
}

TEST(References, ADependentMayReleaseTheTargetWhileBeingNotified) {
  int destroyed = 0;
  auto* target = new CountedTarget(&destroyed);
  struct Releaser : RecordingMaker {
    RefResult NotifyRefChanged(const Interval&, RefTargetHandle, PartID&, RefMessage) override {
      DeleteReference(0);
      return REF_SUCCEED;
    }
  } only;
  only.ReplaceReference(0, target);
  target->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  EXPECT_EQ(destroyed, 1) << "deleted once the notification returned";
}

// A maker of two references that logs, in one list shared by all, each deletion it is told of,
// and may release other makers' references to the target as it is told.
struct DeletionLogger : RecordingMaker {
  explicit DeletionLogger(std::vector<ReferenceMaker*>& log) : log(log) {}
  RefResult NotifyRefChanged(const Interval& interval, RefTargetHandle target, PartID& part,
                             RefMessage message) override {
    if (message == REFMSG_TARGET_DELETED) log.push_back(this);
    for (RecordingMaker* other : releases) other->DeleteAllRefs();
    return RecordingMaker::NotifyRefChanged(interval, target, part, message);
  }
  std::vector<ReferenceMaker*>& log;
  std::vector<RecordingMaker*> releases;
};

// Many makers join, leave and join again through either of their two references, in a fixed
// pseudo-random sequence: the dependents are always each maker that holds a reference, once,
// in the order of its joining since it last left; a destroyed target tells them in that order.
TEST(References, ManyDependentsStayListedOnceInTheOrderTheyJoined) {
  for (const int makerCount : {3, 17, 40, 300}) {
    SCOPED_TRACE(testing::Message() << makerCount << " makers");
    int destroyed = 0;
    auto* target = new CountedTarget(&destroyed);
    std::vector<ReferenceMaker*> told;
    std::vector<std::unique_ptr<DeletionLogger>> makers;
    for (int i = 0; i < makerCount; ++i) makers.push_back(std::make_unique<DeletionLogger>(told));
    RecordingMaker anchor(1);  // keeps the target alive while every other maker may leave
    anchor.ReplaceReference(0, target);

    std::vector<ReferenceMaker*> expected{&anchor};
    uint32_t state = 12345;
    for (int step = 0; step < 40 * makerCount; ++step) {
      state = state * 1664525u + 1013904223u;
      DeletionLogger& maker = *makers[(state >> 8) % static_cast<uint32_t>(makerCount)];
      const int which = static_cast<int>((state >> 4) & 1);
      // Three joins to one leave while the list grows, then the other way round, then growing
      // again: it passes to and fro between a few dependents and nearly all makers.
      const bool growing = step / (40 * makerCount / 3) != 1;
      const bool join = (((state >> 5) & 3) != 0) == growing;
      const bool listedBefore = maker.refs[0] != nullptr || maker.refs[1] != nullptr;
      maker.ReplaceReference(which, join ? target : nullptr);
      const bool listed = maker.refs[0] != nullptr || maker.refs[1] != nullptr;
      if (listed && !listedBefore) expected.push_back(&maker);
      if (!listed && listedBefore) expected.erase(std::find(expected.begin(), expected.end(), &maker));
      ASSERT_EQ(target->NumDependents(), static_cast<int>(expected.size())) << "step " << step;
      if (step % 37 == 0) {
        ASSERT_EQ(Dependents(*target), expected) << "step " << step;
      }
    }
    EXPECT_EQ(Dependents(*target), expected);

    // The first maker told of the deletion releases every third of the others; they are not told.
    auto* first = dynamic_cast<DeletionLogger*>(expected[1]);
    ASSERT_NE(first, nullptr);
    for (size_t i = 2; i < expected.size(); i += 3) {
      first->releases.push_back(static_cast<RecordingMaker*>(expected[i]));
      expected[i] = nullptr;
    }
    expected.erase(std::remove(expected.begin(), expected.end(), nullptr), expected.end());
    expected.erase(expected.begin());  // the anchor logs nothing
    delete target;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(told, expected);
    for (const auto& maker : makers) EXPECT_TRUE(maker->refs[0] == nullptr && maker->refs[1] == nullptr);
  }
}

// Of many dependents, one that releases later ones while it is told of a change: those are not
// told, the others are, each once and in order.
TEST(References, ManyDependentsReleasedWhileNotifiedAreNotTold) {
  int destroyed = 0;
  auto* target = new CountedTarget(&destroyed);
  std::vector<ReferenceMaker*> told;
  std::vector<std::unique_ptr<DeletionLogger>> makers;
  for (int i = 0; i < 50; ++i) {
    makers.push_back(std::make_unique<DeletionLogger>(told));
    makers.back()->ReplaceReference(i % 2, target);
  }
  for (int i = 11; i < 50; i += 2) makers[10]->releases.push_back(makers[i].get());
  target->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
  for (int i = 0; i < 50; ++i) {
    const bool released = i > 10 && i % 2 == 1;
    EXPECT_EQ(makers[i]->messages.size(), released ? 0u : 1u) << "maker " << i;
  }
  EXPECT_EQ(target->NumDependents(), 50 - 20);
  EXPECT_EQ(destroyed, 0);
  for (int i = 0; i < 50; i += 2) makers[i]->DeleteAllRefs();
  EXPECT_EQ(Dependents(*target), (std::vector<ReferenceMaker*>{makers[1].get(), makers[3].get(), makers[5].get(),
                                                                makers[7].get(), makers[9].get()}));
  for (int i = 1; i < 10; i += 2) makers[i]->DeleteAllRefs();
  EXPECT_EQ(destroyed, 1) << "deleted with its last dependent";
}

TEST(RemapDir, ClonesEveryTargetOnceAndSharesItInTheCopy) {
  int destroyed = 0;
  auto* shared = new CountedTarget(&destroyed);
  auto* left = new CountedTarget(&destroyed);
  auto* right = new CountedTarget(&destroyed);
  left->ReplaceReference(0, shared);
  right->ReplaceReference(0, shared);
  RecordingMaker scene;
  scene.ReplaceReference(0, left);
  scene.ReplaceReference(1, right);

  RemapDir remap;
  auto* leftCopy = static_cast<CountedTarget*>(remap.CloneRef(left));
  auto* rightCopy = static_cast<CountedTarget*>(remap.CloneRef(right));
  EXPECT_NE(leftCopy->refs[0], shared);
  EXPECT_EQ(leftCopy->refs[0], rightCopy->refs[0]) << "one clone of the shared target";
  EXPECT_EQ(remap.FindMapping(shared), leftCopy->refs[0]);
  EXPECT_EQ(remap.CloneRef(left), leftCopy);
  EXPECT_EQ(remap.CloneRef(nullptr), nullptr);

  RecordingMaker copies;
  copies.ReplaceReference(0, leftCopy);
  copies.ReplaceReference(1, rightCopy);
  copies.DeleteAllRefs();
  EXPECT_EQ(destroyed, 3) << "the copies went with their last reference";
  scene.DeleteAllRefs();
  EXPECT_EQ(destroyed, 6);
}

}  // namespace
