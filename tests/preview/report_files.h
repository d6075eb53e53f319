#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_directory.h"

namespace colsift::testing {

// A fresh directory for report files, removed with them when it goes.
class ReportFiles {
 public:
  std::string PathOf(const std::string& leaf) const { return dir_.Path(leaf); }
  std::string WriteReport(const std::string& content, const std::string& leaf = "report.txt") {
    WriteFileBytes(PathOf(leaf), content);
    return PathOf(leaf);
  }

 private:
  TempDirectory dir_;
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
  return ReadFileBytes(std::string(COLSIFT_SOURCE_DIR) + "/examples/DIRLIST.TXT");
}

}  // namespace colsift::testing
