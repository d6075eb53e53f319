/*
 * Exercises printing a listing to a destination chosen by name: a printer name feeds the text to a
 * spooler command, another name replaces a file. The tests put small shell scripts in the
 * spooler's place and judge the outcome by the error number and by the bytes that arrive. The
 * spooler commands, the injected faults and the clock are all shared settings outside the objects
 * under test, so a test sets them before opening a destination or asking for the time. The last
 * tests cover the date and time text, first with a fixed clock and then with the system's.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/destination.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "tests/platform/temp_dir.h"

namespace colsift::platform {
namespace {

using testing::ErrorNumberOf;
using testing::ReadFile;

const std::string kListing = "              Parameter File For X.PAR\r\n \r\n";

class ListingDestinations : public testing::TempDirTest {
 protected:
  // The command list outlives the test object, so without this reset a later test could be sent to
  // a script belonging to this one.
  void TearDown() override {
    SetSpoolerCommandsForTesting(DefaultSpoolerCommands());
    testing::TempDirTest::TearDown();
  }

  // A stand-in spooler: a shell script with the given body, executable.
  std::string Spooler(const std::string& leaf, const std::string& body) {
    // The #! line lets the script be run directly as a program, with no shell named in the command
    // list.
    const std::string path = WriteFile(leaf, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }

  // Opens `name`, writes the listing and closes it: the error number of the first failure.
  static int Print(const std::string& name, const std::string& text = kListing) {
    // Close belongs inside the guarded call because some failures show up only there: a spooler's
    // exit status isn't known until it has finished. The destination is also destroyed before the
    // number is returned, so consecutive calls don't overlap.
    return ErrorNumberOf([&] {
      auto destination = OpenListingDestination(name);
      destination->Write(text.data(), text.size());
      destination->Close();
    });
  }
};

TEST_F(ListingDestinations, PrinterNamesInAnyCaseGoToTheSpoolerWithNoArguments) {
  const std::string printed = PathOf("printed");
  // The script copies its standard input to one file and its argument count, $#, to a second, so
  // both can be checked after the run.
  SetSpoolerCommandsForTesting(
      {Spooler("fake-lp", "cat > '" + printed + "'; echo \"$#\" > '" + printed + ".args'")});
  for (const char* name : {"LPT1", "lpt2", "Lpt3", "prn", "PRN"}) {
    EXPECT_EQ(Print(name), 0) << name;
    EXPECT_EQ(ReadFile(printed), kListing) << name;
    EXPECT_EQ(ReadFile(printed + ".args"), "0\n") << "the typed name never reaches the command";
  }
  EXPECT_EQ(::access(PathOf("LPT1").c_str(), F_OK), -1);
}

TEST_F(ListingDestinations, OtherNamesAreFilesThatAreReplaced) {
  // With no spooler to run, a name wrongly taken for a printer would give kDeviceUnavailable
  // instead of 0.
  SetSpoolerCommandsForTesting({});
  for (const char* leaf : {"LPT4", "LPT1.txt", "PRN2", "listing.txt"}) {
    const std::string name = WriteFile(leaf, "an older, longer content\r\n");
    EXPECT_EQ(Print(name), 0) << leaf;
    EXPECT_EQ(ReadFile(name), kListing) << leaf;
  }
}

TEST_F(ListingDestinations, AListingThatFailsPartWayLeavesTheFileItWasMeantForAsItWas) {
  const std::string name = WriteFile("listing.txt", "the listing printed last week\r\n");
  // The count of 1 lets one write through and fails the next, so the error comes when part of the
  // listing has already been accepted.
  InjectFault(FileOperation::kWrite, err::kDiskFull, 1);
  EXPECT_EQ(ErrorNumberOf([&] {
              auto destination = OpenListingDestination(name);
              destination->Write(kListing.data(), kListing.size());
              destination->Write(kListing.data(), kListing.size());
              destination->Close();
            }),
            err::kDiskFull);
  ClearInjectedFaults();
  EXPECT_EQ(ReadFile(name), "the listing printed last week\r\n");
  // The one entry counted is listing.txt itself; a leftover partial file would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("")),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary is left beside it";
}

TEST_F(ListingDestinations, FileDestinationFollowsTheOpenFileRules) {
  const std::string input = WriteFile("report.txt", "line\r\n");
  // This handle has to stay open across the Print call, as it is what makes the name count as
  // already open.
  InputFile held = InputFile::Open(input);
  EXPECT_EQ(Print(input), err::kFileAlreadyOpen);
  EXPECT_EQ(ReadFile(input), "line\r\n");
  EXPECT_EQ(Print(PathOf("no-dir/list.txt")), err::kPathNotFound);
}

TEST_F(ListingDestinations, SpoolerIsLookedUpOnThePathInOrder) {
  const std::string printed = PathOf("printed");
  // The full path to cat is needed because PATH is cut down below to a missing directory and the
  // test's own, where a bare cat would not be found.
  Spooler("second-choice", "/bin/cat > '" + printed + "'");
  const char* previous = std::getenv("PATH");
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  const std::string saved = previous ? previous : "";
  ::setenv("PATH", ("/nonexistent:" + dir_).c_str(), 1);
  SetSpoolerCommandsForTesting({"colsift-no-such-spooler", "second-choice"});
  // The result is kept and checked after PATH is restored, so the changed PATH covers just this
  // call.
  const int result = Print("LPT1");
  ::setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(printed), kListing);
}

TEST_F(ListingDestinations, NoSpoolerOnTheMachineIsDeviceUnavailable) {
  const std::string not_executable = WriteFile("plain-file", "");
  // Four ways to have no usable command: an empty list, a name found nowhere, a file without
  // execute permission and a directory.
  for (const std::vector<std::string>& commands :
       {std::vector<std::string>{}, {"colsift-no-such-spooler"}, {not_executable}, {dir_}}) {
    SetSpoolerCommandsForTesting(commands);
    // Nothing is written here: the error must come from opening, before a caller has produced a
    // listing.
    EXPECT_EQ(ErrorNumberOf([] { OpenListingDestination("LPT1"); }), err::kDeviceUnavailable);
  }
}

TEST_F(ListingDestinations, SpoolerThatFailsIsADeviceFault) {
  struct Case {
    const char* label;
    std::string body;
    std::string text;
  };
  // At 1 MiB the text can't all wait in the pipe, so a script that exits without reading is
  // noticed while writing. That matters for "exit 0", whose status alone would look like success.
  // The broken pipe must also come back as an error number and not end the test process by signal.
  const std::string big(1 << 20, 'x');  // more than a pipe holds
  const Case cases[] = {
      {"exits non-zero after reading", "cat > /dev/null; exit 3", kListing},
      {"killed by a signal", "cat > /dev/null; kill -9 $$", kListing},
      {"leaves without reading", "exit 0", big},
      {"fails without reading", "exit 1", big},
  };
  for (const Case& c : cases) {
    SetSpoolerCommandsForTesting({Spooler("failing", c.body)});
    EXPECT_EQ(Print("LPT1", c.text), err::kDeviceFault) << c.label;
  }
}

TEST_F(ListingDestinations, AbandonedSpoolerIsReapedSoThePrinterCanBeTriedAgain) {
  SetSpoolerCommandsForTesting({Spooler("slow", "cat > /dev/null")});
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Leaving the loop body destroys the destination without Close, while its script may still be
    // waiting for input. The Print after the loop shows that three such leftovers don't block the
    // next listing.
    auto destination = OpenListingDestination("LPT1");
    destination->Write(kListing.data(), kListing.size());
  }  // each destroyed unclosed
  EXPECT_EQ(Print("LPT1"), 0);
}

TEST_F(ListingDestinations, InjectedFaultsReachThePrinterToo) {
  SetSpoolerCommandsForTesting({Spooler("ok", "cat > /dev/null")});
  // With no count given, the fault hits the next write and is then used up, so each Print below
  // meets just the fault set before it.
  InjectFault(FileOperation::kWrite, err::kDeviceTimeout);
  EXPECT_EQ(Print("LPT1"), err::kDeviceTimeout);
  // A number without a named constant here must come through unchanged.
  InjectFault(FileOperation::kWrite, 27);
  EXPECT_EQ(Print("LPT1"), 27);
  InjectFault(FileOperation::kOpen, err::kDeviceUnavailable);
  EXPECT_EQ(Print("LPT1"), err::kDeviceUnavailable);
}

// Whether `text` has the shape of `pattern`, in which '9' stands for any digit.
bool HasShape(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A '9' in the pattern accepts any digit, 9 included; every other character must match
    // exactly, so "07:05:03" fits "99:99:99" and "7:05:03" already fails on length.
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

class Clock : public ::testing::Test {
 protected:
  // An empty function takes the replacement clock out again, which the system clock test depends
  // on.
  void TearDown() override { SetClockForTesting({}); }
};

TEST_F(Clock, DateAndTimeAreWrittenWithLeadingZeros) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {2026, 1, 9, 7, 5, 3, "01-09-2026", "07:05:03"},
      {1999, 12, 31, 23, 59, 59, "12-31-1999", "23:59:59"},
      {2000, 2, 29, 0, 0, 0, "02-29-2000", "00:00:00"},
  };
  for (const Case& c : cases) {
    // Capturing c by value keeps the clock function valid after the loop, up to the reset in
    // TearDown.
    SetClockForTesting([c] {
      std::tm t{};
      // std::tm counts years from 1900 and months from 0, so January 2026 becomes 126 and 0.
      t.tm_year = c.year - 1900;
      t.tm_mon = c.month - 1;
      t.tm_mday = c.day;
      t.tm_hour = c.hour;
      t.tm_min = c.minute;
      t.tm_sec = c.second;
      return t;
    });
    const DateTimeText now = CurrentDateTime();
    EXPECT_EQ(now.date, c.date);
    EXPECT_EQ(now.time, c.time);
  }
}

TEST_F(Clock, SystemClockGivesTodaysLocalDateAndTime) {
  const DateTimeText now = CurrentDateTime();
  EXPECT_TRUE(HasShape(now.date, "99-99-9999")) << now.date;
  EXPECT_TRUE(HasShape(now.time, "99:99:99")) << now.time;
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // Just the year and month are compared with this second reading, so the moments that pass
  // between the two readings don't matter within a month.
  EXPECT_EQ(now.date.substr(6), std::to_string(local.tm_year + 1900));
  // tm_mon 8 is September and needs the zero, "09"; tm_mon 9 gives "10" as it is.
  EXPECT_EQ(now.date.substr(0, 2), (local.tm_mon < 9 ? "0" : "") + std::to_string(local.tm_mon + 1));
}

}  // namespace
}  // namespace colsift::platform
