// The Base Param rollout's buttons that work on the whole scatter object.
#include "host/shape_object.h"
#include "plugin/lists/source_list_support.h"
#include "scatter/verrandor_base_dlg_proc.h"

namespace verrandor {
namespace {

// Sends the open rollout the message of a click on its button and checks the resulting selection,
// in order, and that no undo step was made. The border spline is expected although its switch
// isn't set here.
TEST_F(SourceListTest, TheSelectAllDependencesButtonAddsTheSourcesAndUsedTargetsToTheSelection) {
  INode* source = Sources({4})[0];
  INode* surface = Box("Surface");
  INode* border =
      core->CreateObjectNode(static_cast<Object*>(core->CreateInstance(SHAPE_CLASS_ID, splineShapeClassID)));
  scatter->pblock->SetValue(kNodeMesh, 0, surface);
  scatter->pblock->SetValue(kUseSurface, 0, 1);
  scatter->pblock->SetValue(kBorderSpline, 0, border);
  scatter->BeginEditParams(core, 0, nullptr);
  VerrandorBaseDlgProc* proc = GetVerrandorBaseDlgProc();
  ASSERT_NE(proc->dialog, nullptr);
  // The button adds to the selection, so the node selected here must still come first in the
  // result.
  core->SelectNode(scatterNode);
  theHold.ResetAll();

  // What the button does when clicked: it tells its rollout.
  HWND button = GetDlgItem(proc->dialog, kSelectDependencesButton);
  ASSERT_NE(button, nullptr);
  // The button's id goes in the low word and the click code in the high word, as a real button
  // notifies its parent.
  SendMessage(proc->dialog, WM_COMMAND, MAKEWPARAM(kSelectDependencesButton, BN_CLICKED),
              reinterpret_cast<LPARAM>(button));
  std::vector<INode*> selected;
  for (int i = 0; i < core->GetSelNodeCount(); ++i) selected.push_back(core->GetSelNode(i));
  EXPECT_EQ(selected, (std::vector<INode*>{scatterNode, source, surface, border}));
  EXPECT_EQ(theHold.UndoCount(), 0) << "selecting is no undo step";
  scatter->EndEditParams(core, 0, nullptr);
}

}  // namespace
}  // namespace verrandor
