#pragma once
// A fresh installer state, an empty registry and a scratch folder for each test; running the
// wizard with a scripted user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "install_table.h"
#include "profile/host_profile.h"
#include "setup_ids.h"
#include "setup_state.h"
#include "setup_wizard.h"
#include "win/win_testing.h"
#include "win/windows.h"

namespace setup_test {
namespace fs = std::filesystem;

// The version page's row of the host version this tree is built for, its 64-bit one: Setup
// carries this build's files for that row.
inline constexpr int kBuildRow =
    host_profile::kHostVersion >= 2014 ? 12 : 2 * (host_profile::kHostVersion - 2008) + 1;

inline std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The mental ray autoload folders of each host generation under a root folder.
inline void MakeAutoloadFolders(const fs::path& root) {
  for (const char* folder : {"plugins", "mentalray/shaders_autoload/shaders", "mentalray/shaders_autoload/include",
                             "mentalimages/shaders_autoload/mentalray/shaders",
                             "mentalimages/shaders_autoload/mentalray/include", "NVIDIA/shaders_autoload/mentalray/shaders",
                             "NVIDIA/shaders_autoload/mentalray/include"})
    fs::create_directories(root / folder);
}

class SetupTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetSetupState();
    pagesShown.clear();
    win_testing::ClearRegistry();
    win_testing::ClearMessageBoxes();
    win_testing::ClearFolderBrowsers();
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("verrandor_setup_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    win_testing::SetDialogUser(nullptr);
    win_testing::LimitDiskSpace(-1);
    win_testing::MapDrive('C', "");
    win_testing::ClearRegistry();
    win_testing::ClearMessageBoxes();
    fs::remove_all(folder);
  }
  // Runs the wizard; each time a page waits for input the next step acts on it, until no step
  // is left (then the page is closed by its close box). Records the pages shown.
  int RunWizard(std::vector<std::function<void(HWND)>> steps) {
    size_t next = 0;
    HWND last = nullptr;
    win_testing::SetDialogUser([&](HWND page) {
      if (page != last) pagesShown.push_back(currentPage), last = page;
      if (next == steps.size()) return false;
      steps[next++](page);
      return true;
    });
    return win_testing::RunWinMain(WizardMain, "");
  }
  static std::function<void(HWND)> Click(int id) {
    return [id](HWND page) { SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0); };
  }
  static std::function<void(HWND)> Choose(int index) {
    return [index](HWND page) { win_testing::ChooseComboItem(GetDlgItem(page, IDC_VERSIONS), index); };
  }
  static std::function<void(HWND)> Type(std::string path) {
    return [path](HWND page) {
      SetFocus(GetDlgItem(page, IDC_PATH));
      SendDlgItemMessage(page, IDC_PATH, EM_SETSEL, 0, -1);
      win_testing::TypeText(path);
    };
  }
  static std::function<void(HWND)> Close() {
    return [](HWND page) { win_testing::CloseWindowBox(page); };
  }
  static std::string Text(HWND page, int id) {
    char text[kFolderSize] = "";
    GetDlgItemText(page, id, text, sizeof text);
    return text;
  }

  fs::path folder;
  std::vector<int> pagesShown;
};
}  // namespace setup_test
