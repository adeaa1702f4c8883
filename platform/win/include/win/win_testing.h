#pragma once
// Hooks of the Windows stand-in for the host program and tests; product code never uses them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win/windows.h"

namespace win_testing {
// Processor count reported by GetSystemInfo; 0 restores the machine's own count.
void SetProcessorCountOverride(DWORD count);
// Asked by VirtualAlloc before every commit, from any thread: true makes the commit fail as out
// of memory. Null (the start) asks nothing.
void SetCommitRefusal(bool (*refuse)(SIZE_T bytes));
// Whether DisableThreadLibraryCalls was called for the module.
bool ThreadLibraryCallsDisabled(HMODULE module);
// Names of the registered window classes, in registration order.
int RegisteredClassCount();
const char* RegisteredClassName(int index);

// Dispatches queued messages (and paints invalid windows) until none is left; answers how
// many were dispatched.
int PumpMessages();

// Scripted keys: GetAsyncKeyState and the key state of mouse messages follow them.
void SetKeyDown(int key, bool down);
void ReleaseAllKeys();
// Mouse input over a window at a point of its client area, as the system delivers it (to
// the capture, and not at all to a disabled window); false when it went nowhere.
bool SendMouse(HWND window, UINT message, int x, int y);
// A left button press and release.
bool ClickWindow(HWND window, int x, int y);
// A turn of the wheel by delta (120 a notch, positive away from the user).
bool RollWheel(HWND window, int delta);
// How many times MessageBeep was called.
int BeepCount();

// What a window looks like: its client area as 8-bit RGB rows, top first.
struct WindowImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  COLORREF Pixel(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
  }
};
// The window's surface as its last painting left it (empty for an unknown window).
WindowImage GetWindowImage(HWND window);

// One drawing call on a window, as recorded since its last BeginPaint.
struct GdiCall {
  enum Kind { kRectangle, kFillRect, kLine, kText, kEllipse, kBitmap };
  Kind kind = kRectangle;
  RECT rect;                 // the rectangle (an ellipse's box, a copied bitmap's place); a line's ends; a text's cell
  COLORREF pen = 0;          // outline or line colour
  COLORREF fill = 0;         // brush, or a text's background
  bool penNull = false;      // no outline
  bool fillNull = false;     // no fill (or a transparent text background)
  COLORREF textColor = 0;
  int fontHeight = 0;        // the font's cell height in pixels
  std::string text;
};
std::vector<GdiCall> GetPaintRecord(HWND window);

// Bitmaps and image lists alive now (to see that a closed dialog left none behind).
int LiveBitmapCount();
int LiveImageListCount();

// Paints every visible window of the tree (each one asked for its whole client area) and
// puts their surfaces together: the window's client area as it looks on the screen.
WindowImage DrawWindowTree(HWND window);

// Keys to the window with the focus: each character as WM_CHAR; a virtual key as
// WM_KEYDOWN followed, for Enter, Backspace and Escape, by their WM_CHAR. False without a
// focus window.
bool TypeText(const std::string& text);
bool PressKey(int key);
// A user's choice in a combo box: the selection, then CBN_SELCHANGE to the parent. False for
// a disabled box or an index outside its list.
bool ChooseComboItem(HWND comboBox, int index);

// Message boxes: the answers the next boxes give, first in first out, and every box shown.
struct MessageBoxRecord {
  HWND owner;
  std::string text, caption;
  UINT type;
  int answer;
};
void QueueMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxesShown();
// Forgets the boxes shown and the answers not used yet.
void ClearMessageBoxes();

// The registry: loads the hive from a text file, in place of the one there was (false and a
// message naming the line for a file that cannot be read or parsed; the hive stays as it was).
// The file: "# comment" lines; a key "[HKLM32\PATH]" or "[HKLM64\PATH]" (HKEY_LOCAL_MACHINE in
// the 32- or 64-bit view); below it values NAME=sz:TEXT (a string, the text to the end of the
// line), NAME=dword:HEX or NAME=hex(TYPE):HH,HH,... (raw bytes of any type).
bool LoadRegistryHive(const std::string& file, std::string& error);
// Empties the hive and the record of keys opened.
void ClearRegistry();
// Every RegOpenKeyExA below HKEY_LOCAL_MACHINE: its view, full path and whether it opened.
struct RegistryOpen {
  int view;  // 32 or 64
  std::string path;
  bool opened;
};
const std::vector<RegistryOpen>& RegistryKeysOpened();

// The user of modal dialogs (DialogBoxParam): called while a modal dialog waits for input,
// with that dialog; it acts on the dialog (clicks, types, chooses) and answers true, or
// answers false when it has nothing more to do. The dialog is then closed through its close
// box; a dialog that even its close box does not end fails with -1. Null: no user.
void SetDialogUser(std::function<bool(HWND dialog)> user);
// Closes a window through its close box (WM_CLOSE).
void CloseWindowBox(HWND window);

// The shell's folder browser: the answers the next browsers give, first in first out (a path:
// the user chose that folder; nullopt: cancelled; none queued: cancelled), and every browser
// shown.
struct FolderBrowserRecord {
  HWND owner;
  std::string title;
  UINT flags;
};
void QueueFolderBrowserAnswer(std::optional<std::string> folder);
const std::vector<FolderBrowserRecord>& FolderBrowsersShown();
void ClearFolderBrowsers();

// Files under Windows paths (file_writing.h): the folder that stands for a drive's root
// ('C' for "C:\"); an empty folder takes the drive away.
void MapDrive(char drive, const std::string& folder);
// Simulates a disk that takes only so many more bytes (negative: no limit).
void LimitDiskSpace(long long bytes);

// Runs a program's WinMain as the system starts a program: the program's instance handle, no
// previous instance, the command line and SW_SHOWDEFAULT; answers its exit code.
int RunWinMain(int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int), const std::string& commandLine);
}  // namespace win_testing
