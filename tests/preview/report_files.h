#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace colsift::testing {

// A fresh directory for report files, removed with them when it goes.
class ReportFiles {
 public:
  ReportFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "colsift-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
    dir_ = pattern;
  }
  ~ReportFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;

  std::string PathOf(const std::string& leaf) const { return dir_ + "/" + leaf; }
  std::string WriteReport(const std::string& content, const std::string& leaf = "report.txt") {
    std::ofstream(PathOf(leaf), std::ios::binary) << content;
    return PathOf(leaf);
  }

 private:
  std::string dir_;
};

class ReportFileTest : public ::testing::Test {
 protected:
  std::string WriteReport(const std::string& content, const std::string& leaf = "report.txt") {
    return files_.WriteReport(content, leaf);
  }
  ReportFiles files_;
};

// The directory listing of the worked example.
inline std::string DirectoryListing() {
  std::ifstream in(std::string(COLSIFT_SOURCE_DIR) + "/examples/DIRLIST.TXT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace colsift::testing
