// The proposal for the real reports of tests/corpus, judged by the rows a reader wrote down for
// each: how many of the expected columns the proposal's conversion gets exactly right, with no
// edit. The floors are what the proposal reached when they were set; a change that loses a
// column fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "propose/proposal.h"
#include "tests/propose/proposal_support.h"
#include "tests/support/temp_directory.h"

namespace colsift::testing {
namespace {

struct CorpusCase {
  std::string report;    // under tests/corpus
  std::string expected;  // under tests/corpus/expected
  size_t floor;          // expected columns the proposal must get right
};

using Rows = std::vector<std::vector<std::string>>;

// The expected columns that some column of `got` holds value for value, row for row. Rows
// must line up: a proposal that writes a line too many or too few gets none right.
size_t ColumnsRight(const Rows& expected, const Rows& got) {
  if (expected.empty() || expected.size() != got.size()) return 0;
  size_t right = 0;
  for (size_t column = 0; column < expected[0].size(); ++column) {
    size_t widest = 0;
    for (const auto& row : got) widest = std::max(widest, row.size());
    for (size_t candidate = 0; candidate < widest; ++candidate) {
      bool same = true;
      for (size_t r = 0; r < expected.size() && same; ++r) {
        same = column < expected[r].size() && candidate < got[r].size() &&
               expected[r][column] == got[r][candidate];
      }
      if (same) {
        ++right;
        break;
      }
    }
  }
  return right;
}

class CorpusProposal : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusProposal, GetsTheExpectedColumnsRight) {
  const CorpusCase& corpus = GetParam();
  const std::string report = ReadFileBytes(std::string(COLSIFT_CORPUS_DIR) + "/" + corpus.report);
  const Rows expected = CsvRows(
      ReadFileBytes(std::string(COLSIFT_CORPUS_DIR) + "/expected/" + corpus.expected + ".csv"));
  const propose::Proposal proposal = ProposeFor(report);
  ASSERT_TRUE(proposal.found) << proposal.refusal;
  const Rows got = CsvRows(ConvertWith(proposal.settings, report));
  const size_t right = ColumnsRight(expected, got);
  std::printf("%s: %zu of %zu expected columns right; %zu rows of %zu\n", corpus.report.c_str(),
              right, expected[0].size(), got.size(), expected.size());
  EXPECT_GE(right, corpus.floor);
}

INSTANTIATE_TEST_SUITE_P(
    , CorpusProposal,
    ::testing::Values(CorpusCase{"written/students-by-advisor.txt", "students-by-advisor", 6},
                      CorpusCase{"captured/ip-o-addr.txt", "ip-o-addr", 3},
                      CorpusCase{"captured/ps-aux.txt", "ps-aux", 11},
                      CorpusCase{"captured/etc-services.txt", "etc-services", 3},
                      CorpusCase{"captured/man-7-ascii.txt", "man-7-ascii", 8},
                      CorpusCase{"captured/man-7-ascii-tabs.txt", "man-7-ascii", 8}),
    [](const auto& param_info) {
      std::string name = param_info.param.report;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace colsift::testing
