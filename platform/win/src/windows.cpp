// The window tree: creation and destruction, and the fields every window keeps.
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "window_tree.h"

namespace win_internal {
namespace {
// Handles are numbers that are never reused, so a stale handle stays invalid.
uintptr_t nextHandle = 0x10000;
// Owns every window; the parent and child pointers in the tree are plain links. Handles only grow,
// so key order is creation order, which AllWindows relies on.
std::map<uintptr_t, std::unique_ptr<Window>> windows;

uintptr_t Key(HWND handle) { return reinterpret_cast<uintptr_t>(handle); }

// Takes the window out of its parent's children, and its children out of it: a child still
// there is one whose own destruction is under way (it destroyed this window from its
// WM_DESTROY) and outlives it as a window without a parent.
void Unlink(Window& window) {
  for (Window* child : window.children) child->parent = nullptr;
  window.children.clear();
  if (window.parent == nullptr) return;
  auto& siblings = window.parent->children;
  // Removes the link without freeing anything; the window itself goes when DestroyTree erases its
  // map entry.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), &window), siblings.end());
  window.parent = nullptr;
}

// The first child whose destruction has not begun, or null.
Window* ChildToDestroy(const Window& window) {
  for (Window* child : window.children)
    if (!child->destroying) return child;
  return nullptr;
}

// Destroys a window and its subtree, parent's WM_DESTROY first and parent's WM_NCDESTROY last. The
// window stays in the map through both messages, so its procedure can still use the handle.
void DestroyTree(Window& window) {
  // Set before any message goes out: a DestroyWindow call on this handle from a handler then
  // returns FALSE, and ChildToDestroy skips the window, so no window is torn down twice.
  window.destroying = true;
  ReleaseCaptureOf(window.handle);
  SendMessage(window.handle, WM_DESTROY, 0, 0);
  // The children as they are after each one's destruction, not a list taken before: a window's
  // WM_DESTROY may destroy other windows of the tree, or make a child of this window.
  while (Window* child = ChildToDestroy(window)) DestroyTree(*child);
  SendMessage(window.handle, WM_NCDESTROY, 0, 0);
  Unlink(window);
  // Comes after the last message sent here, so that whatever the handlers queued for this window
  // is dropped as well.
  ForgetQueuedMessages(window.handle);
  // Frees the window, so the reference passed in is dead from here on.
  windows.erase(Key(window.handle));
}
}  // namespace

Window* FindWindow(HWND handle) {
  // Handles start at 0x10000, so a null handle has key 0 and finds nothing.
  auto it = windows.find(Key(handle));
  return it == windows.end() ? nullptr : it->second.get();
}

// The pointers are a snapshot; one of them dangles as soon as its window is destroyed, so a caller
// that sends messages while walking the list must allow for that.
std::vector<Window*> AllWindows() {
  std::vector<Window*> all;
  for (auto& [key, window] : windows) all.push_back(window.get());
  return all;
}

RECT ClientRect(const Window& window) {
  RECT client;
  // Clamped at zero: a window narrower than its shown scroll bar gets an empty client width, not a
  // negative one.
  client.right = std::max<LONG>(0, window.rect.right - window.rect.left -
                                       (window.vertical.shown ? kScrollBarWidth : 0));
  client.bottom = std::max<LONG>(0, window.rect.bottom - window.rect.top);
  return client;
}

}  // namespace win_internal

using namespace win_internal;

// Looks up the class, puts the window into the map and the tree, then sends WM_NCCREATE and
// WM_CREATE. The order matters because the procedure may already use the handle, its parent or its
// siblings while handling those messages.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param) {
  if (className == nullptr) return nullptr;
  // Must precede the lookup below, or a dialog or standard control class might not be found.
  RegisterSystemClasses();
  WNDCLASS windowClass;
  // The instance's own classes are tried first, then those registered without an instance, so a
  // program's class hides a shared one of the same name.
  if (!GetClassInfo(instance, className, &windowClass) &&
      !GetClassInfo(nullptr, className, &windowClass))
    return nullptr;
  Window* parentWindow = FindWindow(parent);
  // A null parent makes a top-level window, but a handle that names no live window is an error.
  if (parent != nullptr && parentWindow == nullptr) return nullptr;

  auto window = std::make_unique<Window>();
  window->handle = reinterpret_cast<HWND>(nextHandle);
  nextHandle += 4;
  window->className = className;
  window->procedure = windowClass.lpfnWndProc;
  window->instance = instance;
  window->style = style;
  // For a child window the menu argument carries the control's id, which GetDlgItem later searches
  // for.
  window->id = (style & WS_CHILD) ? static_cast<int>(reinterpret_cast<intptr_t>(menu)) : 0;
  window->text = windowName ? windowName : "";
  // Negative sizes count as zero: x = 10 with width = -5 gives left 10 and right 10.
  window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
  window->vertical.shown = (style & WS_VSCROLL) != 0;
  Window* made = window.get();
  const HWND handle = made->handle;
  windows.emplace(Key(handle), std::move(window));
  if (parentWindow != nullptr) {
    made->parent = parentWindow;
    // Children are kept top first, so a new window starts at the bottom of its siblings.
    parentWindow->children.push_back(made);
  }

  // The initialisers follow CREATESTRUCT's field order, with height before width and y before x.
  // The structure lives on this stack frame, so a procedure must copy what it wants to keep.
  CREATESTRUCT create{param,  instance, menu,      parent,    height, width,
                      y,      x,        LONG(style), windowName, className, exStyle};
  const auto createParam = reinterpret_cast<LPARAM>(&create);
  // A zero answer to WM_NCCREATE or -1 to WM_CREATE refuses the window; it is then destroyed, with
  // the usual destruction messages, and the caller gets null.
  if (!SendMessage(handle, WM_NCCREATE, 0, createParam) ||
      SendMessage(handle, WM_CREATE, 0, createParam) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}

BOOL DestroyWindow(HWND handle) {
  Window* window = FindWindow(handle);
  if (window == nullptr || window->destroying) return FALSE;
  DestroyTree(*window);
  return TRUE;
}

BOOL IsWindow(HWND handle) { return FindWindow(handle) != nullptr; }

HWND GetParent(HWND handle) {
  Window* window = FindWindow(handle);
  return window && window->parent ? window->parent->handle : nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* window = FindWindow(dialog);
  if (window == nullptr) return nullptr;
  // Searches direct children only, and when ids repeat the topmost child wins.
  for (Window* child : window->children)
    if (child->id == id) return child->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND handle) {
  Window* window = FindWindow(handle);
  return window ? window->id : 0;
}

BOOL SetWindowText(HWND handle, LPCSTR text) {
  // The text travels as a message, so the window's procedure decides what to do with it; null text
  // is sent as an empty string.
  return SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

int GetWindowText(HWND handle, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  return static_cast<int>(
      SendMessage(handle, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetClassName(HWND handle, LPSTR buffer, int size) {
  Window* window = FindWindow(handle);
  if (window == nullptr || buffer == nullptr || size <= 0) return 0;
  // Leaves room for the terminator: a buffer of 5 receives "Butt" from "Button", and the result is
  // 4.
  const size_t length = std::min(window->className.size(), static_cast<size_t>(size - 1));
  window->className.copy(buffer, length);
  buffer[length] = 0;
  return static_cast<int>(length);
}

int GetWindowTextLength(HWND handle) {
  Window* window = FindWindow(handle);
  // Reads the stored text directly, whereas GetWindowText asks the window's procedure through
  // WM_GETTEXT.
  return window ? static_cast<int>(window->text.size()) : 0;
}

// Returns the previous value. Zero is ambiguous: it also stands for an unknown window, an
// unsupported index or a previous value of zero.
LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_USERDATA: previous = std::exchange(window->userData, value); break;
    case GWLP_ID: previous = std::exchange(window->id, static_cast<int>(value)); break;
    case GWL_STYLE: {
      previous = window->style;
      window->style = static_cast<DWORD>(value);
      // ClientRect looks at this flag and not at the style, so the two have to change together.
      window->vertical.shown = (window->style & WS_VSCROLL) != 0;
      break;
    }
    case DWLP_USER:
      if (window->dialogProcedure) previous = std::exchange(window->dialogUser, value);
      break;
    default: break;
  }
  return previous;
}

LONG_PTR GetWindowLongPtr(HWND handle, int index) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  switch (index) {
    case GWLP_USERDATA: return window->userData;
    case GWLP_ID: return window->id;
    case GWL_STYLE: return window->style;
    case DWLP_USER: return window->dialogUser;
    default: return 0;
  }
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return FALSE;
  const BOOL wasDisabled = (window->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable)
    window->style &= ~WS_DISABLED;
  else
    window->style |= WS_DISABLED;
  // The equality means the state really changed: a disabled window being enabled, or an enabled
  // one being disabled. Repeating the current state sends nothing.
  if (wasDisabled == (enable ? TRUE : FALSE)) SendMessage(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND handle) {
  Window* window = FindWindow(handle);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND handle, int command) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return FALSE;
  const BOOL wasVisible = (window->style & WS_VISIBLE) ? TRUE : FALSE;
  // Every command other than SW_HIDE counts as showing; sizes and activation are not
  // distinguished.
  const bool show = command != SW_HIDE;
  if (show)
    window->style |= WS_VISIBLE;
  else
    window->style &= ~WS_VISIBLE;
  if (show != (wasVisible != FALSE)) {
    SendMessage(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (show) InvalidateAll(*window, true);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND handle) {
  // One hidden ancestor makes the window invisible, whatever its own style says.
  for (Window* window = FindWindow(handle); window != nullptr; window = window->parent)
    if (!(window->style & WS_VISIBLE)) return FALSE;
  // The loop also ends at once for an unknown handle, so this check tells that case from a fully
  // visible chain.
  return FindWindow(handle) != nullptr;
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return FALSE;
  RECT& rect = window->rect;
  // Size is applied before position, so that the move carries the new size along. A rectangle (10,
  // 10, 110, 60) set to 50 x 40 at (20, 30) becomes (10, 10, 60, 50) and then (20, 30, 70, 70).
  if (!(flags & SWP_NOSIZE)) {
    rect.right = rect.left + std::max(0, width);
    rect.bottom = rect.top + std::max(0, height);
  }
  if (!(flags & SWP_NOMOVE)) {
    const LONG w = rect.right - rect.left, h = rect.bottom - rect.top;
    rect = RECT{x, y, x + w, y + h};
  }
  // Only a move to the top or the bottom is carried out; with another sibling's handle the z order
  // stays as it is.
  if (!(flags & SWP_NOZORDER) && window->parent != nullptr &&
      (insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM)) {
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    siblings.insert(insertAfter == HWND_TOP ? siblings.begin() : siblings.end(), window);
  }
  InvalidateAll(*window, true);
  return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  Window* window = FindWindow(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = ClientRect(*window);
  return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  Window* window = FindWindow(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = window->rect;
  // Each rectangle is relative to its parent, so the origins of all ancestors are added up: a
  // child at (5, 5) in a top-level window at (100, 200) starts at (105, 205).
  for (Window* parent = window->parent; parent != nullptr; parent = parent->parent) {
    rect->left += parent->rect.left, rect->right += parent->rect.left;
    rect->top += parent->rect.top, rect->bottom += parent->rect.top;
  }
  return TRUE;
}
