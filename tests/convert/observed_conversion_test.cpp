// Observers of the engine: what they are told of each line, where a run that can't go on ends,
// and a run that starts in the middle of a report.
#include "engine/line_observer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/step_number.h"
#include "tests/convert/engine_runner.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

using namespace std::string_literals;

// One decision as an observer keeps it, the views copied.
struct Seen {
  uint64_t number;
  LineKind kind;
  std::string seen;
  bool wrote;
  std::string written;
  int uncut_row;
  std::string first_group_value;
};

class Recorder : public LineObserver {
 public:
  void Observe(const LineDecision& line) override {
    lines.push_back({line.number, line.kind, std::string(line.seen), line.wrote,
                     std::string(line.written), line.uncut_row, (*line.values)[0]});
  }
  std::vector<Seen> lines;
};

std::vector<Seen> Observe(const ConversionSettings& settings, const std::string& input,
                          const GroupValues& incoming = {}, bool at_report_start = true) {
  MemorySource source(input);
  Recorder recorder;
  const uint64_t read = ObserveConversion(settings, source, recorder, incoming, at_report_start);
  EXPECT_EQ(read, recorder.lines.size());
  return recorder.lines;
}

TEST(ObservedConversion, TellsTheKindAndTheWrittenLineOfEveryLineInOrder) {
  const Settings settings = Settings()
                                .Exclude("page")
                                .Group("Customer", 10, 4, C)
                                .Field(1, 4, C)
                                .Field(6, 3, N);
  const std::vector<Seen> lines =
      Observe(settings, "Page 1\r\n\r\nCustomer ACME\nitem 12x\rlast 3");
  ASSERT_EQ(lines.size(), 5u);
  const struct {
    LineKind kind;
    std::string seen;
    bool wrote;
    std::string written;
    std::string group_value;
  } expected[] = {
      {LineKind::kExcluded, "Page 1", false, "", ""},
      {LineKind::kBlank, "", false, "", ""},
      {LineKind::kTrigger, "Customer ACME", false, "", "ACME"},
      {LineKind::kData, "item 12x", true, "\"ACME\",\"item\",12", "ACME"},
      {LineKind::kData, "last 3", true, "\"ACME\",\"last\",3", "ACME"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].number, i + 1);
    EXPECT_EQ(lines[i].kind, expected[i].kind);
    EXPECT_EQ(lines[i].seen, expected[i].seen);
    EXPECT_EQ(lines[i].wrote, expected[i].wrote);
    EXPECT_EQ(lines[i].written, expected[i].written);
    EXPECT_EQ(lines[i].uncut_row, 0);
    EXPECT_EQ(lines[i].first_group_value, expected[i].group_value);
  }
}

TEST(ObservedConversion, WrittenLinesAreWhatTheConversionWrites) {
  const std::string long_line = std::string(3 << 20, 'w') + " Customer LONG\r\n";
  const struct {
    const char* name;
    ConversionSettings settings;
    std::string input;
  } cases[] = {
      {"worked example", DirectoryListingSettings(),
       " Volume in drive D is DISK\r\n Directory of  D:\\FP\r\n\r\nFP       EXE   165232  "
       "2-28-90   1:46p\r\nSUB          <DIR>     3-01-90   9:00a\r\n"},
      {"line options", Settings().Field(1, 12, C).With(&ConversionOptions::expand_tabs).With(
                           &ConversionOptions::strip_form_feeds),
       "\x0C\ta\tb\r\n\x0C\x0C  c\td\n"},
      {"a line longer than the read block, its trigger at the end",
       Settings().Group("customer", 1, 4, C).Field(1, 3, C), "one\r\n" + long_line + "two\r\n"},
      {"empty values", Settings().Field(40, 5, kPlain), "short\r\n\r\n  x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string joined;
    for (const Seen& line : Observe(c.settings, c.input)) {
      if (line.wrote) joined += line.written + "\r\n";
    }
    EXPECT_EQ(joined, Convert(c.settings, c.input));
  }
}

TEST(ObservedConversion, ALineWhoseGroupRowCantBeCutIsTheLastOneTold) {
  struct Case {
    int16_t start;
    int16_t length;
  };
  for (const Case bad : {Case{0, 3}, Case{1, -1}}) {
    const Settings settings =
        Settings().Group("ok", 4, 2, C).Group("BAD", bad.start, bad.length, C).Field(1, 2, C);
    SetStep(60);
    const std::vector<Seen> lines = Observe(settings, "d1\r\nok BAD line\r\nd2\r\n");
    EXPECT_EQ(CurrentStep(), 60);  // an observed run sets no step of its own
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].uncut_row, 0);
    EXPECT_EQ(lines[1].kind, LineKind::kTrigger);
    EXPECT_EQ(lines[1].uncut_row, 2);
    EXPECT_FALSE(lines[1].wrote);
  }
}

TEST(ObservedConversion, StartsFromTheGroupValuesItIsGiven) {
  const Settings settings = Settings().Group("Customer", 10, 4, C).Field(1, 4, C);
  GroupValues incoming;
  incoming[0] = "EARLIER";
  const std::vector<Seen> lines = Observe(settings, "item\r\nCustomer ACME\r\nnext\r\n", incoming);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].written, "\"EARLIER\",\"item\"");
  EXPECT_EQ(lines[2].written, "\"ACME\",\"next\"");
}

// A run that starts below line k with the group values and filled values the whole run had
// after line k writes what the whole run writes for the lines below k, at every k: blank and
// ditto fields fill from above k, and a trigger line below k forgets what came in.
TEST(ObservedConversion, GoesOnFromTheFilledValuesItIsGiven) {
  const std::vector<std::string> lines = {
      "Customer ACME",  "a1     7  x",  "       \"  ditto", "''  DITTO", "Page 2",
      "",               "b2        ",   "Customer Zoë", "   ",    "c3 東京 8  y",
      "  \"      \"   ''", "d4     9"};
  struct Case {
    const char* name;
    ConversionSettings settings;
  };
  const Settings fill_down = Settings()
                                 .Exclude("page")
                                 .Group("Customer", 10, 4, C)
                                 .Field(1, 4, C)
                                 .Field(5, 6, N)
                                 .Field(11, 6, kPlain)
                                 .With(&ConversionOptions::fill_down);
  const Case cases[] = {
      {"fill-down", fill_down},
      {"and group lines as data", Settings(fill_down).With(&ConversionOptions::group_data)},
      {"and words", Settings(fill_down).With(&ConversionOptions::words)},
      {"in UTF-8, cut by columns", [&] {
         ConversionSettings settings = fill_down;
         settings.options.code_page = CodePage::kUnicode;
         return settings;
       }()},
  };
  // Each line's written line, and the group value and filled values after it.
  struct Told {
    std::string written;
    GroupValues values;
    FilledValues filled;
  };
  class Keeper : public LineObserver {
   public:
    void Observe(const LineDecision& line) override {
      told.push_back({line.wrote ? std::string(line.written) : "", *line.values, *line.filled});
    }
    std::vector<Told> told;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input;
    for (const std::string& line : lines) input += line + "\r\n";
    MemorySource source(input);
    Keeper whole;
    ObserveConversion(c.settings, source, whole);
    ASSERT_EQ(whole.told.size(), lines.size());
    if (!c.settings.options.words && !c.settings.options.group_data) {
      // Blank and ditto fields keep what they fill from; a trigger line forgets it.
      EXPECT_EQ(whole.told[3].filled, (FilledValues{"a1", "7", "x"}));
      EXPECT_EQ(whole.told[7].filled, (FilledValues{"", "", ""}));
    }
    for (size_t k = 1; k < lines.size(); ++k) {
      SCOPED_TRACE(k);
      std::string below;
      for (size_t i = k; i < lines.size(); ++i) below += lines[i] + "\r\n";
      MemorySource rest(below);
      Keeper tail;
      ObserveConversion(c.settings, rest, tail, whole.told[k - 1].values, false,
                        whole.told[k - 1].filled);
      ASSERT_EQ(tail.told.size(), lines.size() - k);
      for (size_t i = k; i < lines.size(); ++i) {
        EXPECT_EQ(tail.told[i - k].written, whole.told[i].written) << "line " << i + 1;
        EXPECT_EQ(tail.told[i - k].filled, whole.told[i].filled) << "line " << i + 1;
      }
    }
  }
}

// A run that starts inside a report's text takes its first bytes for text: what would be a
// byte-order mark at the report's start is the characters it is there.
TEST(ObservedConversion, InsideAReportLooksForNoMark) {
  ConversionSettings settings = Settings().Field(1, 8, C);
  settings.options.code_page = CodePage::kUnicode;
  const struct {
    std::string input;
    std::string at_start;  // the line seen from the report's start
    std::string inside;    // and inside it
  } cases[] = {
      {"\xEF\xBB\xBF" "ab\r\n", "ab", "\xEF\xBB\xBF" "ab"},
      {"\xFF\xFE" "a\0\r\0\n\0"s, "a", "\xEF\xBF\xBD\xEF\xBF\xBD" "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    for (const bool at_start : {true, false}) {
      const std::vector<Seen> lines = Observe(settings, c.input, {}, at_start);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].seen, at_start ? c.at_start : c.inside);
      EXPECT_EQ(lines[0].written, "\"" + lines[0].seen + "\"");
    }
  }
}

}  // namespace
}  // namespace colsift::testing
