// Workers the system won't give and workers that fail: a conversion goes on with the threads it
// can start, to the same bytes, and a failure on a worker of any kind reaches the caller
// instead of ending the process.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "engine/report_conversion.h"
#include "engine/parallel_converter.h"
#include "engine/worker_start.h"
#include "tests/convert/memory_streams.h"
#include "tests/convert/settings_builder.h"
#include "tests/support/failing_allocation.h"

namespace colsift::testing {
namespace {

// Group rows, whose values cross chunk seams, and data lines, over many small chunks.
std::string GroupedReport(int lines) {
  std::string report;
  for (int i = 0; i < lines; ++i) {
    if (i % 97 == 0) report += "CUSTOMER " + std::to_string(10000 + i) + "\r\n";
    report += "  item" + std::to_string(i % 1000) + "   " + std::to_string(i) + ".25\r\n";
  }
  return report;
}

const ConversionSettings& GroupedSettings() {
  static const Settings settings = Settings()
                                       .Group("CUSTOMER", 10, 5, kTypeNumeric)
                                       .Field(3, 7, kTypeCharacter)
                                       .Field(13, 10, kTypeNumeric);
  return settings;
}

std::string ConvertedOnThisThread(const std::string& report) {
  MemorySource source(report);  // can't be read at an offset: one thread
  MemorySink sink;
  ConvertStream(GroupedSettings(), source, sink, {}, size_t{1});
  return sink.bytes();
}

class WorkerFailureTest : public ::testing::Test {
 protected:
  void TearDown() override { FailThreadStartsAfter(-1); }
};

TEST_F(WorkerFailureTest, ThreadsThatCannotStartAreDoneWithoutAndTheBytesAreTheSame) {
  const std::string report = GroupedReport(40000);
  const std::string expected = ConvertedOnThisThread(report);
  ParallelPlan plan;
  plan.threads = 8;
  plan.chunk_size = 16 << 10;  // dozens of chunks for the workers that are left
  struct Case {
    const char* what;
    int starts_that_succeed;
  };
  const Case cases[] = {
      {"no worker starts: the calling thread converts alone", 0},
      {"one worker takes every chunk", 1},
      {"three of eight", 3},
      {"all start", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FailThreadStartsAfter(c.starts_that_succeed);
    OffsetSource source(report);
    MemorySink sink;
    const ConversionCounts counts = ConvertInParallel(GroupedSettings(), source, sink, {}, plan);
    EXPECT_EQ(sink.bytes(), expected);
    EXPECT_EQ(counts.bytes_read, report.size());
    EXPECT_EQ(counts.lines_read, 40000u + 413u);  // the group lines are read, not written
    EXPECT_EQ(counts.lines_written, 40000u);
  }
}

TEST_F(WorkerFailureTest, WithoutAnyThreadALargeFileStillConvertsOnTheCallingThread) {
  // More than one chunk on one thread normally converts on a worker while this thread writes.
  const std::string report = GroupedReport(200000);
  ASSERT_GT(report.size(), ParallelPlan{}.chunk_size);
  FailThreadStartsAfter(0);
  for (const size_t threads : {size_t{1}, size_t{4}}) {
    SCOPED_TRACE(threads);
    OffsetSource source(report);
    MemorySink sink;
    ConvertStream(GroupedSettings(), source, sink, {}, threads);
    EXPECT_EQ(sink.bytes(), ConvertedOnThisThread(report));
  }
}

TEST_F(WorkerFailureTest, OutOfMemoryOnAWorkerReachesTheCallerAsItself) {
  const std::string report = GroupedReport(200000);
  for (const size_t threads : {size_t{1}, size_t{4}}) {
    SCOPED_TRACE(threads);
    OffsetSource source(report);
    MemorySink sink;
    // The worker's buffers are far larger than this; the calling thread's allocations pass.
    const LargeAllocationsFailOnOtherThreads failing(64 << 10);
    EXPECT_THROW(ConvertStream(GroupedSettings(), source, sink, {}, threads), std::bad_alloc);
  }
}

TEST_F(WorkerFailureTest, OutOfMemoryAtAnyAllocationOfTheWorkersFailsTheRunOrChangesNoByte) {
  // Each count fails one allocation of the workers: in a conversion, and also in their
  // bookkeeping between chunks (the buffers they hand back, the group values carried from
  // chunk to chunk), which no chunk's own failure handling covers.
  const std::string report = GroupedReport(60000);
  const std::string expected = ConvertedOnThisThread(report);
  ParallelPlan plan;
  plan.threads = 4;
  plan.chunk_size = 16 << 10;
  int failed_runs = 0;
  for (size_t passing = 0; passing < 3000; passing += 1 + passing / 16) {
    SCOPED_TRACE(passing);
    OffsetSource source(report);
    MemorySink sink;
    bool failed = false;
    {
      const AllocationsFailOnOtherThreadsAfter failing(passing);
      try {
        ConvertInParallel(GroupedSettings(), source, sink, {}, plan);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    }
    if (failed) {
      ++failed_runs;
    } else {
      EXPECT_EQ(sink.bytes(), expected);
    }
  }
  EXPECT_GT(failed_runs, 0);  // the sweep reached the workers at all
}

}  // namespace
}  // namespace colsift::testing
