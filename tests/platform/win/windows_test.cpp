#include "win/windows.h"

#include <gtest/gtest.h>

#include "win/win_testing.h"

namespace {

LRESULT NoOp(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(WindowClasses, RegistrationFailsForDuplicatesAndIncompleteClasses) {
  auto instance = reinterpret_cast<HINSTANCE>(0x10);
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = NoOp;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "TestView";
  EXPECT_NE(RegisterClass(&windowClass), 0);
  EXPECT_EQ(RegisterClass(&windowClass), 0) << "a name registers once per instance";
  WNDCLASS found{};
  EXPECT_TRUE(GetClassInfo(instance, "TestView", &found));
  EXPECT_EQ(found.lpfnWndProc, &NoOp);
  windowClass.lpfnWndProc = nullptr;
  windowClass.lpszClassName = "NoProcedure";
  EXPECT_EQ(RegisterClass(&windowClass), 0);
  EXPECT_TRUE(UnregisterClass("TestView", instance));
  EXPECT_FALSE(GetClassInfo(instance, "TestView", &found));
}

TEST(Modules, LoadBindAndFree) {
  HMODULE module = LoadLibrary(TEST_PLUGIN_LOADS);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "LibDescription"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "NotThere"), nullptr);
  char path[512];
  EXPECT_GT(GetModuleFileName(module, path, sizeof path), 0u);
  EXPECT_STREQ(path, TEST_PLUGIN_LOADS);
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(LoadLibrary("/no/such/file.dlo"), nullptr);
}

TEST(SystemInfo, ProcessorCountOverride) {
  win_testing::SetProcessorCountOverride(3);
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwNumberOfProcessors, 3u);
  win_testing::SetProcessorCountOverride(0);
  GetSystemInfo(&info);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

}  // namespace

namespace {

TEST(MessageBoxes, AnswerTheScriptedAnswersThenTheDefaultButtonAndRecordEveryBox) {
  win_testing::ClearMessageBoxes();
  const auto owner = reinterpret_cast<HWND>(0x20);
  win_testing::QueueMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBox(owner, "Sure?", "Verrandor", MB_YESNO), IDNO);
  const struct {
    UINT type;
    int answer;
  } defaults[] = {{0u /* MB_OK */, IDOK},       {MB_OKCANCEL, IDOK},         {MB_YESNO | MB_ICONWARNING, IDYES},
                  {MB_YESNOCANCEL, IDYES}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDRETRY}};
  for (const auto& c : defaults) EXPECT_EQ(MessageBox(nullptr, "", "", c.type), c.answer) << c.type;

  const auto& shown = win_testing::MessageBoxesShown();
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].text, "Sure?");
  EXPECT_EQ(shown[0].caption, "Verrandor");
  EXPECT_EQ(shown[0].type, MB_YESNO);
  EXPECT_EQ(shown[0].answer, IDNO);
  win_testing::QueueMessageBoxAnswer(IDNO);
  win_testing::ClearMessageBoxes();
  EXPECT_TRUE(win_testing::MessageBoxesShown().empty());
  EXPECT_EQ(MessageBox(nullptr, "", "", MB_YESNO), IDYES) << "cleared answers are not used";
  win_testing::ClearMessageBoxes();
}

}  // namespace
