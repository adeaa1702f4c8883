// Creating an object with the mouse: the stand-in's view, the events a click and a drag send,
// and what becomes of the node and the object.
#include <gtest/gtest.h>

#include "host/creation_driver.h"
#include "host/inode.h"
#include "host/primitive_objects.h"
#include "host/scene_graph.h"
#include "scene_test_doubles.h"
#include "support/fresh_host.h"

namespace {

using namespace scene_test;

// Records the events a creation callback receives and answers as it is told.
class RecordingCallBack : public CreateMouseCallBack {
 public:
  std::vector<std::pair<int, int>> events;  // (msg, point)
  // Answer to the second point, which decides the outcome: CREATE_STOP finishes the object and
  // CREATE_ABORT abandons it.
  int answerOnPoint1 = CREATE_STOP;
  int proc(ViewExp*, int msg, int point, int, IPoint2, Matrix3& mat) override {
    events.emplace_back(msg, point);
    // Written on each event, whatever the mouse position, so a node found at (1, 2, 3) must have
    // taken its place from this matrix.
    mat = TransMatrix(Point3(1, 2, 3));
    if (msg == MOUSE_ABORT) return CREATE_ABORT;
    return msg == MOUSE_POINT && point == 1 ? answerOnPoint1 : CREATE_CONTINUE;
  }
};

// Reports its own destruction through a flag in the test, so the flag must outlive the object. The
// callback belongs to the test and is not freed here.
class RecordedObject : public GeomObject {
 public:
  explicit RecordedObject(RecordingCallBack* callback, bool* deleted) : callback(callback), deleted(deleted) {}
  ~RecordedObject() override { *deleted = true; }
  CreateMouseCallBack* GetCreateMouseCallBack() override { return callback; }

 private:
  RecordingCallBack* callback;
  bool* deleted;
};

class CreationTest : public FreshHost {
 protected:
  Interface* core = GetCOREInterface();
};

TEST_F(CreationTest, TheViewIsATopViewWithOnePixelPerWorldUnit) {
  struct Case {
    IPoint2 screen;
    Point3 world;
  };
  // Screen y grows downwards and world y upwards, so y changes sign and x does not: pixel (3, 4)
  // is world (3, -4, 0).
  const Case cases[] = {{{0, 0}, {0, 0, 0}}, {{3, 4}, {3, -4, 0}}, {{-5, 2}, {-5, -2, 0}}, {{100, -7}, {100, 7, 0}}};
  ViewExp& view = core->GetActiveViewExp();
  for (const Case& c : cases) {
    IPoint2 out;
    EXPECT_EQ(view.SnapPoint(c.screen, out, nullptr, 0), c.world);
    // The snapped screen point equals the input, so the view applies no grid of its own.
    EXPECT_EQ(out, c.screen);
    IPoint2 same = c.screen;
    EXPECT_EQ(view.SnapPoint(same, same), c.world);  // in and out may be one variable
  }
}

TEST_F(CreationTest, AClickAndADragSendTheirPointsAndMakeASelectedNode) {
  struct Case {
    const char* what;
    bool drag;
    std::vector<std::pair<int, int>> events;
  };
  // A click sends its two points with no move between them. A drag adds four moves, which already
  // carry point 1 because the first point has been placed.
  const Case cases[] = {
      {"click", false, {{MOUSE_POINT, 0}, {MOUSE_POINT, 1}}},
      {"drag", true, {{MOUSE_POINT, 0}, {MOUSE_MOVE, 1}, {MOUSE_MOVE, 1}, {MOUSE_MOVE, 1}, {MOUSE_MOVE, 1}, {MOUSE_POINT, 1}}},
  };
  for (const Case& c : cases) {
    RecordingCallBack callback;
    bool deleted = false;
    // The test never deletes the object itself; it goes away with its node.
    auto* object = new RecordedObject(&callback, &deleted);
    // The counter runs on across iterations, so the check compares with its value before this
    // creation and expects one more.
    const int redraws = core->RedrawCount();
    INode* node = c.drag ? CreateByDrag(object, {0, 0}, {10, 10}) : CreateByClick(object, {5, 5});
    ASSERT_NE(node, nullptr) << c.what;
    EXPECT_EQ(callback.events, c.events) << c.what;
    EXPECT_EQ(node->GetObjectRef(), object);
    EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(1, 2, 3));  // the callback's matrix
    ASSERT_EQ(core->GetSelNodeCount(), 1);
    EXPECT_EQ(core->GetSelNode(0), node);
    EXPECT_EQ(core->RedrawCount(), redraws + 1);
    EXPECT_FALSE(deleted);
    // The object tells its end through a flag of this iteration: it must end here.
    core->DeleteNode(node, FALSE);
    EXPECT_TRUE(deleted);
  }
}

TEST_F(CreationTest, AnAbandonedCreationDeletesTheNodeAndTheObject) {
  struct Case {
    const char* what;
    int answerOnPoint1;
    // The events hold a message and a position without a point index; the driver works the index
    // out, and the expected pairs check it.
    std::vector<CreationEvent> events;
    std::vector<std::pair<int, int>> expected;
  };
  // The index stays 0 until the first point is placed and is 1 after it. When the events end
  // early, the driver itself sends MOUSE_ABORT with the current index, even if no event came at
  // all. When the callback has already aborted, no further message follows.
  const Case cases[] = {
      {"the callback aborts", CREATE_ABORT, {{MOUSE_POINT, {0, 0}}, {MOUSE_POINT, {1, 1}}},
       {{MOUSE_POINT, 0}, {MOUSE_POINT, 1}}},
      {"the events run out", CREATE_STOP, {{MOUSE_FREEMOVE, {0, 0}}, {MOUSE_POINT, {0, 0}}, {MOUSE_MOVE, {2, 2}}},
       {{MOUSE_FREEMOVE, 0}, {MOUSE_POINT, 0}, {MOUSE_MOVE, 1}, {MOUSE_ABORT, 1}}},
      {"no event", CREATE_STOP, {}, {{MOUSE_ABORT, 0}}},
  };
  for (const Case& c : cases) {
    RecordingCallBack callback;
    callback.answerOnPoint1 = c.answerOnPoint1;
    bool deleted = false;
    // On failure the driver also disposes of the object it was given, so the caller is left with
    // nothing to free.
    EXPECT_EQ(PlayCreation(new RecordedObject(&callback, &deleted), c.events), nullptr) << c.what;
    EXPECT_EQ(callback.events, c.expected) << c.what;
    EXPECT_TRUE(deleted) << c.what;
    // The node made for the attempt must be gone from the scene too, not just the object.
    EXPECT_EQ(core->Scene().NodeCount(), 0) << c.what;
  }
}

TEST_F(CreationTest, AnObjectWithoutACreationCallbackIsDeletedAndLogged) {
  Object* box = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
  EXPECT_EQ(CreateByClick(box, {0, 0}), nullptr);
  // The failure is reported as an error whose text names the kind of object, so a user can tell
  // what could not be created.
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().type, SYSLOG_ERROR);
  EXPECT_NE(Log().back().text.find("Box"), std::string::npos);
}

TEST_F(CreationTest, TheScatterObjectsProtocolSizesItselfByTheDragLength) {
  // A click gives the default size 10, a drag 3 right and 4 down gives 5, and the node sits at
  // the first point.
  auto* clicked = new TestObject;
  INode* clickNode = CreateByClick(clicked, {7, 7});
  // A null node would mean the object is gone as well, so this must hold before clicked is read.
  ASSERT_NE(clickNode, nullptr);
  EXPECT_FLOAT_EQ(clicked->pblock->GetFloat(kAmount), 10.0f);
  // The click at pixel (7, 7) lands at world y -7 because of the view's flipped axis.
  EXPECT_EQ(clickNode->GetNodeTM(0).GetTrans(), Point3(7, -7, 0));

  auto* dragged = new TestObject;
  INode* dragNode = CreateByDrag(dragged, {0, 0}, {3, 4});
  ASSERT_NE(dragNode, nullptr);
  // The length of the drag is the square root of 3 * 3 + 4 * 4, which is 5.
  EXPECT_FLOAT_EQ(dragged->pblock->GetFloat(kAmount), 5.0f);
  EXPECT_EQ(dragNode->GetNodeTM(0).GetTrans(), Point3(0, 0, 0));
}

}  // namespace
