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
