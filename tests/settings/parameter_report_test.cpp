/*
 * Runs PrintParameterReport against files and printer names and compares what arrives with
 * FormatParameterListing. A fixed clock makes the date and time in the title predictable, and a
 * small shell script takes the place of the spooler command. Failures are told apart by step: 80
 * while the destination is opened, 90 while it is written, closed or printed. Clock, spooler
 * commands and injected faults are set outside the fixture, so TearDown puts them back.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/destination.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_error.h"
#include "core/step_number.h"
#include "settings/parameter_listing.h"
#include "settings_builders.h"
#include "tests/support/expect_run_error.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

using testing::ExpectFailure;

using platform::FileOperation;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

// tm_year counts from 1900 and tm_mon from 0, so this is 01-02-2024 at 17:08:09.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 2;
  t.tm_hour = 17;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

class ParameterReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearInjectedFaults();
    platform::SetClockForTesting(FixedTime);
    SetStep(60);
  }
  void TearDown() override {
    platform::ClearInjectedFaults();
    platform::SetClockForTesting({});
    platform::SetSpoolerCommandsForTesting(platform::DefaultSpoolerCommands());
  }

  // A stand-in spooler: copies what it is given to `copy` and exits with `status`.
  std::string Spooler(const std::string& copy, int status) {
    // The status is part of the name, so spoolers with different exit codes do not overwrite each
    // other.
    const std::string path = dir_.Path("spooler-" + std::to_string(status));
    // cat reads its input to the end before the exit, so a failing status reaches the caller after
    // the whole listing was taken.
    WriteFileBytes(path, "#!/bin/sh\ncat > '" + copy + "'\nexit " + std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  const ConversionSettings settings_ = testing::DirectoryListingSettings();
  testing::TempDirectory dir_;
};


TEST_F(ParameterReportTest, ReplacesAFileWithTheListingDatedNow) {
  const std::string path = dir_.Path("listing.txt");
  // Longer than the listing, so any part of the old file left behind would show in the comparison.
  WriteFileBytes(path, std::string(10000, 'z'));
  PrintParameterReport(settings_, path);
  const std::string listing = ReadFileBytes(path);
  EXPECT_EQ(listing, FormatParameterListing(settings_, "01-02-2024", "17:08:09"));
  EXPECT_EQ(listing.substr(0, listing.find("\r\n")),
            "              Parameter File For DIRLIST.PAR on 01-02-2024 at 17:08:09");
  EXPECT_EQ(CurrentStep(), 60);
}

TEST_F(ParameterReportTest, PrinterNamesGoToTheSpooler) {
  const std::string copy = dir_.Path("printed.txt");
  platform::SetSpoolerCommandsForTesting({Spooler(copy, 0)});
  // Lower case on purpose: a printer name is recognised whatever its case.
  PrintParameterReport(settings_, "lpt1");
  // The copy is read as soon as the call returns, so the call must have waited for the spooler to
  // finish.
  EXPECT_EQ(ReadFileBytes(copy), FormatParameterListing(settings_, "01-02-2024", "17:08:09"));
}

TEST_F(ParameterReportTest, FailuresCarryTheStepOfOpeningOrWriting) {
  ExpectFailure([&] { PrintParameterReport(settings_, dir_.Path("no/such/dir/x.txt")); },
                err::kPathNotFound, 80);

  // With no command to try, a printer already fails at opening.
  platform::SetSpoolerCommandsForTesting({});
  ExpectFailure([&] { PrintParameterReport(settings_, "PRN"); }, err::kDeviceUnavailable,
                80);

  // This spooler starts and takes the data, and its exit status 3 then counts as a failure of
  // writing.
  platform::SetSpoolerCommandsForTesting({Spooler(dir_.Path("lost.txt"), 3)});
  ExpectFailure([&] { PrintParameterReport(settings_, "LPT2"); }, err::kDeviceFault,
                90);

  platform::InjectFault(FileOperation::kOpen, err::kPermissionDenied);
  ExpectFailure([&] { PrintParameterReport(settings_, dir_.Path("a.txt")); },
                err::kPermissionDenied, 80);
  platform::ClearInjectedFaults();

  platform::InjectFault(FileOperation::kWrite, err::kOutOfPaper);
  ExpectFailure([&] { PrintParameterReport(settings_, dir_.Path("b.txt")); }, err::kOutOfPaper,
                90);
  platform::ClearInjectedFaults();

  // Data may be refused as late as the close, so that failure must be reported too, under the
  // writing step.
  platform::InjectFault(FileOperation::kClose, err::kDiskFull);
  ExpectFailure([&] { PrintParameterReport(settings_, dir_.Path("c.txt")); }, err::kDiskFull,
                90);
}

}  // namespace
}  // namespace colsift
