// Code-page conversions, the run-time's comparisons and number parsing, and the wide forms of
// the text calls.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "win/crt_strings.h"
#include "win/win_testing.h"
#include "win/windows.h"

namespace {

TEST(CodePages, Utf8AndWideRoundTripEveryPlane) {
  const std::string utf8 = "Fichte \xC3\x84\xC3\x96\xC3\x9C \xE6\x9D\xBE \xF0\x9F\x8C\xB2";  // ÄÖÜ, 松, 🌲
  const std::wstring wide = WideFromUtf8(utf8);
  EXPECT_EQ(wide, std::wstring(L"Fichte \u00C4\u00D6\u00DC \u677E \U0001F332"));
  EXPECT_EQ(Utf8FromWide(wide), utf8);
}

TEST(CodePages, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::wstring wide;
  };
  const Case cases[] = {
      {"a\x80z", L"a\uFFFDz"},             // a continuation byte alone
      {"\xC0\xAF", L"\uFFFD\uFFFD"},       // an overlong '/'
      {"\xE6\x9D", L"\uFFFD\uFFFD"},       // cut short at the end
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xF5\x80\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(WideFromUtf8(c.bytes), c.wide) << c.bytes;
  // Wide values that are no code point come out as U+FFFD too.
  EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

TEST(CodePages, ConversionCallsMeasureAndRefuseBuffersTooSmall) {
  const wchar_t* path = L"C:\\Szenen\\F\u00F6hre.vrmesh";  // ö takes two bytes
  const int needed = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(needed, 24);  // with the terminator
  char fits[24];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, path, -1, fits, sizeof fits, nullptr, nullptr), needed);
  EXPECT_STREQ(fits, "C:\\Szenen\\F\xC3\xB6hre.vrmesh");
  char small[23];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, path, -1, small, sizeof small, nullptr, nullptr), 0);

  wchar_t back[32];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, fits, -1, back, 32), 23);
  EXPECT_STREQ(back, path);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, fits, -1, back, 22), 0);
}

TEST(RunTimeStrings, CaseInsensitiveComparisonsFoldWhatTheirKindFolds) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    bool wideEqual;    // _wcsicmp
    bool narrowEqual;  // _stricmp and _mbsicmp of the UTF-8 forms
  };
  const Case cases[] = {
      {L"Verrandor.dlo", L"VERRANDOR.DLO", true, true},
      {L"Verrandor.dlo", L"Verrandor.dlo.bak", false, false},
      {L"\u00C4rger.dlo", L"\u00E4rger.dlo", true, false},  // Ä and ä: one letter to wide comparison only
      {L"\u0416.dlo", L"\u0436.dlo", true, false},           // Cyrillic Zhe
      {L"\u0141\u00F3d\u017A", L"\u0142\u00D3D\u0179", true, false},
      {L"a", L"b", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_wcsicmp(c.a, c.b) == 0, c.wideEqual) << Utf8FromWide(c.a);
    const std::string a = Utf8FromWide(c.a), b = Utf8FromWide(c.b);
    EXPECT_EQ(_stricmp(a.c_str(), b.c_str()) == 0, c.narrowEqual) << a;
    EXPECT_EQ(_mbsicmp(reinterpret_cast<const unsigned char*>(a.c_str()),
                       reinterpret_cast<const unsigned char*>(b.c_str())) == 0,
              c.narrowEqual)
        << a;
  }
  EXPECT_LT(_wcsicmp(L"abc", L"ABD"), 0);
  EXPECT_GT(_stricmp("abd", "ABC"), 0);
}

TEST(RunTimeStrings, WideNumbersReadAsAtoiReads) {
  struct Case {
    const wchar_t* text;
    int value;
  };
  const Case cases[] = {{L"42", 42},  {L"-7", -7},        {L"  12x", 12}, {L"abc", 0},
                        {L"+3", 3},   {L"99999999999", INT_MAX}, {L"-99999999999", INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(_wtoi(c.text), c.value) << Utf8FromWide(c.text);
}

TEST(WideText, WindowTextCrossesBetweenBothKindsOfCall) {
  HWND window = CreateWindowEx(0, L"Static", L"F\u00F6hre \u677E", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  char narrow[64];
  GetWindowText(window, narrow, sizeof narrow);
  EXPECT_STREQ(narrow, "F\xC3\xB6hre \xE6\x9D\xBE");

  wchar_t wide[64];
  EXPECT_EQ(GetWindowText(window, wide, 64), 7);
  EXPECT_STREQ(wide, L"F\u00F6hre \u677E");
  // Cut to the buffer's characters, never inside one, and terminated.
  wchar_t small[3];
  EXPECT_EQ(GetWindowText(window, small, 3), 2);
  EXPECT_STREQ(small, L"F\u00F6");

  EXPECT_TRUE(SetWindowText(window, L"\u0416"));
  GetWindowText(window, narrow, sizeof narrow);
  EXPECT_STREQ(narrow, "\xD0\x96");
  DestroyWindow(window);
}

}  // namespace
