#pragma once
// The command panel's rollup window: the pages of the command panel one under the other, each
// a title bar over its dialog. Parameter maps and Interface::AddRollupPage add their pages to
// it; closing a map or deleting a page removes its panel.
//
// Decisions of this host:
// - The rollup has no window of its own. A panel's dialog stays a window without a parent (its
//   controls keep the coordinates of the template); its title bar is a window of the host's
//   class "RollupTitle", kRollupTitleHeight pixels high and as wide as the dialog, also
//   without a parent. The title bar shows the title centred and, on its left, "-" while the
//   panel is open and "+" while it is closed; a click on it opens or closes the panel.
// - Panels are ordered by category, lower categories above; within a category in the order
//   they were added.
// - A panel's height is the height of its dialog's area (the title bar not counted). It
//   starts as the dialog's height; setting it makes the dialog that tall.
// - A closed panel keeps its dialog, hidden: only its title bar shows.
// - A panel whose dialog has been destroyed is no longer one of the rollup's panels.
#include <string>
#include <vector>

#include "host/mstr.h"
#include "win/windows.h"

constexpr int kRollupTitleHeight = 18;

class IRollupWindow {
 public:
  IRollupWindow() = default;
  IRollupWindow(const IRollupWindow&) = delete;
  IRollupWindow& operator=(const IRollupWindow&) = delete;
  ~IRollupWindow();

  int GetNumPanels();
  // The panel's dialog window; null for an index outside the panels.
  HWND GetPanelDlg(int index);
  // The index of the panel of the dialog, or -1.
  int GetPanelIndex(HWND dialog);
  const MCHAR* GetPanelTitle(int index);
  // The height of the panel's dialog area (0 outside the panels); a negative height counts
  // as 0.
  int GetPanelHeight(int index);
  void SetPanelHeight(int index, int height);
  BOOL IsPanelOpen(int index);
  void SetPanelOpen(int index, BOOL isOpen);

  // Host side: a page joins (closed when flags hold APPENDROLL_CLOSED) and answers its index,
  // -1 when the dialog is no window; a dialog that already is a panel keeps its place. A
  // removed page's dialog is left as it is.
  int AddPanel(HWND dialog, const MCHAR* title, DWORD flags, int category);
  void RemovePanel(HWND dialog);
  // The panel's title bar window, and the panel of a title bar (-1 for another window).
  HWND GetPanelTitleBar(int index);
  int GetTitleBarPanel(HWND titleBar);
  int GetPanelCategory(int index);
  // Drops every panel (their dialogs are left as they are).
  void Clear();

 private:
  struct Panel {
    HWND dialog;
    HWND titleBar;
    MSTR title;
    int category;
    bool open;
    int height;
  };
  // Forgets the panels whose dialog has been destroyed.
  void Prune();
  Panel* At(int index);
  std::vector<Panel> panels;
};
