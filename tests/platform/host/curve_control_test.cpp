// Curve controls: made through the class directory, set up as the scatter object sets up
// its curves, cloned, saved and loaded.
#include <gtest/gtest.h>

#include "host/icurvctl.h"
#include "support/fresh_host.h"

namespace {

constexpr int kCorner = CURVE_POINT_CORNER;
// The first and last points of a curve carry the end flag in addition to their corner type.
constexpr int kCornerEnd = CURVE_POINT_CORNER | CURVE_POINT_END;

class CurveControlTest : public FreshHost {
 protected:
  // The casts step down from Animatable one class at a time without a check at run time, so the
  // two ids must be those of a curve control. The caller owns the result and ends it with
  // DeleteThis.
  ICurveCtl* Make() {
    return static_cast<ICurveCtl*>(static_cast<ReferenceTarget*>(static_cast<Animatable*>(
        GetCOREInterface()->CreateInstance(REF_TARGET_CLASS_ID, CURVE_CONTROL_CLASS_ID))));
  }

  // The border density curve of the scatter object: a step from 0 to 1 at the middle.
  ICurveCtl* MakeDensityControl(ReferenceMaker* owner) {
    ICurveCtl* control = Make();
    control->SetXRange(0.0f, 1.0f);
    control->SetYRange(-1.0f, 2.0f);
    control->SetZoomValues(500.0f, 150.0f);
    control->SetScrollValues(-20, -45);
    control->RegisterResourceMaker(owner);
    control->SetNumCurves(1);
    BitArray shown(1);
    shown.Set(0);
    control->SetDisplayMode(shown);
    control->SetTitle(_M("Density Function"));
    ICurve* curve = control->GetControlCurve(0);
    // A new curve has two points, so the count must be raised before points 2 and 3 can be set.
    curve->SetNumPts(4);
    // The middle points share x 0.5, which makes the step vertical instead of a slope.
    const Point2 points[] = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i)
      curve->SetPoint(0, i, CurvePoint{points[i], {}, {}, i == 0 || i == 3 ? kCornerEnd : kCorner});
    // A one-entry table could not hold both the 0 and the 1 that ExpectDensitySetup asks for, so
    // those values must come from the points themselves.
    curve->SetLookupTableSize(1);
    return control;
  }

  // Used on a new control, a clone and a loaded one, so it checks what all three must share. The
  // resource maker is left out because a clone does not keep it.
  static void ExpectDensitySetup(ICurveCtl* control) {
    EXPECT_EQ(control->GetXRange(), Point2(0, 1));
    EXPECT_EQ(control->GetYRange(), Point2(-1, 2));
    float zoomX = 0, zoomY = 0;
    control->GetZoomValues(&zoomX, &zoomY);
    EXPECT_EQ(zoomX, 500.0f);
    EXPECT_EQ(zoomY, 150.0f);
    int scrollX = 0, scrollY = 0;
    control->GetScrollValues(&scrollX, &scrollY);
    EXPECT_EQ(scrollX, -20);
    EXPECT_EQ(scrollY, -45);
    EXPECT_STREQ(control->GetTitle(), _M("Density Function"));
    ASSERT_EQ(control->GetNumCurves(), 1);
    EXPECT_EQ(control->GetDisplayMode()[0], 1);
    ICurve* curve = control->GetControlCurve(0);
    ASSERT_EQ(curve->GetNumPts(), 4);
    EXPECT_EQ(curve->GetPoint(0, 0).flags, kCornerEnd);
    EXPECT_EQ(curve->GetPoint(0, 1).flags, kCorner);
    EXPECT_EQ(curve->GetLookupTableSize(), 1);
    EXPECT_FLOAT_EQ(curve->GetValue(0, 0.25f), 0.0f);
    // Two points lie at x 0.5, and the later, upper one decides the value.
    EXPECT_FLOAT_EQ(curve->GetValue(0, 0.5f), 1.0f);
  }
};

TEST_F(CurveControlTest, KeepsTheSettingsItIsGiven) {
  ReferenceMaker owner;
  ICurveCtl* control = MakeDensityControl(&owner);
  ASSERT_NE(control, nullptr);
  ExpectDensitySetup(control);
  EXPECT_EQ(control->GetResourceMaker(), &owner);
  // An index outside the curves, above or below, gives null instead of failing.
  EXPECT_EQ(control->GetControlCurve(1), nullptr);
  EXPECT_EQ(control->GetControlCurve(-1), nullptr);
  EXPECT_FALSE(control->IsActive());
  control->SetActive(TRUE);
  EXPECT_TRUE(control->IsActive());
  control->DeleteThis();
}

TEST_F(CurveControlTest, NewCurvesSpanTheRangesAndRescalingMovesThePoints) {
  ICurveCtl* control = Make();
  control->SetXRange(0.0f, 10.0f, FALSE);
  control->SetYRange(-1.0f, 1.0f);
  // The ranges are set first because new curves take their end points from them: (0, -1) and (10,
  // 1) here.
  control->SetNumCurves(2);
  ICurve* curve = control->GetControlCurve(1);
  ASSERT_EQ(curve->GetNumPts(), 2);
  EXPECT_EQ(curve->GetPoint(0, 0).p, Point2(0, -1));
  EXPECT_EQ(curve->GetPoint(0, 1).p, Point2(10, 1));
  EXPECT_EQ(curve->GetPoint(0, 1).flags, kCornerEnd);

  curve->SetPoint(0, 0, CurvePoint{{2, 0}, {-1, 0}, {4, 0}, kCorner});
  // TRUE carries the points along with the range. Going from a width of 10 to 1 scales x by 0.1,
  // for the point and both of its handles: 2, -1 and 4 become 0.2, -0.1 and 0.4.
  control->SetXRange(0.0f, 1.0f, TRUE);
  const CurvePoint moved = curve->GetPoint(0, 0);
  EXPECT_FLOAT_EQ(moved.p.x, 0.2f);
  EXPECT_FLOAT_EQ(moved.in.x, -0.1f);
  EXPECT_FLOAT_EQ(moved.out.x, 0.4f);
  EXPECT_FLOAT_EQ(curve->GetPoint(0, 1).p.x, 1.0f);
  // FALSE changes the range alone, so the end point stays at 1 although it now lies outside 5 to
  // 6.
  control->SetXRange(5.0f, 6.0f, FALSE);
  EXPECT_FLOAT_EQ(curve->GetPoint(0, 1).p.x, 1.0f);

  control->SetNumCurves(1);
  EXPECT_EQ(control->GetNumCurves(), 1);
  control->DeleteThis();
}

TEST_F(CurveControlTest, AClonesCurvesAreItsOwn) {
  ReferenceMaker owner;
  ICurveCtl* original = MakeDensityControl(&owner);
  RemapDir remap;
  auto* clone = static_cast<ICurveCtl*>(remap.CloneRef(original));
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, original);
  ExpectDensitySetup(clone);
  // The link to the resource maker is not cloned, so whoever clones a control has to register one
  // again.
  EXPECT_EQ(clone->GetResourceMaker(), nullptr);

  // Changes the clone's point and title, then reads the original: a curve shared between the two
  // would show the 5 there.
  clone->GetControlCurve(0)->SetPoint(0, 0, CurvePoint{{0, 5}, {}, {}, kCornerEnd});
  clone->SetTitle(_M("Changed"));
  EXPECT_EQ(original->GetControlCurve(0)->GetPoint(0, 0).p, Point2(0, 0));
  EXPECT_STREQ(original->GetTitle(), _M("Density Function"));
  clone->DeleteThis();
  original->DeleteThis();
}

TEST_F(CurveControlTest, SavesAndLoadsItsSettingsAndCurvesAndRefusesTruncatedData) {
  ReferenceMaker owner;
  ICurveCtl* original = MakeDensityControl(&owner);
  ISave isave;
  isave.BeginChunk(1);
  ASSERT_EQ(original->Save(&isave), IO_OK);
  isave.EndChunk();
  // The original is gone before anything is loaded, so the loaded control can depend on the saved
  // bytes alone.
  original->DeleteThis();

  ICurveCtl* loaded = Make();
  ILoad iload(isave.Data());
  ASSERT_EQ(iload.OpenChunk(), IO_OK);
  ASSERT_EQ(loaded->Load(&iload), IO_OK);
  ExpectDensitySetup(loaded);
  loaded->DeleteThis();

  // The control's data cut short inside a whole outer chunk: Load fails and keeps no curve.
  const std::vector<uint8_t>& saved = isave.Data();
  const size_t payloadStart = 8 + 6;  // the stream's magic, the outer chunk's header
  // Tries each length from an empty payload to one byte short of the whole.
  for (size_t length = 0; length < saved.size() - payloadStart; ++length) {
    std::vector<uint8_t> cut(saved.begin(), saved.begin() + static_cast<long>(payloadStart + length));
    // Writes the new length into the outer chunk's header, lowest byte first, after the 8 bytes of
    // magic and the 2 of the chunk id. For a length of 300 the bytes are 44, 1, 0, 0. Without
    // this, the outer chunk itself would be cut, and OpenChunk would be tested instead of the
    // control's Load.
    for (int i = 0; i < 4; ++i) cut[8 + 2 + i] = static_cast<uint8_t>(length >> (8 * i));
    ILoad truncated(cut);
    ASSERT_EQ(truncated.OpenChunk(), IO_OK);
    ICurveCtl* control = Make();
    const IOResult result = control->Load(&truncated);
    // A cut between two chunks is a valid, shorter control; any other cut is refused.
    if (result == IO_ERROR) EXPECT_EQ(control->GetNumCurves(), 0) << length;
    else EXPECT_FALSE(truncated.Failed()) << length;
    // A control whose load failed is still a whole object and is ended in the usual way.
    control->DeleteThis();
  }
}

}  // namespace
