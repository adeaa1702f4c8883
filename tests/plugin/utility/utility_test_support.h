#pragma once
// The utility panel opened in the host's Utilities panel over a scene of scatter and paint
// objects: its page, its list window and the names of the listed and selected rows.
#include <cstring>
#include <string>
#include <vector>

#include "host/host_testing.h"
#include "lists/list_box_classes.h"
#include "plugin/paint/painter_test_support.h"
#include "scatter/verrandor.h"
#include "utility/util_class_desc.h"
#include "utility/verrandor_util.h"
#include "win/win_testing.h"

namespace verrandor::painter_test {

class UtilityPanelTest : public PainterTest {
 protected:
  void SetUp() override {
    PainterTest::SetUp();
    GetCOREInterface()->GetDllDir().ClassDir().AddClass(GetVerrandorUtilDesc());
    // In the plug-in file its entry point registers the list's class; here the program does.
    WNDCLASS listClass{};
    listClass.lpfnWndProc = ScatterListBoxViewProc;
    listClass.lpszClassName = "ScatterListBoxView";
    RegisterClass(&listClass);
    win_testing::ReleaseAllKeys();
    util = GetVerrandorUtil();
    // The utility outlives the tests' hosts: its prefix and anchor start over here.
    std::char_traits<MCHAR>::copy(util->namePrefix, _M("Verrandor_"), 11);
    util->list.anchor = -1;
  }
  void TearDown() override {
    GetCOREInterface()->CloseUtility();
    win_testing::ReleaseAllKeys();
    PainterTest::TearDown();
  }

  // A scatter object on one worker in a node of its own ("Verrandor_001", ...).
  static INode* MakeScatterNode(Verrandor** out = nullptr) {
    auto* scatter = new Verrandor(1);
    if (out) *out = scatter;
    return GetCOREInterface()->CreateObjectNode(scatter);
  }
  INode* MakePainterNode(VerrandorPainter** out = nullptr) {
    INode* node = nullptr;
    VerrandorPainter* painter = MakePainter(&node);
    if (out) *out = painter;
    return node;
  }

  void Open() {
    ASSERT_TRUE(GetCOREInterface()->OpenUtility("VerrandorTools"));
    panel = util->panelWnd;
    ASSERT_NE(panel, nullptr);
    list = GetDlgItem(panel, kUtilList);
  }
  void Press(int button) {
    SendMessage(panel, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(button), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(panel, button)));
  }

  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    for (INode* node : util->list.Rows()) names.push_back(Utf8String(node->GetName()));
    return names;
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int r = 0; r < util->list.nodeCount; ++r)
      if (util->list.nodes[r]->Selected()) rows.push_back(r);
    return rows;
  }
  static std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    Interface* core = GetCOREInterface();
    for (int i = 0; i < core->GetSelNodeCount(); ++i) names.push_back(Utf8String(core->GetSelNode(i)->GetName()));
    std::sort(names.begin(), names.end());
    return names;
  }

  VerrandorUtil* util = nullptr;
  HWND panel = nullptr, list = nullptr;
};

}  // namespace verrandor::painter_test
