#include "edited_object.h"

#include <cstdio>

#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/iparamm2.h"
#include "host/mstr.h"
#include "host/object.h"
#include "host/printable_text.h"

namespace {
constexpr int kSourceListId = 1179;  // the list control of every rollout with a source list
constexpr int kNodeTable = 1;        // the object lists' node table
constexpr int kPercentTable = 2;

// Where the last closed list was scrolled to. The commands of one run act as one editing
// session: a command that opens the same object again finds its list where the previous one
// left it (after a pick, on the picked row), as it would be had the rollout stayed open.
struct LeftList {
  ULONG node = 0;
  bool set = false;
  int scrollPosition = 0;
} leftList;

// The rollout window of the object that holds a source list, or null.
HWND FindListRollout(Object* object) {
  for (int b = 0; b < object->NumParamBlocks(); ++b) {
    IParamBlock2* block = object->GetParamBlock(b);
    if (block == nullptr) continue;
    ParamBlockDesc2* desc = block->GetDesc();
    for (int r = 0; r < desc->RolloutCount(); ++r) {
      IParamMap2* map = block->GetMap(desc->GetRollout(r).map);
      if (map != nullptr && GetDlgItem(map->GetHWnd(), kSourceListId) != nullptr) return map->GetHWnd();
    }
  }
  return nullptr;
}
}  // namespace

EditedObject::~EditedObject() {
  if (list != nullptr && IsWindow(list)) leftList = {nodeHandle, true, GetScrollPos(list, SB_VERT)};
  if (object != nullptr) object->EndEditParams(GetCOREInterface(), 0, nullptr);
}

bool EditedObject::Open(const std::string& nodeName, std::string& error) {
  Interface* core = GetCOREInterface();
  node = core->GetINodeByName(HostString(nodeName).c_str());
  if (node == nullptr || node->GetObjectRef() == nullptr) {
    error = "the scene has no object node named '" + nodeName + "'";
    return false;
  }
  nodeHandle = node->GetHandle();
  core->SelectNode(node);
  object = node->GetObjectRef();
  object->BeginEditParams(core, 0, nullptr);
  rollout = FindListRollout(object);
  list = GetDlgItem(rollout, kSourceListId);
  if (list == nullptr) {
    error = "the object of '" + nodeName + "' has no source list";
    return false;
  }
  if (leftList.set && leftList.node == nodeHandle) SetScrollPos(list, SB_VERT, leftList.scrollPosition, TRUE);
  return true;
}

std::string EditedObject::DescribeRows() const {
  std::string rows;
  IParamBlock2* block = object ? object->GetParamBlock(0) : nullptr;
  if (block == nullptr) return rows;
  const bool hasPercent = block->Count(kPercentTable) > 0;
  for (int i = 0; i < block->Count(kNodeTable); ++i) {
    INode* source = block->GetINode(kNodeTable, 0, i);
    if (source == nullptr) continue;
    char line[512];
    if (hasPercent)
      std::snprintf(line, sizeof line, "  %3d  %s  %.1f\n", i, PrintableText(source->GetName()).c_str(),
                    block->GetFloat(kPercentTable, 0, i));
    else
      std::snprintf(line, sizeof line, "  %3d  %s\n", i, PrintableText(source->GetName()).c_str());
    rows += line;
  }
  return rows;
}

int EditedObject::FilledEntries() const {
  IParamBlock2* block = object ? object->GetParamBlock(0) : nullptr;
  int filled = 0;
  for (int i = 0; block != nullptr && i < block->Count(kNodeTable); ++i)
    filled += block->GetINode(kNodeTable, 0, i) != nullptr;
  return filled;
}

int EditedObject::TableSize() const {
  IParamBlock2* block = object ? object->GetParamBlock(0) : nullptr;
  return block != nullptr ? block->Count(kNodeTable) : 0;
}

std::vector<HWND> EditedObject::Rollouts() const {
  std::vector<HWND> windows;
  for (int b = 0; object != nullptr && b < object->NumParamBlocks(); ++b) {
    IParamBlock2* block = object->GetParamBlock(b);
    if (block == nullptr) continue;
    ParamBlockDesc2* desc = block->GetDesc();
    for (int r = 0; r < desc->RolloutCount(); ++r) {
      IParamMap2* map = block->GetMap(desc->GetRollout(r).map);
      if (map != nullptr && map->GetHWnd() != nullptr && !map->IsRolledUp()) windows.push_back(map->GetHWnd());
    }
  }
  return windows;
}

// A control of any open rollout of the object.
HWND EditedObject::Control(int id) const {
  for (HWND window : Rollouts())
    if (HWND control = GetDlgItem(window, id)) return control;
  return nullptr;
}
