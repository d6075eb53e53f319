// Summaries of group rows, which give each parallel chunk its exact incoming values: combined
// like a running total, and taken from the end of a range backwards over windows that grow,
// they must leave the values a conversion of the whole range leaves, from any values coming in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/chunk_seams.h"
#include "engine/group_summary.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/type_codes.h"
#include "tests/support/random_choices.h"

namespace colsift::testing {
namespace {

GroupValues Values(std::vector<std::string> texts) {
  GroupValues values;
  std::copy(texts.begin(), texts.end(), values.begin());
  return values;
}

GroupSummary Summary(uint16_t set, std::vector<std::string> texts) {
  GroupSummary summary;
  summary.set = set;
  summary.values = Values(std::move(texts));
  return summary;
}

TEST(GroupSummary, ColumnsTheStretchSetReplaceThoseComingIn) {
  const GroupSummary summary = Summary(0b101, {"A", "ignored", ""});
  EXPECT_EQ(summary.After(Values({"x", "y", "z"})), Values({"A", "y", ""}));
  EXPECT_EQ(GroupSummary{}.After(Values({"x", "y"})), Values({"x", "y"}));
}

TEST(GroupSummary, ALaterStretchWinsWhereBothSetAColumn) {
  const GroupSummary first = Summary(0b011, {"A1", "B1"});
  const GroupSummary later = Summary(0b110, {"", "B2", "C2"});
  const GroupSummary both = first.Then(later);
  EXPECT_EQ(both.set, 0b111);
  EXPECT_EQ(both.After(Values({"x", "y", "z", "w"})), Values({"A1", "B2", "C2", "w"}));
  EXPECT_TRUE(both.usable);
  GroupSummary unusable;
  unusable.usable = false;
  EXPECT_FALSE(first.Then(unusable).usable);
  EXPECT_FALSE(unusable.Then(first).usable);
}


// A line of the reports below and the value its trigger cuts, written out as the line is built.
struct Line {
  std::string text;
  int column = -1;  // the group column it triggers, -1 for none
  std::string value;
};

// Reports of hundreds of kilobytes whose group rows come far apart (one of them only in the
// first lines), with lines longer than the first window among them, summarized over ranges
// that start and end at random line starts.
TEST(GroupSummary, RangeSummaryMatchesTheLinesOfTheRange) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = {"REGION", 8, 6, C};
  settings.GroupIdTable().Row(2) = {"CUST", 6, 5, C};
  settings.FieldTable().Row(1) = {"f", 1, 10, C};
  RandomChoices random(20241225);
  for (int round = 0; round < 6; ++round) {
    std::vector<Line> lines;
    std::vector<size_t> starts;
    std::string report;
    const int count = random.Int(200, 3000);
    for (int i = 0; i < count; ++i) {
      Line line;
      if (i < 3 && random.Chance(70)) {
        line.value = "R" + std::to_string(random.Int(10, 99));
        line.text = "REGION " + line.value;
        line.column = 0;
      } else if (random.Chance(round % 2 == 0 ? 1 : 20)) {
        line.value = "C" + std::to_string(random.Int(100, 999));
        line.text = "cust " + line.value + "  ";
        line.column = 1;
      } else {
        line.text = std::string(static_cast<size_t>(random.Chance(2) ? random.Int(70000, 300000)
                                                                      : random.Int(0, 120)),
                                'x');
      }
      starts.push_back(report.size());
      lines.push_back(line);
      report += line.text + (random.Chance(50) ? "\r\n" : "\n");
    }
    starts.push_back(report.size());
    const OffsetSource source(report);
    for (int pick = 0; pick < 8; ++pick) {
      size_t first = static_cast<size_t>(random.Int(0, count));
      size_t last = static_cast<size_t>(random.Int(0, count));
      if (first > last) std::swap(first, last);
      const GroupSummary summary =
          SummarizeRange(settings, source, starts[first], starts[last], report.size());
      ASSERT_TRUE(summary.usable);
      for (const GroupValues& incoming : {Values({"", ""}), Values({"IN0", "IN1"})}) {
        GroupValues expected = incoming;
        for (size_t k = first; k < last; ++k) {
          if (lines[k].column >= 0) expected[static_cast<size_t>(lines[k].column)] = lines[k].value;
        }
        EXPECT_EQ(summary.After(incoming), expected)
            << "round " << round << " lines " << first << " to " << last;
      }
    }
  }
}

// A trigger line that can't be cut stops the conversion there: its stretch has no summary.
TEST(GroupSummary, RangeWithALineThatStopsTheConversionIsNotUsable) {
  ConversionSettings settings;
  settings.GroupIdTable().Row(1) = {"BAD", 0, 3, C};
  const std::string report = "a\nBAD b\nc\n";
  const OffsetSource source(report);
  EXPECT_FALSE(SummarizeRange(settings, source, 0, report.size(), report.size()).usable);
  EXPECT_TRUE(SummarizeRange(settings, source, 8, report.size(), report.size()).usable);
}

}  // namespace
}  // namespace colsift::testing
