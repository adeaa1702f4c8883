#pragma once
// The stand-in's windows: what a window handle stands for, shared by the files of the
// window tree, the messages, painting and input.
#include <memory>
#include <string>
#include <vector>

#include "win/win_testing.h"
#include "win/windows.h"

namespace win_internal {

struct ScrollBar {
  int minimum = 0, maximum = 100;  // the range of a new window's scroll bar, as on Windows
  int position = 0;
  bool shown = false;
};

struct Window {
  HWND handle = nullptr;
  std::string className;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  Window* parent = nullptr;
  std::vector<Window*> children;  // in z order, top first
  int id = 0;
  std::string text;
  DWORD style = 0;
  RECT rect;  // in the parent's client coordinates
  LONG_PTR userData = 0;
  ScrollBar vertical, horizontal;
  bool invalid = false, eraseWanted = false;
  RECT invalidRect;
  DLGPROC dialogProcedure = nullptr;  // dialogs only
  LONG_PTR dialogUser = 0;
  win_testing::WindowImage surface;
  std::vector<win_testing::GdiCall> paintRecord;
  bool destroying = false;
};

// The live window of a handle, or null.
Window* FindWindow(HWND handle);
// Every live window, in creation order.
std::vector<Window*> AllWindows();
// The window's client rectangle: its size less a shown vertical scroll bar.
RECT ClientRect(const Window& window);
// Marks the whole client area invalid.
void InvalidateAll(Window& window, bool erase);
void Validate(Window& window);
// Drops the queued messages of a window that is going away.
void ForgetQueuedMessages(HWND handle);
// The classes the system provides: dialogs and the standard controls.
void RegisterSystemClasses();
void RegisterStandardControls();
// Lets go of the capture when the window holds it.
void ReleaseCaptureOf(HWND handle);

}  // namespace win_internal
