// The procedures of the scatter object's rollouts other than Base Param.
#include "host/camera.h"
#include "host/custcont.h"
#include "host/icurvctl.h"
#include "host/shape_object.h"
#include "plugin/lists/source_list_support.h"
#include "scatter/verrandor_base_dlg_proc.h"
#include "scatter/verrandor_rollout_dlg_procs.h"
#include "win/win_testing.h"

namespace verrandor {
namespace {

// Opens the scatter object for editing so that its rollouts have real windows, then works their
// controls and reads back the parameter block, the windows or the pick mode. A test prepares its
// parameters and nodes, calls Open, and leaves the object open, because TearDown ends the edit.
class RolloutProcs : public SourceListTest {
 protected:
  void SetUp() override {
    SourceListTest::SetUp();
    spline = core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID)));
  }
  void Open() {
    scatter->BeginEditParams(core, 0, nullptr);
    // Forgets the undo steps recorded so far, so a test that counts them starts from zero.
    theHold.ResetAll();
  }
  void TearDown() override {
    // The edit ends before the base fixture takes down what it set up.
    scatter->EndEditParams(core, 0, nullptr);
    SourceListTest::TearDown();
  }
  // Returns null for a rollout that is not open; the windows are recorded when editing begins and
  // cleared when it ends.
  HWND Window(int slot) { return scatter->rolloutWindows[slot]; }
  // What a click does: the control tells its rollout.
  void Press(HWND dialog, int id) {
    // Sends only the notification and does not touch the control itself. For a check box the test
    // has to set the mark first, as the procedure would otherwise see the old state.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  INode* spline = nullptr;
};

// Opens and closes the object and checks that the procedures point to it and that each window slot
// is filled, then emptied.
TEST_F(RolloutProcs, EveryProcedureWorksOnTheOpenedObjectAndRecordsItsWindow) {
  Open();
  const ParamMap2UserDlgProc* procedures[] = {GetVerrandorPatternDlgProc(), GetVerrandorRegularDlgProc(),
                                              GetVerrandorUnregularDlgProc(), GetVerrandorBorderDlgProc(),
                                              GetVerrandorCameraDlgProc(),  GetVerrandorAniDlgProc(),
                                              GetVerrandorPreviewDlgProc()};
  for (const ParamMap2UserDlgProc* procedure : procedures)
    EXPECT_EQ(static_cast<const VerrandorRolloutDlgProc*>(procedure)->object, scatter);
  for (int slot = 0; slot < kRolloutWindowCount; ++slot) EXPECT_NE(Window(slot), nullptr) << "slot " << slot;
  scatter->EndEditParams(core, 0, nullptr);
  for (int slot = 0; slot < kRolloutWindowCount; ++slot) EXPECT_EQ(Window(slot), nullptr) << "slot " << slot;
  // Opens the object again, since TearDown ends an edit in any case.
  scatter->BeginEditParams(core, 0, nullptr);
}

// Presses each button twice, first with its curve in place and then with the table entry set to
// null.
TEST_F(RolloutProcs, EveryCurveButtonOpensItsCurveOrBeepsWithoutOne) {
  const struct {
    int slot, button;
    ParamID table;
    int entry;
  } cases[] = {
      {kBorderBehaviourWindow, kBorderCurveButton0, kBorderFunc, 0},
      {kBorderBehaviourWindow, kBorderCurveButton1, kBorderFunc, 1},
      {kBorderBehaviourWindow, kBorderCurveButton2, kBorderFunc, 2},
      {kCameraAdaptationWindow, kCameraCurveButton0, kCameraDensityFunc, 0},
      {kCameraAdaptationWindow, kCameraCurveButton1, kCameraDensityFunc, 1},
  };
  // The curves are made before the rollouts open, so each button's entry is filled for its first
  // press.
  scatter->CreateBorderCurves();
  scatter->CreateCameraCurves();
  Open();
  for (const auto& c : cases) {
    // An empty entry, or one that holds something other than a curve, gives null here and stops
    // the test.
    auto* curve = dynamic_cast<ICurveCtl*>(scatter->pblock->GetReferenceTarget(c.table, 0, c.entry));
    ASSERT_NE(curve, nullptr) << c.button;
    ASSERT_FALSE(curve->IsActive());
    // The counter runs on across cases, so only its growth since this point says anything.
    const int beeps = win_testing::BeepCount();
    Press(Window(c.slot), c.button);
    EXPECT_TRUE(curve->IsActive()) << c.button;
    EXPECT_EQ(win_testing::BeepCount(), beeps) << c.button;
    // Without its curve the button only beeps.
    scatter->pblock->SetValue(c.table, 0, static_cast<ReferenceTarget*>(nullptr), c.entry);
    Press(Window(c.slot), c.button);
    EXPECT_EQ(win_testing::BeepCount(), beeps + 1) << c.button;
  }
}

// Sets the switch and the spline in their four combinations; the rows are usable only when both
// are there.
TEST_F(RolloutProcs, TheSplineRowsFollowUseSplineAndThePickedSpline) {
  const struct {
    int useSpline;
    bool picked, enabled;
  } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}, {0, false, false}};
  Open();
  HWND distribution = Window(kDistributionWindow);
  ASSERT_NE(distribution, nullptr);
  for (const auto& c : cases) {
    scatter->pblock->SetValue(kUseSpline, 0, c.useSpline);
    scatter->pblock->SetValue(kSplineRule, 0, c.picked ? spline : nullptr);
    // The enabled states are read after this call, which comes once both parameters are set, so
    // each case is judged on its own pair.
    scatter->ObjectValidity(0);
    for (int id : {1097, 1098, 1099, 1100, 1101, 1102, 1158, 1160, 1161, 1162, 1163})
      EXPECT_EQ(Enabled(distribution, id), c.enabled) << "control " << id << " use " << c.useSpline << " picked " << c.picked;
  }
}

// Each button switches on its own use without waiting for a pick, and the surface button leaves
// the spline's switch alone.
TEST_F(RolloutProcs, ThePickButtonsSwitchTheirUseOn) {
  scatter->pblock->SetValue(kUseSurface, 0, 0);
  scatter->pblock->SetValue(kUseSpline, 0, 0);
  Open();
  Press(Window(kDistributionWindow), kSurfacePickButton);
  EXPECT_EQ(scatter->pblock->GetInt(kUseSurface), 1);
  EXPECT_EQ(scatter->pblock->GetInt(kUseSpline), 0);
  Press(Window(kDistributionWindow), kSplinePickButton);
  EXPECT_EQ(scatter->pblock->GetInt(kUseSpline), 1);
}

// Picks through the Distribution rollout's bound pick buttons, as a user makes them: a click
// on the button, then in a viewport.
class DistributionPicks : public RolloutProcs {
 protected:
  // A closed square spline around (x, 0).
  INode* Spline(const char* name, float x) {
    // Builds a square of 10 by 10 units: with x = 200 its corners lie at 195 and 205.
    auto* shape = static_cast<SplineShape*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID));
    Spline3D& line = shape->shape.splines.emplace_back();
    for (const Point3& p : {Point3(x - 5, -5, 0), Point3(x + 5, -5, 0), Point3(x + 5, 5, 0), Point3(x - 5, 5, 0)})
      line.AddKnot(SplineKnot::Corner(p));
    // Joins the fourth knot back to the first; without this the shape would have only three sides.
    line.SetClosed(true);
    INode* node = core->CreateObjectNode(shape);
    node->SetName(HostString(name).c_str());
    return node;
  }
  // Clicks the control itself, unlike Press, so the button's own behaviour takes part. A failed
  // check leaves this helper only, and the test goes on.
  void Click(HWND dialog, int id) { ASSERT_TRUE(win_testing::ClickWindow(GetDlgItem(dialog, id), 1, 1)); }
  // Uses the world x as the pixel's x, so the tests place their nodes at the coordinates they
  // later click.
  bool ClickOver(float x) { return host_testing::ClickViewport(IPoint2(int(x), 0)); }
  bool Pressed(HWND dialog, int id) {
    ICustButton* button = GetICustButton(GetDlgItem(dialog, id));
    const bool pressed = button != nullptr && button->IsChecked();
    // The interface got from GetICustButton has to be given back, so the state is copied out
    // before this line.
    ReleaseICustButton(button);
    return pressed;
  }
  std::string Text(HWND dialog, int id) {
    char text[64] = {};
    // Holds at most 63 characters and the end mark; a longer label would be cut.
    GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }
};

// Goes through a whole pick for each button: the click, a node of the wrong kind, then one of the
// right kind. The refused node must leave both the parameter and the mode as they were, or the
// second viewport click would have nothing to complete.
TEST_F(DistributionPicks, APickButtonTakesOnlyItsKindOfNodeSetsItAsOneStepAndSwitchesItsUseOn) {
  const struct {
    int button;
    ParamID node, use;
    const char *taken, *refused;
  } cases[] = {
      {kSurfacePickButton, kNodeMesh, kUseSurface, "Ground", "Path"},
      {kSplinePickButton, kSplineRule, kUseSpline, "Path", "Ground"},
  };
  Box("Ground", 100.0f);
  Spline("Path", 200.0f);
  // Gives the x at which each node was placed above, so a case can name the node it clicks.
  const auto over = [](const char* name) { return std::string(name) == "Ground" ? 100.0f : 200.0f; };
  scatter->pblock->SetValue(kUseSurface, 0, 0);
  scatter->pblock->SetValue(kUseSpline, 0, 0);
  Open();
  HWND distribution = Window(kDistributionWindow);
  ASSERT_NE(distribution, nullptr);
  for (const auto& c : cases) {
    EXPECT_EQ(Text(distribution, c.button), "None") << c.button;
    Click(distribution, c.button);
    EXPECT_TRUE(Pressed(distribution, c.button)) << c.button;
    // Checked before any node is picked: the switch follows the button and not the pick.
    EXPECT_EQ(scatter->pblock->GetInt(c.use), 1) << "the click switches the use on: " << c.button;
    EXPECT_FALSE(ClickOver(over(c.refused))) << c.button;
    EXPECT_EQ(scatter->pblock->GetINode(c.node), nullptr) << c.button;
    // Drops the step that may have come from switching the use on, so the count below belongs to
    // the pick alone.
    theHold.ResetAll();
    EXPECT_TRUE(ClickOver(over(c.taken))) << c.button;
    ASSERT_NE(scatter->pblock->GetINode(c.node), nullptr) << c.button;
    EXPECT_EQ(Utf8String(scatter->pblock->GetINode(c.node)->GetName()), c.taken);
    // The button carries the picked node's name in place of None.
    EXPECT_EQ(Text(distribution, c.button), c.taken);
    EXPECT_FALSE(Pressed(distribution, c.button)) << "the pick ended the mode: " << c.button;
    EXPECT_EQ(core->GetCurPickMode(), nullptr);
    // Must be exactly one step, and must hold before the name of step 0 is read.
    ASSERT_EQ(theHold.UndoCount(), 1) << c.button;
    EXPECT_EQ(Utf8String(theHold.UndoName(0)), "Parameter Change");
  }
}

// Asks each button's filter directly about four nodes instead of clicking them. Only the node of
// the button's own kind may pass; the surface button also has to refuse the scatter node itself.
TEST_F(DistributionPicks, EachNodePickButtonFiltersForItsKindOfNode) {
  INode* ground = Box("Ground", 100.0f);
  INode* path = Spline("Path", 200.0f);
  INode* camera = core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(CAMERA_CLASS_ID, kHostCameraClassID)));
  const struct {
    int slot, button;
    INode* taken;
  } cases[] = {
      {kDistributionWindow, kSurfacePickButton, ground},
      {kDistributionWindow, kSplinePickButton, path},
      {kCameraAdaptationWindow, 1168, camera},
  };
  Open();
  for (const auto& c : cases) {
    Click(Window(c.slot), c.button);
    PickModeCallback* mode = core->GetCurPickMode();
    // The mode must exist before its filter is asked for, and the filter before it is called.
    ASSERT_NE(mode, nullptr) << c.button;
    ASSERT_NE(mode->GetFilter(), nullptr) << c.button;
    for (INode* node : {ground, path, camera, scatterNode})
      EXPECT_EQ(mode->GetFilter()->Filter(node) != FALSE, node == c.taken) << c.button << " " << node->GetName();
    // Ends the mode so that the next button starts its own and the loop does not read this one
    // again.
    core->ClearPickMode();
  }
}

// Reaches the same rows as the table test above, but through the user's clicks: the pick turns
// them on, the check box turns them off.
TEST_F(DistributionPicks, APickedSplineWithUseSplineOnEnablesTheSplineRowsAndUseSplineOffDisablesThem) {
  Spline("Path", 200.0f);
  scatter->pblock->SetValue(kUseSpline, 0, 0);
  Open();
  HWND distribution = Window(kDistributionWindow);
  const int rows[] = {1097, 1098, 1099, 1100, 1101, 1102, 1158, 1160, 1161, 1162, 1163};
  // Nothing is picked and the use is off, so the rows start disabled.
  for (int id : rows) EXPECT_FALSE(Enabled(distribution, id)) << id;

  Click(distribution, kSplinePickButton);
  ASSERT_TRUE(ClickOver(200.0f));
  // The pick has set both the spline and its switch by now, and the rows are judged after this
  // call.
  scatter->ObjectValidity(0);
  for (int id : rows) EXPECT_TRUE(Enabled(distribution, id)) << id;

  // The click on the pick button had switched the use on, so one click on the check box turns it
  // off. The spline stays picked, which shows that the switch alone is enough to disable the rows.
  Click(distribution, 1095);  // the Use Spline check box, bound to UseSpline
  EXPECT_EQ(scatter->pblock->GetInt(kUseSpline), 0);
  scatter->ObjectValidity(0);
  for (int id : rows) EXPECT_FALSE(Enabled(distribution, id)) << id;
}

// Only one pick mode can be current. The two buttons sit in different rollouts, and the test goes
// back and forth to see that the one losing the mode comes up both ways.
TEST_F(DistributionPicks, TheObjectPickButtonComesUpWhenAnotherPickModeTakesOver) {
  Open();
  HWND base = Window(kBaseParamWindow);
  HWND distribution = Window(kDistributionWindow);
  Click(base, kPickObjectsButton);
  EXPECT_TRUE(Pressed(base, kPickObjectsButton));
  Click(distribution, kSurfacePickButton);
  EXPECT_FALSE(Pressed(base, kPickObjectsButton));
  EXPECT_TRUE(Pressed(distribution, kSurfacePickButton));
  Click(base, kPickObjectsButton);
  EXPECT_TRUE(Pressed(base, kPickObjectsButton));
  EXPECT_FALSE(Pressed(distribution, kSurfacePickButton));
}

// The three groups form a chain: the first needs the affect switch, the second also needs scale,
// the third needs all three. In the first case the lower switches are on and still enable nothing,
// because the top one is off.
TEST_F(RolloutProcs, ThePatternScaleControlsFollowTheirAffectBoxes) {
  const struct {
    int affect, scale, scaleZ;
    bool first, second, third;
  } cases[] = {
      {0, 1, 1, false, false, false},
      {1, 0, 1, true, false, false},
      {1, 1, 0, true, true, false},
      {1, 1, 1, true, true, true},
  };
  Open();
  HWND pattern = Window(kRegularPatternWindow);
  ASSERT_NE(pattern, nullptr);
  for (const auto& c : cases) {
    scatter->pblock->SetValue(kPatternAffectTm, 0, c.affect);
    scatter->pblock->SetValue(kPatternAffectScale, 0, c.scale);
    scatter->pblock->SetValue(kPatternAffectScaleZ, 0, c.scaleZ);
    scatter->ObjectValidity(0);
    // Control numbers are unique within a dialog and not across them: 1095 is the Use Spline box
    // in the Distribution rollout but belongs to the first group here.
    for (int id : {1132, 1095}) EXPECT_EQ(Enabled(pattern, id), c.first) << id;
    for (int id : {1133, 1134, 1135, 1136, 1096}) EXPECT_EQ(Enabled(pattern, id), c.second) << id;
    for (int id : {1137, 1138, 1139}) EXPECT_EQ(Enabled(pattern, id), c.third) << id;
  }
}

// Goes through the check box in both directions and expects the spinners to follow the click at
// once, with no call to ObjectValidity in between.
TEST_F(RolloutProcs, UseCameraRangesDisablesTheRangeSpinners) {
  Open();
  HWND camera = Window(kCameraAdaptationWindow);
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(Enabled(camera, 1158));
  EXPECT_TRUE(Enabled(camera, 1152));
  // The mark comes first and the notification second, because Press leaves the box as it is.
  CheckDlgButton(camera, kUseCameraRangesCheckBox, BST_CHECKED);
  Press(camera, kUseCameraRangesCheckBox);
  EXPECT_EQ(scatter->pblock->GetInt(kUseCameraRanges), 1);
  // Two spinners were seen enabled before the press, so their state here is a change and not a
  // starting value.
  for (int id : {1157, 1158, 1151, 1152}) EXPECT_FALSE(Enabled(camera, id)) << id;
  CheckDlgButton(camera, kUseCameraRangesCheckBox, BST_UNCHECKED);
  Press(camera, kUseCameraRangesCheckBox);
  for (int id : {1157, 1158, 1151, 1152}) EXPECT_TRUE(Enabled(camera, id)) << id;
}

// Gives the object a source, a surface and a count of 10, then tells two controls apart by how far
// they move the computation counter.
TEST_F(RolloutProcs, ManualComputesThePreviewAndOtherPreviewControlsDoNot) {
  Sources({0});
  scatter->pblock->SetValue(kNodeMesh, 0, Box("Ground", 0.0f, 0.0f, 100.0f));
  scatter->pblock->SetValue(kUseSurface, 0, 1);
  scatter->pblock->SetValue(kCount, 0, 10);
  Open();
  // Takes the window from the parameter map of the object the procedure holds, so the test also
  // relies on the procedure being attached to it.
  HWND preview = GetVerrandorPreviewDlgProc()->object->pblock->GetMap(kMapPreview)->GetHWnd();
  ASSERT_NE(preview, nullptr);
  // Set to zero after opening, so the counter shows only what the two presses cause.
  scatter->previewComputed = 0;
  // Another control of the same dialog: its message reaches the procedure as well and must not
  // start a computation.
  Press(preview, 1097);
  EXPECT_EQ(scatter->previewComputed, 0);
  Press(preview, kManualPreviewButton);
  // One press means one computation; a second one would repeat the whole work for nothing.
  EXPECT_EQ(scatter->previewComputed, 1);
}

}  // namespace
}  // namespace verrandor
