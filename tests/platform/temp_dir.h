#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/run_error.h"

namespace colsift::platform::testing {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh directory for one test, removed with everything in it afterwards. Injected faults
// are cleared on both ends so no test leaks one into the next.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearInjectedFaults();
    std::string pattern = (std::filesystem::temp_directory_path() / "colsift-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    ClearInjectedFaults();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& leaf) const { return dir_ + "/" + leaf; }

  std::string WriteFile(const std::string& leaf, const std::string& content) const {
    const std::string path = PathOf(leaf);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::string dir_;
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
