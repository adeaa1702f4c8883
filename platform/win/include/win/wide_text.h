#pragma once
// The wide-character forms of the calls that take or give text, for programs built with wide
// strings. The window system keeps its text in UTF-8: these convert and call the 8-bit forms.
// Buffers are counted in characters; text is cut to fit and always terminated.
#include "win/win_types.h"

struct RECT;
struct SIZE;

HWND CreateWindowEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL SetWindowText(HWND window, const wchar_t* text);
int GetWindowText(HWND window, wchar_t* buffer, int size);
BOOL SetDlgItemText(HWND dialog, int id, const wchar_t* text);
UINT GetDlgItemText(HWND dialog, int id, wchar_t* buffer, int size);
int LoadString(HINSTANCE instance, UINT id, wchar_t* buffer, int size);
int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
BOOL TextOut(HDC dc, int x, int y, const wchar_t* text, int length);
int DrawText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format);
BOOL GetTextExtentPoint32(HDC dc, const wchar_t* text, int length, SIZE* size);
