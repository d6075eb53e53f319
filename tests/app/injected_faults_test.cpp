// Every case of error recovery reached by a fault injected into the file layer, in interactive
// and unattended runs: the message shown, the way the run goes on, and files that are never
// harmed (the input is never written, a failed step never reports success).
#include <gtest/gtest.h>

#include "app/quit_program.h"
#include "platform/error_numbers.h"
#include "run_test_support.h"

namespace colsift::testing {
namespace {

using platform::FileOperation;

const PageAction kPageDown{kPgDn, 0, 0, {}};

struct FaultCase {
  const char* what;
  std::vector<std::string> arguments;  // empty: an interactive run
  std::string keys;
  FileOperation operation;
  int error_number;
  int successes_first;  // operations of that kind that succeed before the one that fails
  std::vector<std::string> messages;
  int exit_status;
  std::string output;  // what OUT.CSV holds at the end
};

const std::string kGeneric700 = " Error { 57} occurred at line { 700} \x10";

class InjectedFaultsTest : public RunTest {};

TEST_F(InjectedFaultsTest, EachRecoveryCaseShowsItsMessageAndGoesOnAsItShould) {
  const std::vector<std::string> batch = {"--params=DIRLIST.PAR", "--output=OUT.CSV"};
  // Opens of an interactive run: 0 the parameter file's test open, 1 its record open, 2 the
  // input, 3 the output, then the listing destination (when typed) and the save's record open.
  // Closes: 0 and 1 the two of loading, then the listing, the save, the input and the output.
  const FaultCase cases[] = {
      {"interactive parameter open", {}, "DIRLIST.PAR\rn\x1b", FileOperation::kOpen,
       err::kPermissionDenied, 0,
       {"Cannot find parameter file { DIRLIST.PAR }, Create: {Y,N}: \x10"}, kExitSuccess, ""},
      {"interactive record open", {}, "DIRLIST.PAR\rn\x1b", FileOperation::kOpen,
       err::kTooManyFiles, 1,
       {"Cannot find parameter file { DIRLIST.PAR }, Create: {Y,N}: \x10"}, kExitSuccess, ""},
      {"interactive input open", {}, "DIRLIST.PAR\rDIRLIST.TXT\r\x1b", FileOperation::kOpen,
       err::kPermissionDenied, 2, {"Cannot find { DIRLIST.TXT } to open, or illegal format"},
       kExitSuccess, ""},
      {"interactive output open", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r\x1b",
       FileOperation::kOpen, err::kDiskNotReady, 3, {"Illegal format for { OPEN! }"},
       kExitSuccess, ""},
      {"listing open", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\rLIST.TXT\r\x1b\x1b",
       FileOperation::kOpen, err::kPathNotFound, 4,
       {" Output Device {LIST.TXT} NOT READY or ILLEGAL REQUEST  {Enter}"}, kExitSuccess, ""},
      {"listing write, device fault", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\rLIST.TXT\r\x1b\x1b",
       FileOperation::kWrite, err::kDeviceFault, 0,
       {" Output Device {LIST.TXT} NOT READY or ILLEGAL REQUEST  {Enter}"}, kExitSuccess, ""},
      {"listing close", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\rLIST.TXT\rk", FileOperation::kClose,
       err::kDeviceIoError, 2, {" Error { 57} occurred at line { 90} \x10"}, kExitFailure, ""},
      {"save open", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r\rk", FileOperation::kOpen,
       err::kPermissionDenied, 4, {" Error { 70} occurred at line { 200} \x10"}, kExitFailure,
       ""},
      {"save close", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r\rk", FileOperation::kClose,
       err::kDeviceIoError, 2, {" Error { 57} occurred at line { 630} \x10"}, kExitFailure, ""},
      {"interactive conversion read", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r\rk",
       FileOperation::kRead, err::kDeviceIoError, 1, {kGeneric700}, kExitFailure, ""},
      {"interactive output close", {}, "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r\rk",
       FileOperation::kClose, err::kDiskFull, 4, {" Error { 61} occurred at line { 800} \x10"},
       kExitFailure, kDirlistCsv},
      {"unattended parameter open", batch, "ab", FileOperation::kOpen, err::kPermissionDenied, 0,
       {"Cannot find parameter file { DIRLIST.PAR },  {Enter}", "Rerun in Manual Mode:  {Enter}"},
       kExitFailure, ""},
      {"unattended record read", batch, "", FileOperation::kRead, err::kDiskMediaError, 0,
       {"Parameter file structure error -- { aborting! }"}, kExitFailure, ""},
      {"unattended input open", batch, "k", FileOperation::kOpen, err::kPermissionDenied, 2,
       {"Cannot find source: DIRLIST.TXT {Enter}"}, kExitFailure, ""},
      {"unattended output open", batch, "k", FileOperation::kOpen, err::kDiskNotReady, 3,
       {"Illegal out designator: OUT.CSV {Enter}"}, kExitFailure, ""},
      {"unattended conversion read", batch, "k", FileOperation::kRead, err::kDeviceIoError, 1,
       {kGeneric700}, kExitFailure, ""},
      {"unattended output write", batch, "k", FileOperation::kWrite, err::kDiskFull, 0,
       {" Error { 61} occurred at line { 700} \x10"}, kExitFailure, ""},
      {"unattended output close", batch, "k", FileOperation::kClose, err::kDiskFull, 3,
       {" Error { 61} occurred at line { 800} \x10"}, kExitFailure, kDirlistCsv},
  };
  const std::string report = ReadFile("DIRLIST.TXT");
  const std::string parameters = ReadFile("DIRLIST.PAR");
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("OUT.CSV");
    std::filesystem::remove("LIST.TXT");
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    Pages({kPageDown, kPageDown, kPageDown, kPageDown, kPageDown, kPageDown});
    Type(c.keys);
    platform::InjectFault(c.operation, c.error_number, c.successes_first);
    EXPECT_EQ(Run(c.arguments), c.exit_status);
    platform::ClearInjectedFaults();
    EXPECT_EQ(console_.messages, c.messages);
    EXPECT_EQ(console_.KeysLeft(), 0u);
    EXPECT_EQ(ReadFile("DIRLIST.TXT"), report);
    if (std::filesystem::exists("OUT.CSV")) {
      EXPECT_EQ(ReadFile("OUT.CSV"), c.output);
    }
    // The record is rewritten only by a save that went through; the names come from the run.
    EXPECT_EQ(ReadFile("DIRLIST.PAR").substr(0, 1504), parameters.substr(0, 1504));
  }
}

}  // namespace
}  // namespace colsift::testing
