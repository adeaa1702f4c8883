// Messages: sent at once, or posted to the queue that the host's pump empties; and the
// invalid areas that turn into WM_PAINT.
#include <algorithm>
#include <cstring>
#include <deque>

#include "window_tree.h"

namespace win_internal {
namespace {
// Delivers a window's messages in two ways: SendMessage calls the window's procedure directly,
// while PostMessage appends to this queue, which PeekMessage reads and PumpMessages drains through
// DispatchMessage. Paint requests are not queued. InvalidateRect marks the window, and PeekMessage
// makes up a WM_PAINT from that mark once no queued message matches. Nothing here waits, so an
// empty queue with no window to paint ends the pump.
std::deque<MSG> queue;

// A null window matches messages for all windows, and a filter of 0 to 0 lets every message
// through; otherwise both ends of the range are included.
bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  if (window != nullptr && message.hwnd != window) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

// The result also covers what lies between the two: 0,0,10,10 and 20,20,30,30 give 0,0,30,30.
RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// A visible window waiting to be painted, for the filter.
Window* NextToPaint(HWND filter) {
  for (Window* window : AllWindows())
    if (window->invalid && IsWindowVisible(window->handle) &&
        (filter == nullptr || filter == window->handle))
      return window;
  return nullptr;
}
}  // namespace

void InvalidateAll(Window& window, bool erase) {
  InvalidateRect(window.handle, nullptr, erase ? TRUE : FALSE);
}

void Validate(Window& window) {
  window.invalid = false;
  window.eraseWanted = false;
  window.invalidRect = RECT{};
}

void ForgetQueuedMessages(HWND handle) {
  std::erase_if(queue, [handle](const MSG& message) { return message.hwnd == handle; });
}

}  // namespace win_internal

using namespace win_internal;

// An unknown handle answers 0 with no call, which also covers a message dispatched after its
// window has gone.
LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  return window->procedure(handle, message, wParam, lParam);
}

// The procedure has already run when this returns, and its result is dropped in favour of TRUE.
BOOL SendNotifyMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (FindWindow(handle) == nullptr) return FALSE;
  SendMessage(handle, message, wParam, lParam);
  return TRUE;
}

BOOL PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (FindWindow(handle) == nullptr) return FALSE;
  queue.push_back(MSG{handle, message, wParam, lParam});
  return TRUE;
}

// PM_REMOVE affects queued messages only. A WM_PAINT has no queue entry, so it is offered again on
// each call until its window is validated.
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (message == nullptr) return FALSE;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    *message = *it;
    // The erase invalidates the iterator, so the loop must end here.
    if (remove & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  Window* toPaint = NextToPaint(window);
  if (toPaint == nullptr) return FALSE;
  MSG paint{toPaint->handle, WM_PAINT, 0, 0};
  if (!Matches(paint, window, filterMin, filterMax)) return FALSE;
  *message = paint;
  return TRUE;
}

LRESULT DispatchMessage(const MSG* message) {
  if (message == nullptr) return 0;
  return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_SETTEXT:
      window->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || lParam == 0) return 0;
      auto* buffer = reinterpret_cast<char*>(lParam);
      // wParam is the buffer size including the terminator: size 4 and the text Hello copy 3
      // characters and return 3.
      const size_t length = std::min<size_t>(window->text.size(), wParam - 1);
      std::memcpy(buffer, window->text.data(), length);
      buffer[length] = '\0';
      return static_cast<LRESULT>(length);
    }
    case WM_CLOSE: DestroyWindow(handle); return 0;
    default: return 0;
  }
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return FALSE;
  const RECT area = rect ? *rect : ClientRect(*window);
  // The old rectangle counts only while the window is invalid; without a rectangle from the
  // caller, the whole client area is added.
  window->invalidRect = window->invalid ? Union(window->invalidRect, area) : area;
  window->invalid = true;
  // A request to erase sticks until the window is validated, even when later calls pass FALSE.
  window->eraseWanted = window->eraseWanted || erase;
  return TRUE;
}

BOOL UpdateWindow(HWND handle) {
  Window* window = FindWindow(handle);
  if (window == nullptr) return FALSE;
  // Goes round the queue, so this paint runs ahead of messages already posted.
  if (window->invalid && IsWindowVisible(handle)) SendMessage(handle, WM_PAINT, 0, 0);
  return TRUE;
}

int win_testing::PumpMessages() {
  // A bound, so a window that posts to itself on every message cannot hang the host.
  constexpr int kMostMessages = 100000;
  int dispatched = 0;
  MSG message;
  // Reaching the bound leaves the remaining messages queued for a later call.
  while (dispatched < kMostMessages && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessage(&message);
    ++dispatched;
    // A procedure that ignores WM_PAINT leaves its window invalid; it is not asked again.
    if (message.message == WM_PAINT)
      if (Window* window = FindWindow(message.hwnd)) Validate(*window);
  }
  return dispatched;
}
