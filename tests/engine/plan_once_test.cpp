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

}  // namespace
}  // namespace colsift::testing
