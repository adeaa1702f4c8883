#include "collapse_command.h"

#include <cstring>

#include "edited_object.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/printable_text.h"
#include "host/triobj.h"
#include "win/windows.h"

namespace {
// The button in the scatter object's Base Param rollout and in the paint object's "Paint
// Objects" rollout; other controls of either rollout may carry the other id.
constexpr WORD kCollapseButtons[] = {1186, 1195};
constexpr char kCollapseText[] = "Collapse to Single Mesh";

HWND CollapseButton(const EditedObject& edited) {
  for (WORD id : kCollapseButtons) {
    HWND button = edited.Control(id);
    char text[64] = {};
    if (button != nullptr && GetWindowText(button, text, sizeof text) > 0 && std::strcmp(text, kCollapseText) == 0)
      return button;
  }
  return nullptr;
}
}  // namespace

bool CollapseToSingleMesh(const std::string& objectNode, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(objectNode, error)) {
    error = "--collapse: " + error;
    return false;
  }
  HWND button = CollapseButton(edited);
  if (button == nullptr) {
    error = "--collapse: the object of '" + objectNode + "' has no \"Collapse to Single Mesh\" button";
    return false;
  }
  INode* root = GetCOREInterface()->GetRootNode();
  const int before = root->NumberOfChildren();
  // What the button does when clicked: it tells its rollout.
  SendMessage(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  if (root->NumberOfChildren() == before) {
    std::fprintf(out, "Collapse of %s made nothing\n", PrintableText(objectNode).c_str());
    return true;
  }
  INode* made = root->GetChildNode(root->NumberOfChildren() - 1);
  auto* tri = dynamic_cast<TriObject*>(made->GetObjectRef());
  std::fprintf(out, "Collapse of %s made %s: %d faces, %d vertices\n", PrintableText(objectNode).c_str(),
               PrintableText(made->GetName()).c_str(), tri ? tri->GetMesh().getNumFaces() : 0,
               tri ? tri->GetMesh().getNumVerts() : 0);
  return true;
}
