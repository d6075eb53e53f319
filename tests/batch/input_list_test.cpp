// The list of inputs read from a file: names one a line, as a script or `find` writes them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "batch/input_list.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {
namespace {

// One list file and the names it must give. The contents reach the disk byte for byte, so the line
// ends written here are exactly what the reader meets.
struct ListCase {
  const char* label;
  std::string contents;
  std::vector<std::string> names;
};

class InputListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(InputListTest, ReadsTheNamesOfEachLine) {
  TempDirectory dir;
  const std::string list = dir.Path("list.txt");
  // The temporary stream closes at the end of this statement, so the whole list is on disk before
  // it is read. Binary mode keeps CR and LF as given on platforms that translate them.
  std::ofstream(list, std::ios::binary) << GetParam().contents;
  // A name already in the vector shows that the list is added after earlier names and doesn't
  // replace them.
  std::vector<std::string> names{"kept"};
  std::string error;
  ASSERT_TRUE(batch::ReadInputList(list, names, &error)) << error;
  std::vector<std::string> expected{"kept"};
  expected.insert(expected.end(), GetParam().names.begin(), GetParam().names.end());
  EXPECT_EQ(names, expected);
}

// A line end takes at most one CR with it: "a\r\r\n" gives "a\r", and the CR inside "b\rc" stays.
// The NUL case passes its length, 4 bytes with the LF, because a string built from the bare
// literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lists, InputListTest,
    ::testing::Values(
        ListCase{"empty", "", {}},
        ListCase{"line_ends", "a.txt\nb.txt\n", {"a.txt", "b.txt"}},
        ListCase{"no_last_line_end", "a.txt\nb.txt", {"a.txt", "b.txt"}},
        ListCase{"crlf", "a.txt\r\nb.txt\r\n", {"a.txt", "b.txt"}},
        ListCase{"empty_lines_passed_over", "\n\na.txt\n\r\n\nb.txt\n\n", {"a.txt", "b.txt"}},
        ListCase{"blanks_kept", "  a b.txt \n", {"  a b.txt "}},
        ListCase{"only_the_cr_before_lf", "a\r\r\nb\rc\n", {"a\r", "b\rc"}},
        ListCase{"nul_byte_kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        ListCase{"long_line", std::string(100000, 'x') + "\n", {std::string(100000, 'x')}}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.label); });

TEST(InputList, AListThatIsMissingIsRefused) {
  TempDirectory dir;
  std::vector<std::string> names;
  std::string error;
  EXPECT_FALSE(batch::ReadInputList(dir.Path("none.txt"), names, &error));
  EXPECT_EQ(error, "the list of inputs " + dir.Path("none.txt") + " can't be read");
  EXPECT_TRUE(names.empty());
}

TEST(InputList, AListThatCantBeReadToItsEndIsRefused) {
  TempDirectory dir;  // a directory opens but gives no lines
  std::vector<std::string> names;
  std::string error;
  EXPECT_FALSE(batch::ReadInputList(dir.path().string(), names, &error));
  EXPECT_EQ(error, "the list of inputs " + dir.path().string() + " can't be read to its end");
}

}  // namespace
}  // namespace colsift::testing
