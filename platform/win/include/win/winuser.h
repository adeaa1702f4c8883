#pragma once
// Windows, messages, scroll bars, keys and the mouse.
//
// Decisions of this stand-in:
// - Everything here belongs to the one UI thread of the host; nothing is locked.
// - Windows have no borders or captions: a window's client area is its rectangle less the
//   width of a shown vertical scroll bar (kScrollBarWidth). Rectangles are in the parent's
//   client coordinates; screen coordinates add up the parents' positions.
// - SendNotifyMessage to a window of this (the only) thread is sent at once, as
//   SendMessage.
// - The message queue holds posted messages; PeekMessage hands them out first, then a
//   WM_PAINT for a visible window that has an invalid area.
// - Mouse input (see win_testing.h) goes to the window holding the capture, else to the
//   window given, and is dropped when that window or one of its parents is disabled.
#include "win/win_types.h"

// Messages.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_USER = 0x0400;

// Notification codes of buttons in WM_COMMAND.
constexpr WORD BN_CLICKED = 0;

// Key state of mouse messages (low word of wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr int WHEEL_DELTA = 120;
constexpr SHORT GET_WHEEL_DELTA_WPARAM(WPARAM wParam) { return static_cast<SHORT>(HIWORD(wParam)); }

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;

// Window styles.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_GROUPBOX = 0x0007;
constexpr DWORD SS_LEFT = 0x0000;

// Window fields of GetWindowLongPtr / SetWindowLongPtr.
constexpr int GWL_STYLE = -16;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
constexpr int DWLP_USER = 16;  // a dialog's own field for its procedure

// ShowWindow.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// SetWindowPos.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);

// Scroll bars.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_ENDSCROLL = 8;
constexpr int kScrollBarWidth = 16;

// MessageBeep.
constexpr UINT MB_OK = 0x0000;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// What WM_CREATE and WM_NCCREATE carry in lParam.
struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// Windows. A child window's id is passed as its menu handle. A window procedure that
// answers -1 to WM_CREATE (or 0 to WM_NCCREATE) stops the creation.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param);
// Sends WM_DESTROY to the window, then destroys its children, then sends WM_NCDESTROY.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetParent(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
BOOL SetWindowText(HWND window, LPCSTR text);
int GetWindowText(HWND window, LPSTR buffer, int size);
int GetWindowTextLength(HWND window);
// Copies the name of the window's class into the buffer (cut to fit, always terminated) and
// answers its length; 0 for no window.
int GetClassName(HWND window, LPSTR buffer, int size);
#define GetClassNameA GetClassName
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtr(HWND window, int index);
// Answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Answers whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// Visible: the window and all its parents are shown.
BOOL IsWindowVisible(HWND window);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates

// Painting: an invalid area collects until the window is painted.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);

// Messages.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SendNotifyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
LRESULT DispatchMessage(const MSG* message);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#define SendMessageA SendMessage
#define SendNotifyMessageA SendNotifyMessage
#define DefWindowProcA DefWindowProc

// Scroll bars keep a range and a position; SetScrollPos clamps the position to the range.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);
BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
BOOL ShowScrollBar(HWND window, int bar, BOOL show);

// The mouse capture.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Keys: the high bit while the key is down, bit 0 when it went down since the last query.
SHORT GetAsyncKeyState(int key);

BOOL MessageBeep(UINT type);

// Dialogs. A dialog is made from a template of the module's resources (resources.h): the
// dialog window, then its controls in template order, then WM_INITDIALOG to the procedure
// with the parameter. It fails (answers null) when the template is missing or a control's
// class is not registered. The procedure answers TRUE for a message it handled; others go
// to DefWindowProc.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM param);
#define CreateDialogParamA CreateDialogParam

// Modal dialogs. DialogBoxParam makes the dialog as CreateDialogParam does (the owner is not
// its parent) and waits until its procedure calls EndDialog; headless, the input it waits for
// comes from the user that win_testing::SetDialogUser scripts. The dialog window lives until
// the message that ended it has been handled, then it is destroyed and its result answered;
// -1 when it could not be made or nothing ended it. A close box on a modal dialog whose
// procedure leaves WM_CLOSE sends WM_COMMAND IDCANCEL.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
#define DialogBoxParamA DialogBoxParam
constexpr int SW_SHOWDEFAULT = 10;
