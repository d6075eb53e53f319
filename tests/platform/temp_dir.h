#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "platform/run_error.h"
#include "tests/support/temp_directory.h"

namespace colsift::platform::testing {

inline std::string ReadFile(const std::string& path) {
  return ::colsift::testing::ReadFileBytes(path);
}

// A fresh directory for one test, removed with everything in it afterwards. Injected faults
// are cleared on both ends so no test leaks one into the next.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearInjectedFaults(); }
  void TearDown() override { ClearInjectedFaults(); }

  std::string PathOf(const std::string& leaf) const { return dir_ + "/" + leaf; }

  std::string WriteFile(const std::string& leaf, const std::string& content) const {
    const std::string path = PathOf(leaf);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  ::colsift::testing::TempDirectory temp_;
  std::string dir_ = temp_.path().string();
};

// The error number `action` fails with, or 0 when it succeeds.
template <typename Action>
int ErrorNumberOf(Action&& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error.ErrorNumber();
  }
  return 0;
}

}  // namespace colsift::platform::testing
