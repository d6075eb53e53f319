// A run makes its plan once, at its front door, and every worker, chunk summary and observer
// shares it: decoding the texts and compiling the patterns again per worker would cost each run
// milliseconds to a good part of a second.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "convert/conversion_plan.h"
#include "engine/line_observer.h"
#include "engine/parallel_converter.h"
#include "engine/report_conversion.h"
#include "settings/conversion_settings.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/settings_builder.h"
#include "tests/convert/type_codes.h"

namespace colsift::testing {
namespace {

// Groups that recur, so that a parallel run summarizes the chunks before each one.
std::string GroupedReport(size_t lines) {
  std::string report;
  for (size_t i = 0; i < lines; ++i) {
    if (i % 50 == 0) report += "Customer: ACME " + std::to_string(i) + "\r\n";
    report += "  item " + std::to_string(i) + "   12.50\r\n";
  }
  return report;
}

ConversionSettings GroupedSettings(bool patterns, CodePage page) {
  ConversionSettings settings = Settings()
                                    .Exclude("total")
                                    .Group("Customer:", 11, 12, kTypeCharacter)
                                    .Field(3, 10, kTypeCharacter)
                                    .Field(16, 6, kTypeNumeric);
  settings.options.patterns = patterns;
  settings.options.code_page = page;
  return settings;
}

class NoObserver : public LineObserver {
 public:
  void Observe(const LineDecision&) override {}
};

struct PlanRun {
  const char* name;
  std::function<void(const ConversionSettings&, const std::string&)> run;
};

const PlanRun kRuns[] = {
    {"one thread, file",
     [](const ConversionSettings& s, const std::string& report) {
       OffsetSource source(report);
       MemorySink sink;
       ConvertStream(s, source, sink, {}, size_t{1});
     }},
    {"eight threads, file",
     [](const ConversionSettings& s, const std::string& report) {
       OffsetSource source(report);
       MemorySink sink;
       ConvertStream(s, source, sink, {}, size_t{8});
     }},
    {"small chunks with summaries",
     [](const ConversionSettings& s, const std::string& report) {
       OffsetSource source(report);
       MemorySink sink;
       ParallelPlan plan;
       plan.threads = 8;
       plan.chunk_size = 4096;
       ConvertInParallel(s, source, sink, {}, plan);
     }},
    {"stream",
     [](const ConversionSettings& s, const std::string& report) {
       MemorySource source(report);
       MemorySink sink;
       ConvertStream(s, source, sink);
     }},
    {"observed",
     [](const ConversionSettings& s, const std::string& report) {
       MemorySource source(report);
       NoObserver observer;
       ObserveConversion(s, source, observer);
     }},
    // A front door given the plan its caller made makes none of its own.
    {"eight threads, plan given",
     [](const ConversionSettings& s, const std::string& report) {
       const SharedPlan plan = MakeSharedPlan(s);
       OffsetSource source(report);
       MemorySink sink;
       ConvertStream(plan, source, sink, {}, size_t{8});
     }},
    {"stream, plan given",
     [](const ConversionSettings& s, const std::string& report) {
       const SharedPlan plan = MakeSharedPlan(s);
       MemorySource source(report);
       MemorySink sink;
       ConvertStream(plan, source, sink, {}, size_t{1});
     }},
    {"observed, plan given",
     [](const ConversionSettings& s, const std::string& report) {
       const PlanAttempt attempt = TryMakeSharedPlan(s);
       MemorySource source(report);
       NoObserver observer;
       ObserveConversion(attempt.plan, source, observer);
     }},
};

TEST(PlanOnce, EveryRunMakesOnePlan) {
  const std::string report = GroupedReport(40000);
  for (const bool patterns : {false, true}) {
    for (const CodePage page : {CodePage::kBytes, CodePage::kCp1252}) {
      const ConversionSettings settings = GroupedSettings(patterns, page);
      for (const PlanRun& run : kRuns) {
        const uint64_t before = ConversionPlansMade();
        run.run(settings, report);
        EXPECT_EQ(ConversionPlansMade() - before, 1u)
            << run.name << (patterns ? ", patterns" : "") << ", code page "
            << static_cast<int>(page);
      }
    }
  }
}

// A description with a text that is no pattern gives that text back and no plan; the same
// description mended gives a plan that converts as one made by MakeSharedPlan.
TEST(PlanOnce, ATextThatIsNoPatternGivesNoPlan) {
  ConversionSettings settings = GroupedSettings(true, CodePage::kBytes);
  settings.exclusions.Phrase(2) = "(total";
  const uint64_t before = ConversionPlansMade();
  const PlanAttempt broken = TryMakeSharedPlan(settings);
  EXPECT_EQ(broken.plan, nullptr);
  ASSERT_TRUE(broken.error.has_value());
  EXPECT_EQ(DescribePatternError(*broken.error), "exclusion phrase 2: missing )");
  EXPECT_EQ(ConversionPlansMade(), before);

  settings.exclusions.Phrase(2) = "^ *item 1[0-9] ";
  const PlanAttempt mended = TryMakeSharedPlan(settings);
  ASSERT_NE(mended.plan, nullptr);
  EXPECT_FALSE(mended.error.has_value());
  const std::string report = GroupedReport(300);
  MemorySource source(report);
  MemorySink given;
  ConvertStream(mended.plan, source, given, {}, size_t{1});
  MemorySource again(report);
  MemorySink made;
  ConvertStream(settings, again, made);
  EXPECT_EQ(given.bytes(), made.bytes());
  EXPECT_EQ(given.bytes().find("\"item 12\""), std::string::npos);
  EXPECT_NE(given.bytes().find("\"item 22\""), std::string::npos);
}

}  // namespace
}  // namespace colsift::testing
