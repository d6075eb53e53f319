// One decision for every failure inside the conversion: only a failed write of the output keeps
// the whole lines written before it; any other failure, out of memory on a worker included,
// leaves an existing output as it was and no temporary, and is reported with its reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "app/error_decision.h"
#include "app/quit_program.h"
#include "convert/conversion_failure.h"
#include "platform/error_numbers.h"
#include "core/step_table.h"
#include "run_test_support.h"
#include "tests/support/failing_allocation.h"

namespace colsift::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOldOutput = "the old output\r\n";

// Adds to RunTest a look at what a run leaves behind in its directory.
class ConversionFailureTest : public RunTest {
 protected:
  // Finds leftovers by the prefix ".OUT.CSV.", so it sees temporaries of OUT.CSV and no others. It
  // returns the paths instead of a count, so a failed comparison with the empty list prints them.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with(".OUT.CSV.")) left.push_back(entry.path());
    }
    return left;
  }
};

TEST_F(ConversionFailureTest, OutOfMemoryOnAWorkerLeavesTheOutputAsItWas) {
  WriteFile("OUT.CSV", kOldOutput);
  // The key that answers the error message; without it the run would have nothing to read there.
  Type("k");
  // Declared outside the block so that the result outlives the allocation guard, which must be
  // gone before the checks below allocate.
  int status = -1;
  {
    // The worker's buffers are far larger than this; the calling thread's allocations pass.
    const LargeAllocationsFailOnOtherThreads failing(64 << 10);
    // Two threads put the conversion's large buffers on a worker, where allocations over the
    // 65536-byte limit fail.
    status = Run({"--params=DIRLIST.PAR", "--output=OUT.CSV", "--threads=2"});
  }
  EXPECT_EQ(status, kExitFailure);
  // Error 7 is out of memory and 700 the conversion step: the worker's failure is reported by the
  // run like one of its own.
  EXPECT_EQ(console_.messages, std::vector<std::string>{" Error { 7} occurred at line { 700} \x10"});
  EXPECT_EQ(ReadFile("OUT.CSV"), kOldOutput);
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

TEST_F(ConversionFailureTest, OnlyAFailedWriteOfTheOutputKeepsTheLinesWritten) {
  struct Case {
    const char* what;
    platform::FileOperation operation;
    int error_number;
    int successes_first;
    std::string output;  // what OUT.CSV holds afterwards
  };
  // The read fault lets one read succeed first, and the old output must survive it. The write
  // fault hits the first write, so no whole line was written and the old text gives way to an
  // empty file.
  const Case cases[] = {
      {"a read of the report fails", platform::FileOperation::kRead, err::kDeviceIoError, 1,
       kOldOutput},
      {"the output's disk is full", platform::FileOperation::kWrite, err::kDiskFull, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("OUT.CSV", kOldOutput);
    // A fresh console drops the messages and keys of the case before.
    console_ = RecordingConsole();
    Type("k");
    platform::InjectFault(c.operation, c.error_number, c.successes_first);
    EXPECT_EQ(Run({"--params=DIRLIST.PAR", "--output=OUT.CSV"}), kExitFailure);
    // Cleared before the files are checked and the next case starts, so that a fault can't carry
    // over.
    platform::ClearInjectedFaults();
    EXPECT_EQ(ReadFile("OUT.CSV"), c.output);
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
}

TEST(ConversionFailure, EachKindOfFailureBecomesOneErrorWithItsReason) {
  struct Case {
    const char* what;
    std::exception_ptr failure;
    int error_number;
    std::string detail;
  };
  // The cases run from the most specific type to none: a RunError keeps its number and text,
  // bad_alloc and a system error with ENOMEM end up alike, another std::exception gives its what()
  // under kIllegalFunctionCall, and an int, which has no text, becomes "unknown failure".
  const Case cases[] = {
      {"a failure of the run", std::make_exception_ptr(RunError(err::kDiskFull, "full")),
       err::kDiskFull, "full"},
      {"out of memory", std::make_exception_ptr(std::bad_alloc()), err::kOutOfMemory,
       "Cannot allocate memory"},
      {"a system error",
       std::make_exception_ptr(std::system_error(ENOMEM, std::generic_category())),
       err::kOutOfMemory, "Cannot allocate memory"},
      {"a library's failure",
       std::make_exception_ptr(std::runtime_error("pattern matcher failed to scan a line")),
       err::kIllegalFunctionCall, "pattern matcher failed to scan a line"},
      {"anything else", std::make_exception_ptr(42), err::kIllegalFunctionCall,
       "unknown failure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunError error = ConversionFailure(c.failure);
    EXPECT_EQ(error.ErrorNumber(), c.error_number);
    EXPECT_EQ(error.Detail(), c.detail);
  }
  // Follows the reason one stage further, into the line DecideRunError builds: number 7, step 700
  // and the detail in brackets.
  ErrorFacts facts;
  facts.step = step::kConversion;
  facts.error_number = err::kOutOfMemory;
  facts.detail = ConversionFailure(std::make_exception_ptr(std::bad_alloc())).Detail();
  EXPECT_EQ(DecideRunError(facts).plain_line,
            "colsift: error 7 at step 700 (Cannot allocate memory)");
}

}  // namespace
}  // namespace colsift::testing
