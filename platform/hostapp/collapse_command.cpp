#include "collapse_command.h"

#include "edited_object.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/printable_text.h"
#include "host/triobj.h"
#include "win/windows.h"

namespace {
constexpr WORD kCollapseButton = 1186;  // in the scatter object's Base Param rollout
}  // namespace

bool CollapseToSingleMesh(const std::string& objectNode, FILE* out, std::string& error) {
  EditedObject edited;
  if (!edited.Open(objectNode, error)) {
    error = "--collapse: " + error;
    return false;
  }
  HWND button = edited.Control(kCollapseButton);
  if (button == nullptr) {
    error = "--collapse: the object of '" + objectNode + "' has no \"Collapse to Single Mesh\" button";
    return false;
  }
  INode* root = GetCOREInterface()->GetRootNode();
  const int before = root->NumberOfChildren();
  // What the button does when clicked: it tells its rollout.
  SendMessage(GetParent(button), WM_COMMAND, MAKEWPARAM(kCollapseButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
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
