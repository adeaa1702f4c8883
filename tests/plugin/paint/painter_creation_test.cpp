// Creating a paint object with the mouse: the one creation callback sizes the icon of the
// painter that last asked for it.
#include <gtest/gtest.h>

#include "host/mouse_callback.h"
#include "host/viewexp.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

TEST_F(PainterTest, TheCreationCallbackSizesTheIconOfThePainterThatAskedLast) {
  const struct {
    IPoint2 release;
    float size;
  } cases[] = {{{0, 0}, 10.0f}, {{3, -4}, 5.0f}, {{30, 40}, 50.0f}};
  for (const auto& c : cases) {
    VerrandorPainter* first = MakePainter();
    VerrandorPainter* second = MakePainter();
    first->pblock->SetValue(kPainterDummySize, 0, 7.0f);
    CreateMouseCallBack* shared = first->GetCreateMouseCallBack();
    CreateMouseCallBack* callback = second->GetCreateMouseCallBack();
    EXPECT_EQ(callback, shared);
    ViewExp& view = GetCOREInterface()->GetActiveViewExp();
    Matrix3 tm;
    EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 0, 0, IPoint2(10, 20), tm), CREATE_CONTINUE);
    EXPECT_FLOAT_EQ(second->pblock->GetFloat(kPainterDummySize), 0.0001f);
    const Point3 placed = tm.GetTrans();
    const IPoint2 release(10 + c.release.x, 20 + c.release.y);
    EXPECT_EQ(callback->proc(&view, MOUSE_MOVE, 1, 0, release, tm), CREATE_CONTINUE);
    EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 1, 0, release, tm), CREATE_STOP);
    EXPECT_FLOAT_EQ(second->pblock->GetFloat(kPainterDummySize), c.size);
    EXPECT_FLOAT_EQ(first->pblock->GetFloat(kPainterDummySize), 7.0f);
    EXPECT_EQ(tm.GetTrans(), placed);
    EXPECT_EQ(callback->proc(&view, MOUSE_ABORT, 1, 0, IPoint2(0, 0), tm), CREATE_ABORT);
  }
}

}  // namespace
}  // namespace verrandor
