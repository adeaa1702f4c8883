/*
 * Clicks a button on a utility's rollup page for the command line and reports how many children
 * the root node gained. GenerateObjects checks the names, sets the selection, opens the utility,
 * finds its page by title and sends the click. The selection must be complete before the click,
 * because the message itself names no nodes.
 */
#include "generate_command.h"

#include "host/inode.h"
#include "host/interface.h"
#include "host/mstr.h"
#include "host/printable_text.h"
#include "win/windows.h"

namespace {
constexpr const char* kUtilityName = "VerrandorTools";
constexpr const char* kPageTitle = "Verrandors";
constexpr WORD kGenerateButton = 1190;

// The Utilities panel with the utility open while this lives.
class OpenedUtility {
 public:
  OpenedUtility() : opened(GetCOREInterface()->OpenUtility(kUtilityName)) {}
  ~OpenedUtility() {
    // Only a utility that did open is closed again.
    if (opened) GetCOREInterface()->CloseUtility();
  }
  OpenedUtility(const OpenedUtility&) = delete;
  OpenedUtility& operator=(const OpenedUtility&) = delete;
  const bool opened;
};

HWND UtilityPage() {
  for (const Interface::RollupPage& page : GetCOREInterface()->RollupPages())
    if (page.title == kPageTitle) return page.window;
  return nullptr;
}
}  // namespace

bool GenerateObjects(const std::vector<std::string>& nodes, FILE* out, std::string& error) {
  Interface* core = GetCOREInterface();
  // All names are checked before the selection is touched, so a wrong name leaves it as it was.
  for (const std::string& name : nodes)
    if (core->GetINodeByName(HostString(name).c_str()) == nullptr) {
      error = "--generate: the scene has no node named '" + name + "'";
      return false;
    }
  core->ClearNodeSelection();
  // The 0 keeps the nodes selected so far; the selection was cleared once above.
  for (const std::string& name : nodes) core->SelectNode(core->GetINodeByName(HostString(name).c_str()), 0);

  // Lives until the function returns, so the page stays open while its button is used.
  const OpenedUtility utility;
  HWND page = utility.opened ? UtilityPage() : nullptr;
  HWND button = page != nullptr ? GetDlgItem(page, kGenerateButton) : nullptr;
  if (button == nullptr) {
    error = std::string("--generate: the utility ") + kUtilityName + " is not loaded";
    return false;
  }
  const int before = core->GetRootNode()->NumberOfChildren();
  // SendMessage returns only after the page has handled the click, so the children can be counted
  // right away: 12 before and 15 after give 3.
  SendMessage(page, WM_COMMAND, MAKEWPARAM(kGenerateButton, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  const int made = core->GetRootNode()->NumberOfChildren() - before;
  std::fprintf(out, "Generate Objects made %d node%s\n", made, made == 1 ? "" : "s");
  return true;
}
