// Edits: the selection, scrolling a multi-line edit to its caret, and read-only edits.
#include <gtest/gtest.h>

#include <string>

#include "win/win_testing.h"
#include "win/windows.h"

namespace {

HWND MakeEdit(DWORD style, int height) {
  return CreateWindowEx(0, "Edit", "", style, 0, 0, 200, height, nullptr, nullptr, nullptr, nullptr);
}

TEST(EditSelection, ScrollCaretBringsTheLastLineOfALongTextIntoView) {
  // The height is exactly five lines, which fixes how many lines are visible at once.
  const HWND edit = MakeEdit(ES_MULTILINE | ES_READONLY | WS_VSCROLL, 5 * kEditLineHeight);
  std::string text;
  // Twelve lines that each end in a break, plus "last" without one, make the 13 lines counted
  // below.
  for (int i = 0; i < 12; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "last";
  SetWindowText(edit, text.c_str());
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 13);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  const int length = GetWindowTextLength(edit);
  // Equal start and end select nothing and put the caret there, here after the last character.
  SendMessage(edit, EM_SETSEL, length, length);
  DWORD start = 0, end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, DWORD(length));
  EXPECT_EQ(end, DWORD(length));
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
  // With the last of 13 lines at the bottom of five visible ones, the first visible line has index
  // 8.
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 13 - 5);
  SendMessage(edit, EM_SETSEL, 0, 0);
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SetFocus(edit);
  win_testing::TypeText("x");
  // Room for seven characters and the zero, so only the start of the long text is compared.
  char buffer[8] = "";
  GetWindowText(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "line 0\r");  // read-only: typing changes nothing
  DestroyWindow(edit);
}

TEST(EditSelection, TypingReplacesTheSelectionAndOtherwiseAppends) {
  const HWND edit = MakeEdit(ES_AUTOHSCROLL, 16);
  SetWindowText(edit, "C:\\old");
  SetFocus(edit);
  // Nothing has been selected since the text was set, so the typed characters go to its end.
  win_testing::TypeText("/x");
  char buffer[32] = "";
  GetWindowText(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "C:\\old/x");
  // From 0 to -1 selects the whole text, which the next typing then replaces.
  SendMessage(edit, EM_SETSEL, 0, -1);
  win_testing::TypeText("/new");
  GetWindowText(edit, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "/new");
  DestroyWindow(edit);
}

}  // namespace
