// Dialogs made from the templates of a module's resources.
#include "window_tree.h"

namespace {
constexpr const char* kDialogClass = "#32770";  // the system's dialog class name

// The dialog class's procedure: the dialog's own procedure first, the default for what it
// leaves.
LRESULT DialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  if (window != nullptr && window->dialogProcedure != nullptr &&
      window->dialogProcedure(handle, message, wParam, lParam))
    return TRUE;
  // A dialog's background is the button face.
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(handle, &client);
    SetDCBrushColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    return TRUE;
  }
  return DefWindowProc(handle, message, wParam, lParam);
}

void RegisterSystemClass(LPCSTR name, WNDPROC procedure) {
  WNDCLASS windowClass{};
  if (GetClassInfo(nullptr, name, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.lpszClassName = name;
  RegisterClass(&windowClass);
}
}  // namespace

void win_internal::RegisterSystemClasses() {
  RegisterSystemClass(kDialogClass, DialogWindowProc);
  RegisterStandardControls();
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM param) {
  const DialogTemplate* dialog = FindDialogTemplate(instance, templateName);
  if (dialog == nullptr) return nullptr;
  const DWORD style = dialog->style | (parent ? WS_CHILD : 0);
  const HWND handle = CreateWindowEx(0, kDialogClass, dialog->title, style, 0, 0, dialog->width,
                                     dialog->height, parent, nullptr, instance, nullptr);
  if (handle == nullptr) return nullptr;
  for (const DialogControl& control : dialog->controls) {
    const HWND made = CreateWindowEx(
        0, control.className, control.text, control.style | WS_CHILD | WS_VISIBLE, control.x,
        control.y, control.width, control.height, handle,
        reinterpret_cast<HMENU>(static_cast<intptr_t>(control.id)), instance, nullptr);
    if (made == nullptr) {
      DestroyWindow(handle);
      return nullptr;
    }
  }
  // The procedure is installed once the controls exist, so its first message is
  // WM_INITDIALOG.
  win_internal::FindWindow(handle)->dialogProcedure = procedure;
  if (procedure != nullptr) procedure(handle, WM_INITDIALOG, 0, param);
  return handle;
}
