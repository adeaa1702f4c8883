// Dialogs made from the templates of a module's resources.
#include <functional>
#include <map>

#include "window_tree.h"

namespace {
// Builds dialog windows and their controls from templates, and runs modal ones to their result
// without a person at the screen. Both creating functions make the window, then its controls, then
// install the dialog procedure and send it WM_INITDIALOG. A modal dialog also has an entry in
// modalDialogs, through which EndDialog hands its result to the loop in DialogBoxParam. That loop
// lets the scripted user act and, when it has nothing more to do, presses the close box once.
constexpr const char* kDialogClass = "#32770";  // the system's dialog class name
constexpr WORD kCancelId = 2;                     // IDCANCEL

// An entry lives from the creation of the modal window until DialogBoxParam leaves its loop.
struct ModalState {
  bool ended = false;
  INT_PTR result = 0;
};
std::map<HWND, ModalState> modalDialogs;
// Answers true when it did something, which makes the loop pump messages and ask again. An empty
// function counts as having nothing to do.
std::function<bool(HWND)> dialogUser;

// The dialog class's procedure: the dialog's own procedure first, the default for what it
// leaves.
LRESULT DialogWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  win_internal::Window* window = win_internal::FindWindow(handle);
  // The procedure is null while the controls are being made, so messages of that time get the
  // default handling.
  if (window != nullptr && window->dialogProcedure != nullptr &&
      window->dialogProcedure(handle, message, wParam, lParam))
    return TRUE;
  // Closing a modal dialog becomes a press of Cancel and destroys nothing here; the dialog's
  // procedure has to call EndDialog. Other dialogs get the default handling.
  if (message == WM_CLOSE && modalDialogs.count(handle) != 0) {
    SendMessage(handle, WM_COMMAND, MAKEWPARAM(kCancelId, BN_CLICKED), 0);
    return 0;
  }
  // A dialog's background is the button face.
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(handle, &client);
    // DC_BRUSH takes its colour from the context, so no brush has to be made and deleted.
    SetDCBrushColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    return TRUE;
  }
  return DefWindowProc(handle, message, wParam, lParam);
}

void RegisterSystemClass(LPCSTR name, WNDPROC procedure) {
  WNDCLASS windowClass{};
  // A class already known is left alone, so registering can be repeated.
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
  // With a parent the dialog becomes a child window inside it.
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
      // One failed control gives up the whole dialog, so no half-made one stays behind.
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

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND, DLGPROC procedure, LPARAM param) {
  // The dialog is known as modal before its procedure's first message, so EndDialog works from
  // WM_INITDIALOG too.
  const DialogTemplate* dialog = FindDialogTemplate(instance, templateName);
  if (dialog == nullptr) return -1;
  // Made without a parent, hence WS_CHILD is taken out of the template's style.
  const HWND handle = CreateWindowEx(0, kDialogClass, dialog->title, dialog->style & ~WS_CHILD, 0, 0, dialog->width,
                                     dialog->height, nullptr, nullptr, instance, nullptr);
  if (handle == nullptr) return -1;
  // The look-up itself creates the entry, not yet ended.
  modalDialogs[handle];
  for (const DialogControl& control : dialog->controls) {
    if (CreateWindowEx(0, control.className, control.text, control.style | WS_CHILD | WS_VISIBLE, control.x, control.y,
                       control.width, control.height, handle,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(control.id)), instance, nullptr) == nullptr) {
      modalDialogs.erase(handle);
      DestroyWindow(handle);
      return -1;
    }
  }
  win_internal::FindWindow(handle)->dialogProcedure = procedure;
  if (procedure != nullptr) procedure(handle, WM_INITDIALOG, 0, param);
  bool closed = false;
  INT_PTR result = -1;
  // Say the user does nothing and Cancel calls EndDialog with 2: the first pass presses the close
  // box, the second finds the dialog ended and returns 2. If the press does not end it, the second
  // pass gives up with -1.
  for (;;) {
    win_testing::PumpMessages();
    auto state = modalDialogs.find(handle);
    if (state == modalDialogs.end() || !IsWindow(handle)) break;  // destroyed behind its back
    if (state->second.ended) {
      result = state->second.result;
      break;
    }
    if (dialogUser && dialogUser(handle)) continue;
    if (closed) break;  // not even its close box ends it
    closed = true;
    win_testing::CloseWindowBox(handle);
  }
  // From here on EndDialog no longer knows the dialog, even while it is being destroyed.
  modalDialogs.erase(handle);
  if (IsWindow(handle)) DestroyWindow(handle);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto state = modalDialogs.find(dialog);
  if (state == modalDialogs.end()) return FALSE;
  // Only leaves a note: the window stays until the loop next looks. A second call before that
  // replaces the result.
  state->second.ended = true;
  state->second.result = result;
  return TRUE;
}

void win_testing::SetDialogUser(std::function<bool(HWND)> user) { dialogUser = std::move(user); }

// Sent, not posted, so the message has been handled on return.
void win_testing::CloseWindowBox(HWND window) { SendMessage(window, WM_CLOSE, 0, 0); }
