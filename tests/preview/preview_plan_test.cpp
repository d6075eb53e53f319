// The preview and the check make one plan for the settings they are opened with and share it
// with the engine they run: a plan made per line would compile the patterns again for every
// line the preview draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "../convert/memory_streams.h"
#include "../convert/settings_builder.h"
#include "convert/conversion_plan.h"
#include "platform/files.h"
#include "preview/conversion_check.h"
#include "preview/preview_report.h"
#include "report_files.h"

namespace colsift::testing {
namespace {

std::string GroupedReport() {
  std::string report;
  for (int i = 0; i < 60; ++i) {
    if (i % 10 == 0) report += "Customer: ACME " + std::to_string(i) + "\r\n";
    if (i % 25 == 0) report += "Page total\r\n";
    report += "  item " + std::to_string(i) + "   12.50\r\n";
  }
  return report;
}

ConversionSettings GroupedSettings(bool patterns) {
  ConversionSettings settings = Settings()
                                    .Exclude("total")
                                    .Group("Customer:", 11, 12, kTypeCharacter)
                                    .Field(3, 10, kTypeCharacter)
                                    .Field(16, 6, kTypeNumeric);
  settings.options.patterns = patterns;
  settings.options.code_page = CodePage::kCp1252;
  return settings;
}

class PreviewPlan : public ReportFileTest, public ::testing::WithParamInterface<bool> {};

// Every line classified and built, walked down and then up (each step up a run of the engine
// from a checkpoint): one plan until the settings change, and one more after.
TEST_P(PreviewPlan, OnePlanUntilTheSettingsChange) {
  ConversionSettings settings = GroupedSettings(GetParam());
  const std::string path = WriteReport(GroupedReport());
  const uint64_t before = ConversionPlansMade();
  PreviewReport report(path, settings);
  const auto walk = [&report] {
    size_t written = 0;
    const uint64_t lines = report.LineCount();
    for (uint64_t pass = 0; pass < 2; ++pass) {
      for (uint64_t k = 1; k <= lines; ++k) {
        const uint64_t n = pass == 0 ? k : lines + 1 - k;
        std::string seen;
        ASSERT_TRUE(report.Line(n, seen));
        report.Classify(seen);
        uint64_t stopped_at = 0;
        if (report.DelimitedLine(n, &stopped_at)) ++written;
      }
    }
    EXPECT_EQ(written, 2u * 60u);
  };
  walk();
  EXPECT_EQ(ConversionPlansMade() - before, 1u);

  settings.FieldTable().Row(2).length = 5;
  report.SettingsChanged();
  walk();
  EXPECT_EQ(ConversionPlansMade() - before, 2u);

  // The check opened from the preview runs with the preview's plan.
  platform::InputFile file = platform::InputFile::Open(path);
  const CheckSummary summary = CheckReport(settings, report.Plan(), file);
  EXPECT_EQ(summary.written, 60u);
  EXPECT_EQ(summary.excluded, 3u);
  EXPECT_EQ(ConversionPlansMade() - before, 2u);
}

// The check on its own makes one plan for its observer and the engine both; given one, none.
TEST_P(PreviewPlan, TheCheckMakesOnePlanOrUsesTheOneGiven) {
  const ConversionSettings settings = GroupedSettings(GetParam());
  const std::string report = GroupedReport();
  uint64_t before = ConversionPlansMade();
  MemorySource source(report);
  const CheckSummary made = CheckReport(settings, source);
  EXPECT_EQ(ConversionPlansMade() - before, 1u);

  const SharedPlan plan = MakeSharedPlan(settings);
  before = ConversionPlansMade();
  MemorySource again(report);
  const CheckSummary given = CheckReport(settings, plan, again);
  EXPECT_EQ(ConversionPlansMade() - before, 0u);
  EXPECT_EQ(given.written, made.written);
  EXPECT_EQ(given.triggers, made.triggers);
  EXPECT_EQ(given.excluded, made.excluded);
}

INSTANTIATE_TEST_SUITE_P(PlainAndPatterns, PreviewPlan, ::testing::Bool());

}  // namespace
}  // namespace colsift::testing
