#pragma once
// A fixture that gives each test a fresh host and a temporary root folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/host_testing.h"
#include "host/interface.h"

class FreshHost : public ::testing::Test {
 protected:
  void SetUp() override {
    host_testing::ResetHost();
    GetCOREInterface()->Log()->SetEcho(false);
    root = std::filesystem::temp_directory_path() /
           ("verrandor-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "plugins");
    GetCOREInterface()->SetDir(APP_MAXROOT_DIR, root.string());
  }
  void TearDown() override {
    host_testing::ResetHost();
    std::filesystem::remove_all(root);
  }

  // Copies a built plug-in file into the root folder (or a sub-folder) under a name.
  void Install(const std::string& builtFile, const std::string& name, const char* sub = "") {
    std::filesystem::copy_file(builtFile, root / sub / name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  const std::vector<LogRecord>& Log() { return GetCOREInterface()->Log()->Entries(); }

  std::filesystem::path root;
};
