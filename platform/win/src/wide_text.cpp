/*
 * Wide-character overloads of window, dialog, string and text-drawing calls, each a thin layer
 * over the 8-bit overload of the same name. Text going in is turned into UTF-8 and passed as a
 * char pointer, which selects the other overload instead of calling back into this one. Text
 * coming out is read as UTF-8, widened, and only then cut to the caller's buffer, so sizes and
 * answers count wide characters, not bytes.
 */
#include <cwchar>
#include <string>

#include "win/windows.h"

namespace {

// A negative length reads up to the terminator. Null gives an empty string, so callers that must
// pass null on test the original pointer again.
std::string Narrow(const wchar_t* text, int length = -1) {
  if (text == nullptr) return std::string();
  return Utf8FromWide(length < 0 ? std::wstring_view(text) : std::wstring_view(text, static_cast<size_t>(length)));
}

// Copies UTF-8 text into a wide buffer of `size` characters, cut to fit and terminated;
// answers the characters copied.
int CopyOut(const std::string& text, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::wstring wide = WideFromUtf8(text);
  // One place is kept for the terminator: with size 5, "Hello" copies as "Hell" and the answer is
  // 4.
  const size_t count = std::min(wide.size(), static_cast<size_t>(size - 1));
  std::wmemcpy(buffer, wide.data(), count);
  buffer[count] = 0;
  return static_cast<int>(count);
}

// The whole of an 8-bit text call's answer: asks with a growing buffer until it fits.
template <typename Get>
std::string ReadAll(Get get) {
  std::string text(256, '\0');
  for (;;) {
    const int length = get(text.data(), static_cast<int>(text.size()));
    // An answer that fills the buffer may have been cut, so 255 from 256 bytes asks again with
    // 1024. At 16 MiB the answer is taken as it is, which ends the loop.
    if (length < static_cast<int>(text.size()) - 1 || text.size() >= (size_t{1} << 24)) {
      text.resize(static_cast<size_t>(std::max(length, 0)));
      return text;
    }
    text.resize(text.size() * 4);
  }
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  const std::string name = Narrow(windowName);
  // A class given as an atom or resource number passes as it is.
  const bool classIsNumber = (reinterpret_cast<uintptr_t>(className) >> 16) == 0;
  // A number must not be read as a text pointer, so it skips the conversion; null also counts as a
  // number and passes on as null.
  const std::string classText = classIsNumber ? std::string() : Narrow(className);
  return CreateWindowEx(exStyle, classIsNumber ? reinterpret_cast<LPCSTR>(className) : classText.c_str(),
                        windowName != nullptr ? name.c_str() : nullptr, style, x, y, width, height, parent, menu,
                        instance, param);
}

BOOL SetWindowText(HWND window, const wchar_t* text) {
  const std::string narrow = Narrow(text);
  return SetWindowText(window, text != nullptr ? narrow.c_str() : nullptr);
}

int GetWindowText(HWND window, wchar_t* buffer, int size) {
  return CopyOut(ReadAll([&](char* b, int s) { return GetWindowText(window, b, s); }), buffer, size);
}

BOOL SetDlgItemText(HWND dialog, int id, const wchar_t* text) {
  const std::string narrow = Narrow(text);
  return SetDlgItemText(dialog, id, text != nullptr ? narrow.c_str() : nullptr);
}

UINT GetDlgItemText(HWND dialog, int id, wchar_t* buffer, int size) {
  return static_cast<UINT>(CopyOut(
      ReadAll([&](char* b, int s) { return static_cast<int>(GetDlgItemText(dialog, id, b, s)); }), buffer, size));
}

int LoadString(HINSTANCE instance, UINT id, wchar_t* buffer, int size) {
  return CopyOut(ReadAll([&](char* b, int s) { return LoadString(instance, id, b, s); }), buffer, size);
}

int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  const std::string narrowText = Narrow(text), narrowCaption = Narrow(caption);
  return MessageBox(owner, text != nullptr ? narrowText.c_str() : nullptr,
                    caption != nullptr ? narrowCaption.c_str() : nullptr, type);
}

BOOL TextOut(HDC dc, int x, int y, const wchar_t* text, int length) {
  const std::string narrow = Narrow(text, length);
  // The length passed on is in UTF-8 bytes: the single character é becomes a length of 2.
  return TextOut(dc, x, y, narrow.c_str(), static_cast<int>(narrow.size()));
}

int DrawText(HDC dc, const wchar_t* text, int length, RECT* rect, UINT format) {
  const std::string narrow = Narrow(text, length);
  return DrawText(dc, narrow.c_str(), static_cast<int>(narrow.size()), rect, format);
}

BOOL GetTextExtentPoint32(HDC dc, const wchar_t* text, int length, SIZE* size) {
  const std::string narrow = Narrow(text, length);
  return GetTextExtentPoint32(dc, narrow.c_str(), static_cast<int>(narrow.size()), size);
}
