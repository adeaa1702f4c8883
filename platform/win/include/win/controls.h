#pragma once
// The standard controls (buttons, check boxes, radio buttons, static text and pictures,
// edits, combo boxes), keyboard focus, bitmaps and image lists, and walking and mapping the
// window tree.
//
// Decisions of this stand-in:
// - Controls draw in the system colours of GetSysColor; each answers WM_PAINT by drawing
//   its whole client area, so a dialog and its controls draw whole (win_testing's
//   DrawWindowTree puts them together).
// - A button acts when the left button is released over it (or on BM_CLICK): an automatic
//   check box toggles, an automatic radio button checks itself and unchecks the automatic
//   radio buttons of its group (the siblings between the WS_GROUP marks around it), then the
//   parent gets WM_COMMAND with BN_CLICKED. A disabled button gets no mouse input.
// - An edit takes the focus when clicked; WM_CHAR appends a printable character, backspace
//   takes the last one away, and each change sends EN_CHANGE to the parent. Enter does
//   nothing in an edit of its own (dialog-less, single line).
// - A combo box keeps a list of strings and a selection; a scripted choice
//   (win_testing::ChooseComboItem) sets the selection and sends CBN_SELCHANGE.
// - Bitmaps are RGB images. A resource bitmap is drawn by a function of the module
//   (resources.h). An image list cuts a bitmap into images of its width; with a mask,
//   white mask pixels are transparent when an image is drawn.
// - EnumChildWindows walks every descendant, depth first, each window before its children,
//   siblings in z order (top first).
#include "win/win_types.h"

// Button styles (the low four bits select the kind).
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_RADIOBUTTON = 0x0004;
constexpr DWORD BS_AUTORADIOBUTTON = 0x0009;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr DWORD WS_GROUP = 0x00020000;

// Static styles.
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_BITMAP = 0x000E;
constexpr DWORD SS_TYPEMASK = 0x001F;

// Button messages and states.
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Static pictures.
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT IMAGE_BITMAP = 0;

// Focus and keys.
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_ESCAPE = 0x1B;

// Edit styles and messages. A multi-line edit shows its lines (ended by CRLF or LF) from its
// first visible line down, kEditLineHeight pixels a line; EM_SCROLLCARET scrolls it so the
// line of the caret (the end EM_SETSEL gave) is visible, as its last line when it lay below.
// A selection EM_SETSEL made is replaced by the next character typed; without one, typing
// appends. A read-only edit takes no typing. Setting the text clears the selection and
// scrolls to the top.
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr int kEditLineHeight = 16;

// Edit notifications.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;

// Combo boxes.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;  // the stand-in keeps the list in the order it was given

// System colours.
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
COLORREF GetSysColor(int index);

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);

// The keyboard focus: WM_KILLFOCUS to the window losing it, WM_SETFOCUS to the one taking
// it. Answers the window that had it.
HWND SetFocus(HWND window);
HWND GetFocus();

// Walking and mapping the tree.
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
// Stops when the procedure answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM param);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// Maps points from one window's client coordinates to another's (null: the screen); answers
// the offset, x in the low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
