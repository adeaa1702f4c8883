#pragma once
// A fresh host with the plug-in's list window classes and the scatter class, a scatter object
// in the scene and boxes to use as sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/verrandor_params.h"
#include "host/hold.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/primitive_objects.h"
#include "lists/list_box.h"
#include "lists/list_box_classes.h"
#include "scatter/verrandor.h"
#include "scatter/verrandor_class_desc.h"
#include "support/fresh_host.h"
#include "win/win_testing.h"

namespace verrandor {

class SourceListTest : public FreshHost {
 protected:
  void SetUp() override {
    FreshHost::SetUp();
    core->GetDllDir().ClassDir().AddClass(GetVerrandorClassDesc());
    // In the plug-in file its entry point registers them; here the program does.
    for (const ListBoxWindowClass& listClass : kListBoxWindowClasses) {
      WNDCLASS windowClass{};
      windowClass.lpfnWndProc = listClass.procedure;
      windowClass.lpszClassName = listClass.className;
      RegisterClass(&windowClass);
    }
    win_testing::ReleaseAllKeys();
    scatter = new Verrandor(1);
    scatterNode = core->CreateObjectNode(scatter);
    scatterNode->SetName(_M("Scatter"));
  }
  void TearDown() override {
    win_testing::ReleaseAllKeys();
    FreshHost::TearDown();
  }

  // A box of the size with its centre at (x, y), standing on the ground.
  INode* Box(const std::string& name, float x = 0.0f, float y = 0.0f, float size = 10.0f) {
    auto* box = static_cast<Object*>(core->CreateInstance(GEOMOBJECT_CLASS_ID, kBoxObjectClassID));
    box->GetParamBlock(0)->SetValue(kBoxLength, 0, size);
    box->GetParamBlock(0)->SetValue(kBoxWidth, 0, size);
    INode* node = core->CreateObjectNode(box);
    node->SetName(HostString(name).c_str());
    node->SetNodeTM(0, TransMatrix(Point3(x, y, 0.0f)));
    return node;
  }
  // Boxes named name0, name1, ... in the given entries of the source table.
  std::vector<INode*> Sources(std::vector<int> entries, const std::string& name = "Source") {
    std::vector<INode*> nodes;
    for (int entry : entries) {
      nodes.push_back(Box(name + std::to_string(entry)));
      scatter->pblock->SetValue(kScatterObjectsNodeList, 0, nodes.back(), entry);
      scatter->pblock->SetValue(kScatterObjectPercent, 0, 100.0f, entry);
    }
    return nodes;
  }
  // The filled entries of the source table.
  std::vector<int> Entries() {
    std::vector<int> entries;
    for (int i = 0; i < kMaxSourceObjects; ++i)
      if (scatter->pblock->GetINode(kScatterObjectsNodeList, 0, i)) entries.push_back(i);
    return entries;
  }
  static std::vector<int> Selected(BaseListBox& list) {
    std::vector<int> rows;
    for (int r = 0; r < list.rowCount; ++r)
      if (list.GetRow(r)->selected) rows.push_back(r);
    return rows;
  }

  Interface* core = GetCOREInterface();
  Verrandor* scatter = nullptr;
  INode* scatterNode = nullptr;
};

}  // namespace verrandor
