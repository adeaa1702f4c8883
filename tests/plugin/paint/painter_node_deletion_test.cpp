// Deleting a paint object's node while its "Delete" step is on the undo stack: the step goes
// before the painter does, so the host's Undo and Redo never reach the freed painter.
#include <gtest/gtest.h>

#include "host/hold.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

TEST_F(PainterTest, UndoAfterDeletingThePaintersNodeNeverReachesThePainter) {
  const struct {
    const char* what;
    int undos;
  } cases[] = {{"the Delete step on the undo stack", 0}, {"the Delete step undone", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    INode* node = nullptr;
    VerrandorPainter* painter = MakePainter(&node);
    SetInstances(*painter, {Instance(0), Instance(0), Instance(0)});
    painter->instances[1].selected = 1;
    painter->DeleteSelectedInstances();
    ASSERT_EQ(painter->instanceCount, 2);
    for (int i = 0; i < c.undos; ++i) theHold.Undo();
    GetCOREInterface()->DeleteNode(node);
    EXPECT_FALSE(theHold.Undo());
    EXPECT_FALSE(theHold.Redo());
  }
}

}  // namespace
}  // namespace verrandor
