// Creating a paint object with the mouse: there is one creation callback, and it sizes the
// icon of the painter that last asked for it.
#include <gtest/gtest.h>

#include "host/mouse_callback.h"
#include "host/viewexp.h"
#include "painter_test_support.h"

namespace verrandor {
namespace {

using painter_test::PainterTest;

TEST_F(PainterTest, TheOneCreationCallbackSizesThePainterThatAskedLast) {
  VerrandorPainter* first = MakePainter();
  VerrandorPainter* second = MakePainter();
  first->pblock->SetValue(kPainterDummySize, 0, 7.0f);
  CreateMouseCallBack* shared = first->GetCreateMouseCallBack();
  CreateMouseCallBack* callback = second->GetCreateMouseCallBack();
  EXPECT_EQ(callback, shared);
  ViewExp& view = GetCOREInterface()->GetActiveViewExp();
  Matrix3 tm;
  EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 0, 0, IPoint2(10, 20), tm), CREATE_CONTINUE);
  EXPECT_EQ(callback->proc(&view, MOUSE_POINT, 1, 0, IPoint2(13, 24), tm), CREATE_STOP);
  EXPECT_FLOAT_EQ(second->pblock->GetFloat(kPainterDummySize), 5.0f);
  EXPECT_FLOAT_EQ(first->pblock->GetFloat(kPainterDummySize), 7.0f);
}

}  // namespace
}  // namespace verrandor
