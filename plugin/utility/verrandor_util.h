#pragma once
// The utility "VerrandorTools" of the host's Utilities panel: one rollup page that lists the
// scene's scatter and paint objects, selects them, switches the selected ones on or off,
// selects nodes by a name prefix and generates scene nodes from their instances.
#include "host/custcont.h"
#include "host/strings.h"
#include "host/utilityobj.h"
#include "utility/scatter_list_box.h"

namespace verrandor {

inline constexpr int kUtilPanelDialog = 145;

// The controls of the page.
enum UtilControl {
  kUtilSelectAllButton = 1187,
  kUtilTurnOffButton = 1188,
  kUtilTurnOnButton = 1189,
  kUtilGenerateButton = 1190,
  kUtilList = 1191,
  kUtilDeselectAllButton = 1192,
  kUtilSelectByPrefixButton = 1193,
  kUtilPrefixEdit = 1195,
};

inline constexpr int kNamePrefixSize = 256;

class VerrandorUtil : public UtilityObj {
 public:
  void BeginEditParams(Interface* ip, IUtil* iu) override;
  void EndEditParams(Interface* ip, IUtil* iu) override;
  void SelectionSetChanged(Interface*, IUtil*) override { list.Refresh(); }
  // The one utility lives as long as the plug-in.
  void DeleteThis() override {}
  void SetStartupParam(MSTR) override {}

  // The page's controls bound at WM_INITDIALOG; released when the page closes.
  void InitPanel(HWND window);
  void ReleasePanel();
  // "Select All", "Deselect All", "Turn Off / On Selected Scatters" (on: 0 or 1).
  void SelectListed();
  void DeselectListed();
  void SetSelectedOn(int on);
  // "Generate Objects": the instances of the selected, active scatter and paint objects become
  // scene nodes, each instancing its source node's object.
  void GenerateObjects();

  Interface* ip = nullptr;
  IUtil* iu = nullptr;
  ScatterListBox list;
  HWND panelWnd = nullptr;
  MCHAR namePrefix[kNamePrefixSize] = _M("Verrandor_");
  ICustEdit* nameEdit = nullptr;
};

// The page's dialog procedure.
INT_PTR CALLBACK VerrandorUtilDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Selects (adding to the selection) every node below `node`, and `node` itself unless it is the
// root, whose name begins with the prefix (case-sensitive); the children of a selected node
// are not looked at.
void SelectNodesByPrefix(INode* node, const MCHAR* prefix);

// The one utility, made on first use.
VerrandorUtil* GetVerrandorUtil();

}  // namespace verrandor
