#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

// `text` in UTF-16 after its byte-order mark, little- or big-endian; a unit may be half a
// surrogate pair on its own.
inline std::string Utf16Report(std::u16string_view text, bool big_endian = false) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8);
    const auto low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

}  // namespace colsift::testing
