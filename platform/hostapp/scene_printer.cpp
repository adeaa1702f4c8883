/*
 * Prints the scene as an indented tree and then the names of the selected nodes. PrintNode calls
 * itself for the children, so each node comes right after its parent; the root is not printed
 * itself, and its children start at depth 0.
 */
#include "scene_printer.h"

#include <string>

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/printable_text.h"
#include "host/scene_graph.h"

namespace {

const char* SuperClassName(SClass_ID superClassID) {
  switch (superClassID) {
    case GEOMOBJECT_CLASS_ID:
      return "geometry";
    case CAMERA_CLASS_ID:
      return "camera";
    case SHAPE_CLASS_ID:
      return "shape";
    case HELPER_CLASS_ID:
      return "helper";
    default:
      return "object";
  }
}

void PrintNode(std::FILE* out, INode* node, int depth) {
  std::string object = "no object";
  if (Object* obj = node->GetObjectRef()) {
    MSTR className;
    obj->GetClassName(className);
    char ids[96];
    std::snprintf(ids, sizeof ids, " (%s 0x%x, class 0x%08x 0x%08x)", SuperClassName(obj->SuperClassID()),
                  obj->SuperClassID(), obj->ClassID().PartA(), obj->ClassID().PartB());
    object = Utf8String(className) + ids;
  }
  // The transform is taken at time 0, so an animated node is listed where it stands then.
  const Point3 at = node->GetNodeTM(0).GetTrans();
  // The %*s pads an empty string to 2 * depth columns, so a grandchild of a top node gets 4 more
  // spaces than that node.
  std::fprintf(out, "  %*s%s [handle %u]: %s at (%g, %g, %g)%s\n", 2 * depth, "",
               PrintableText(node->GetName()).c_str(), node->GetHandle(), PrintableText(object).c_str(), at.x, at.y,
               at.z, node->IsHidden() ? ", hidden" : "");
  for (int i = 0; i < node->NumberOfChildren(); ++i) PrintNode(out, node->GetChildNode(i), depth + 1);
}

}  // namespace

void PrintSceneSummary(std::FILE* out) {
  Interface* core = GetCOREInterface();
  INode* root = core->GetRootNode();
  std::fprintf(out, "Scene: %d nodes\n", core->Scene().NodeCount());
  for (int i = 0; i < root->NumberOfChildren(); ++i) PrintNode(out, root->GetChildNode(i), 0);
  std::fprintf(out, "Selected:");
  for (int i = 0; i < core->GetSelNodeCount(); ++i)
    std::fprintf(out, " %s", PrintableText(core->GetSelNode(i)->GetName()).c_str());
  std::fprintf(out, core->GetSelNodeCount() ? "\n" : " nothing\n");
}
