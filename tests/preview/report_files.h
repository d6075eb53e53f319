#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace colsift::testing {

// A fresh directory for one test's report files, removed afterwards.
class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "colsift-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string WriteReport(const std::string& content, const std::string& leaf = "report.txt") {
    const std::string path = dir_ + "/" + leaf;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string dir_;
};

// The directory listing of the worked example, and its description.
inline std::string DirectoryListing() {
  std::ifstream in(std::string(COLSIFT_SOURCE_DIR) + "/examples/DIRLIST.TXT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace colsift::testing
