// Records printed over several lines, converted to one output line each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/engine_runner.h"
#include "tests/convert/settings_builder.h"

namespace colsift::testing {
namespace {

struct LayoutCase {
  const char* name;
  Settings settings;
  std::string report;
  std::string expected;  // without the header line
};

std::vector<LayoutCase> Layouts() {
  using enum ContinuationRule;
  std::vector<LayoutCase> cases;
  cases.push_back({"start text only, continuation lines joined",
                   Settings()
                       .Records("16,")
                       .Field(1, 6, kTypeCharacter)
                       .Field(1, 20, kTypeCharacter)
                       .FromLine(LineChoice::kJoinedFrom, 2),
                   "16,100\r\n88,first\r\n88,second\r\n16,200\r\n",
                   "\"16,100\",\"88,first 88,second\"\r\n\"16,200\",\"\"\r\n"});
  return cases;
}

TEST(RecordLines, EachLayoutWritesOneLineARecord) {
  for (LayoutCase& c : Layouts()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(c.settings, c.report), c.expected);
  }
}

}  // namespace
}  // namespace colsift::testing
