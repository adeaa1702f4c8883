#pragma once
// The window classes of the owner-drawn list views in the plug-in's rollouts.
#include "win/windows.h"

namespace verrandor {

struct ListBoxWindowClass {
  const char* className;
  WNDPROC procedure;
};

// In registration order: the scatter object's sources, the paint object's sources, the
// utility panel's scatter objects, the paint object's surfaces.
extern const ListBoxWindowClass kListBoxWindowClasses[4];

// The window procedures of the three source lists, and of the utility panel's scene list.
LRESULT ObjectListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PainterListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SurfaceListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScatterListBoxViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace verrandor
