// Where a blank value of a field comes from: its row's fill rule against the fill-down option,
// values filled up from the lines below and how long they wait, and group values kept in the
// report's case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/engine_runner.h"
#include "tests/convert/reference_model.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

ConversionSettings WithFill(ConversionSettings settings, int field_row, FillRule rule) {
  settings.FieldTable().Row(field_row).format.fill = rule;
  return settings;
}

// A name (columns 1-6) and a quantity (8-11) under departments; the name's row has the rule,
// the quantity none, so the option still decides for it.
const char* const kDepartments =
    "Dept A\r\n"
    "apple  12\r\n"
    "       3\r\n"
    "ditto\r\n"
    "Dept B\r\n"
    "       5\r\n";

TEST(FillRules, EachRuleAgainstTheFillDownOption) {
  const struct {
    const char* name;
    FillRule rule;
    bool fill_down;
    std::string expected;
  } cases[] = {
      {"as the option, off", FillRule::kAsOption, false,
       "\"A\",\"apple\",12\r\n\"A\",\"\",3\r\n\"A\",\"ditto\",0\r\n\"B\",\"\",5\r\n"},
      {"as the option, on", FillRule::kAsOption, true,
       "\"A\",\"apple\",12\r\n\"A\",\"apple\",3\r\n\"A\",\"apple\",3\r\n\"B\",\"\",5\r\n"},
      // Down always fills the name with the option off, ditto marks too, and forgets it at the
      // group id line; the quantity, left to the option, does not fill.
      {"down always, option off", FillRule::kDownAlways, false,
       "\"A\",\"apple\",12\r\n\"A\",\"apple\",3\r\n\"A\",\"apple\",0\r\n\"B\",\"\",5\r\n"},
      {"down always, option on", FillRule::kDownAlways, true,
       "\"A\",\"apple\",12\r\n\"A\",\"apple\",3\r\n\"A\",\"apple\",3\r\n\"B\",\"\",5\r\n"},
      // Never keeps the name empty (and a ditto mark as it is) while the quantity fills.
      {"never, option on", FillRule::kNever, true,
       "\"A\",\"apple\",12\r\n\"A\",\"\",3\r\n\"A\",\"ditto\",3\r\n\"B\",\"\",5\r\n"},
      {"never, option off", FillRule::kNever, false,
       "\"A\",\"apple\",12\r\n\"A\",\"\",3\r\n\"A\",\"ditto\",0\r\n\"B\",\"\",5\r\n"},
      // Up takes the next value below (a ditto mark is one); the last blank has nothing below
      // it in its group.
      {"up, option off", FillRule::kUpward, false,
       "\"A\",\"apple\",12\r\n\"A\",\"ditto\",3\r\n\"A\",\"ditto\",0\r\n\"B\",\"\",5\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings base = Settings().Group("Dept", 6, 4, C).Field(1, 6, C).Field(8, 4, N);
    if (c.fill_down) base.With(&ConversionOptions::fill_down);
    const ConversionSettings settings = WithFill(base, 1, c.rule);
    EXPECT_EQ(Convert(settings, kDepartments), c.expected);
    EXPECT_EQ(ModelConvert(settings, kDepartments).output, c.expected);
  }
}

// Name (1-6) fills up; quantity (8-10) is plain.
ConversionSettings NameFillsUp() {
  return WithFill(Settings().Group("Dept", 6, 4, C).Field(1, 6, C).Field(8, 3, N), 1,
                  FillRule::kUpward);
}

TEST(FillRules, UpFillsTheBlanksAboveBackToThePreviousValueAndEndsAtGroupLinesAndTheEnd) {
  const struct {
    const char* name;
    std::string report;
    std::string expected;
  } cases[] = {
      {"each value fills the blanks above it, back to the value before",
       "       1\r\n       2\r\nacct1  3\r\n       4\r\nacct2  5\r\n",
       "\"\",\"acct1\",1\r\n\"\",\"acct1\",2\r\n\"\",\"acct1\",3\r\n\"\",\"acct2\",4\r\n"
       "\"\",\"acct2\",5\r\n"},
      {"lines between that aren't written don't end the wait",
       "       1\r\n\r\n   \r\nacct   2\r\n",
       "\"\",\"acct\",1\r\n\"\",\"acct\",2\r\n"},
      {"a group id line ends the wait: the blanks above it stay empty",
       "Dept A\r\n       1\r\nDept B\r\nacct   2\r\n",
       "\"A\",\"\",1\r\n\"B\",\"acct\",2\r\n"},
      {"the end of the report ends the wait", "acct   1\r\n       2\r\n       3",
       "\"\",\"acct\",1\r\n\"\",\"\",2\r\n\"\",\"\",3\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(NameFillsUp(), c.report), c.expected);
    EXPECT_EQ(ModelConvert(NameFillsUp(), c.report).output, c.expected);
  }
}

// A value fills the blanks of at most kFillUpReach lines above it, counted in lines of the
// report (blank and excluded ones too); the lines farther up are written with it empty, and
// the rest of the wait is filled.
TEST(FillRules, UpReachesFiftyLinesOfTheReportAndNoFarther) {
  const struct {
    int blank_names;  // data lines with no name, then the name
    int blank_lines;  // empty report lines after the first of them
    bool first_filled;
  } cases[] = {
      {50, 0, true},   // the name is 50 lines below the first blank
      {51, 0, false},  // 51 lines below
      {50, 1, false},  // 51 lines below, one of them empty
      {49, 1, true},   // 50 lines below, one of them empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.blank_names << " blank names, " << c.blank_lines
                                    << " empty lines");
    std::string report;
    std::string expected;
    for (int i = 1; i <= c.blank_names; ++i) {
      report += "       " + std::to_string(i) + "\r\n";
      if (i == 1) {
        for (int k = 0; k < c.blank_lines; ++k) report += "\r\n";
      }
      const bool filled = i > 1 || c.first_filled;
      expected += std::string("\"\",\"") + (filled ? "acct" : "") + "\"," + std::to_string(i) + "\r\n";
    }
    report += "acct   0\r\n";
    expected += "\"\",\"acct\",0\r\n";
    EXPECT_EQ(Convert(NameFillsUp(), report), expected);
    EXPECT_EQ(ModelConvert(NameFillsUp(), report).output, expected);
  }
}

// Two fields that fill up, each filled from its own line below; a line with a value waits
// behind a line above it that still waits, so the output keeps the report's order.
TEST(FillRules, UpFieldsFillEachFromItsOwnValueAndTheOrderStays) {
  ConversionSettings settings = Settings().Field(1, 6, C).Field(8, 3, N).Field(12, 3, C);
  settings.FieldTable().Row(1).format.fill = FillRule::kUpward;
  settings.FieldTable().Row(2).format.fill = FillRule::kUpward;
  const std::string report =
      "           r1\r\n"
      "acct       r2\r\n"
      "       7   r3\r\n";
  const std::string expected =
      "\"acct\",7,\"r1\"\r\n"
      "\"acct\",7,\"r2\"\r\n"
      "\"\",7,\"r3\"\r\n";
  EXPECT_EQ(Convert(settings, report), expected);
  EXPECT_EQ(ModelConvert(settings, report).output, expected);
}

// An uncut group row stops the run at its trigger line; the lines waiting above it are
// written first, their awaited values empty.
TEST(FillRules, LinesWaitingAboveALineThatStopsTheRunAreWritten) {
  ConversionSettings settings = NameFillsUp();
  settings.GroupIdTable().Row(1).start = 0;
  const EngineRun run = RunEngine(settings, "       1\r\n       2\r\nDept X\r\nacct   3\r\n");
  EXPECT_EQ(run.outcome.error_number, 5);
  EXPECT_EQ(run.outcome.output, "\"\",\"\",1\r\n\"\",\"\",2\r\n");
}

// A group row kept as printed writes the report's case; its trigger still matches in any case.
TEST(FillRules, GroupCaseAsPrintedKeepsTheCaseAndTriggersStayCaseBlind) {
  const std::string report =
      "2: eth0: <UP>\r\n"
      "    link 02:fc:aa:0b\r\n"
      "3: ETH1: <UP>\r\n"
      "    link 00:1a:2b:3c\r\n";
  const struct {
    GroupCase group_case;
    std::string expected;
  } cases[] = {
      {GroupCase::kUpper, "\"ETH0\",\"02:fc:aa:0b\"\r\n\"ETH1\",\"00:1a:2b:3c\"\r\n"},
      {GroupCase::kAsPrinted, "\"eth0\",\"02:fc:aa:0b\"\r\n\"ETH1\",\"00:1a:2b:3c\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.group_case));
    ConversionSettings settings = Settings().Group("Eth", 4, 4, C).Field(10, 11, C);
    settings.GroupIdTable().Row(1).format.group_case = c.group_case;
    EXPECT_EQ(Convert(settings, report), c.expected);
    EXPECT_EQ(ModelConvert(settings, report).output, c.expected);
  }
}

}  // namespace
}  // namespace colsift::testing
