#include "pick_command.h"

#include <cmath>

#include "edited_object.h"
#include "host/box3.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/object.h"
#include "host/printable_text.h"
#include "win/win_testing.h"

namespace {
constexpr int kPickButtonId = 1171;

// The screen point over the centre of the node's world box in the active view; false for a
// node without a box.
bool ScreenPointOver(INode* node, IPoint2& point) {
  Interface* core = GetCOREInterface();
  Object* object = node->EvalWorldState(core->GetTime()).obj;
  if (object == nullptr) return false;
  Box3 box;
  object->GetWorldBoundBox(core->GetTime(), node, &core->GetActiveViewExp(), box);
  if (box.IsEmpty()) return false;
  const Point3 centre = (box.Min() + box.Max()) * 0.5f;
  // The active view looks down onto the XY plane, one pixel a unit, screen y along -Y.
  point = IPoint2(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(-centre.y)));
  return true;
}
}  // namespace

bool PickSources(const std::string& objectNode, const std::vector<std::string>& nodes, FILE* out,
                 std::string& error) {
  Interface* core = GetCOREInterface();
  EditedObject edited;
  if (!edited.Open(objectNode, error)) {
    error = "--pick: " + error;
    return false;
  }
  for (const std::string& name : nodes)
    if (core->GetINodeByName(name.c_str()) == nullptr) {
      error = "--pick: the scene has no node named '" + name + "'";
      return false;
    }
  win_testing::ClickWindow(edited.Control(kPickButtonId), 1, 1);
  if (core->GetCurPickMode() == nullptr) {
    error = "--pick: the pick button of '" + objectNode + "' started no pick mode";
    return false;
  }
  for (const std::string& name : nodes) {
    IPoint2 point;
    const bool hit = ScreenPointOver(core->GetINodeByName(name.c_str()), point) && host_testing::ClickViewport(point);
    HitRecord* picked = core->GetActiveViewExp().GetClosestHit();
    if (hit && picked != nullptr)
      std::fprintf(out, "Click over %s picked %s\n", name.c_str(), PrintableText(picked->nodeRef->GetName()).c_str());
    else
      std::fprintf(out, "Click over %s picked nothing: no source object there\n", name.c_str());
    if (core->GetCurPickMode() == nullptr) {
      std::fprintf(out, "The pick mode ended: the list of %s is full\n", objectNode.c_str());
      break;
    }
  }
  host_testing::RightClickViewport();
  std::fprintf(out, "Sources of %s:\n%s", objectNode.c_str(), edited.DescribeRows().c_str());
  return true;
}
