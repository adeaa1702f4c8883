/*
 * Adds sources to an object's list by driving its own controls: a press on the pick button, a
 * viewport click for each named node, then a right click. Bad input is caught before the button is
 * pressed. After that each click is judged by comparing the list's filled entries before and after
 * it with the viewport's closest hit, and the outcome is printed. ScreenPointOver supplies the
 * pixel to click.
 */
#include "pick_command.h"

#include <cmath>

#include "edited_object.h"
#include "host/box3.h"
#include "host/host_testing.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/object.h"
#include "host/printable_text.h"
#include "win/win_testing.h"

namespace {
constexpr int kPickButtonId = 1171;
}  // namespace

bool ScreenPointOver(INode* node, IPoint2& point) {
  Interface* core = GetCOREInterface();
  Object* object = node->EvalWorldState(core->GetTime()).obj;
  if (object == nullptr) return false;
  Box3 box;
  object->GetWorldBoundBox(core->GetTime(), node, &core->GetActiveViewExp(), box);
  if (box.IsEmpty()) return false;
  // Only x and y reach the screen, so a centre of (10, 20, 5) gives pixel (10, -20), and nodes
  // stacked in height share one point.
  const Point3 centre = (box.Min() + box.Max()) * 0.5f;
  // The active view looks down onto the XY plane, one pixel a unit, screen y along -Y.
  point = IPoint2(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(-centre.y)));
  return true;
}

bool PickSources(const std::string& objectNode, const std::vector<std::string>& nodes, FILE* out,
                 std::string& error) {
  Interface* core = GetCOREInterface();
  EditedObject edited;
  if (!edited.Open(objectNode, error)) {
    error = "--pick: " + error;
    return false;
  }
  // Every name is looked up before the button is pressed, so a misspelt one leaves the list
  // untouched.
  for (const std::string& name : nodes)
    if (core->GetINodeByName(HostString(name).c_str()) == nullptr) {
      error = "--pick: the scene has no node named '" + name + "'";
      return false;
    }
  win_testing::ClickWindow(edited.Control(kPickButtonId), 1, 1);
  if (core->GetCurPickMode() == nullptr) {
    error = "--pick: the pick button of '" + objectNode + "' started no pick mode";
    return false;
  }
  for (const std::string& name : nodes) {
    // Tested anew for each name, because the previous click may have ended the mode.
    if (core->GetCurPickMode() == nullptr) {
      std::fprintf(out, "Click over %s not made: the pick mode had ended\n", name.c_str());
      continue;
    }
    IPoint2 point;
    // Has to be read before the click; a higher count afterwards is the proof that the pick was
    // taken.
    const int filledBefore = edited.FilledEntries();
    const bool hit = ScreenPointOver(core->GetINodeByName(HostString(name).c_str()), point) && host_testing::ClickViewport(point);
    HitRecord* picked = core->GetActiveViewExp().GetClosestHit();
    std::string outcome;  // why the click added nothing
    // A missed click is ruled out first, so a hit left from an earlier click cannot count. Growth
    // is tested before fullness: with 4 of 5 entries filled, the pick that fills the fifth is a
    // success, and only the next one finds the list full.
    if (!hit || picked == nullptr)
      outcome = "no source object there";
    else if (edited.FilledEntries() > filledBefore)
      std::fprintf(out, "Click over %s picked %s\n", name.c_str(), PrintableText(picked->nodeRef->GetName()).c_str());
    else if (filledBefore >= edited.TableSize())
      outcome = "the list of " + objectNode + " is full";
    else
      outcome = "the object of " + objectNode + " refused " + PrintableText(picked->nodeRef->GetName());
    if (!outcome.empty()) std::fprintf(out, "Click over %s picked nothing: %s\n", name.c_str(), outcome.c_str());
    // The mode ends itself only when the object takes no more: say why.
    if (core->GetCurPickMode() == nullptr)
      std::fprintf(out, "The pick mode ended%s%s\n", outcome.empty() ? "" : ": ", outcome.c_str());
  }
  if (core->GetCurPickMode() != nullptr) {
    host_testing::RightClickViewport();
    std::fprintf(out, "The pick mode ended: the right click cancelled it\n");
  }
  std::fprintf(out, "Sources of %s:\n%s", objectNode.c_str(), edited.DescribeRows().c_str());
  return true;
}
