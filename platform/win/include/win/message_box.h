#pragma once
// Message boxes. Headless, nobody sees the box: it answers with the next answer scripted by
// win_testing::QueueMessageBoxAnswer, or, without one, with its default button (the first:
// OK, Yes, Abort, Retry), as a user pressing Enter would.
#include "win/windows.h"

// Buttons (MB_OK, the plain OK box, is 0).
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONWARNING = 0x30;

// Answers.
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
