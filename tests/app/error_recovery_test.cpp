// Failures of interactive runs: the red box, its message, what it waits for, where the run
// goes on, and what stays of the files.
#include <gtest/gtest.h>

#include <new>

#include "app/quit_program.h"
#include "platform/error_numbers.h"
#include "run_test_support.h"

namespace colsift::testing {
namespace {

using ErrorRecoveryTest = RunTest;

// The fields are the key that leaves the page, an error number to fail with, the step of that
// failure, and an edit of the settings. Zeros and an empty edit give a plain PgDn.
const PageAction kPageDown{kPgDn, 0, 0, {}};
// Answers the parameter, input and output prompts, an Enter after each name. The three editor
// pages then have to be left before the print prompt comes.
const std::string kToPrintPrompt = "DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r";

TEST_F(ErrorRecoveryTest, MissingParameterFileAsksToCreateInTheRedBox) {
  Type("NEW.PAR\r");
  // No answer to the question is queued, so the run stops with the box still on the screen, where
  // it can be examined.
  RunUntilKeysRunOut();
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(static_cast<int>(console_.CharAt(22, 2)), 201);  // double-line frame
  EXPECT_EQ(console_.ForegroundAt(22, 2), 14);
  EXPECT_EQ(console_.BackgroundAt(23, 1), 4);
  const std::string message = "Cannot find parameter file { NEW.PAR }, Create: {Y,N}: \x10 ";
  // The message starts in column 3. The 27 characters before the brace put it in column 30, the
  // name in 32 and the closing marker in 58, which are the columns checked below.
  EXPECT_EQ(Bytes(23, 3, static_cast<int>(message.size())), message);
  EXPECT_EQ(console_.ForegroundAt(23, 3), 14);   // normal text yellow
  EXPECT_EQ(console_.ForegroundAt(23, 30), 14);  // the brace
  // 27 is colour 11 plus 16 for blinking.
  EXPECT_EQ(console_.ForegroundAt(23, 32), 27);  // the name, light cyan blinking
  EXPECT_EQ(console_.ForegroundAt(23, 58), 27);  // the marker
  EXPECT_EQ(console_.BackgroundAt(23, 58), 4);
}

TEST_F(ErrorRecoveryTest, CreateYesStartsFromEmptySettingsAndTheSaveCreatesTheFile) {
  // "y" then accepts the creation. With the beep of the box itself this makes the two beeps
  // expected below.
  Type("NEW.PAR\rxy");  // x is refused with a beep
  Type("DIRLIST.TXT\rOUT.CSV\r");
  bool empty_settings = false;
  PageAction check = kPageDown;
  // Runs while the second page is up and compares the whole settings with defaults that differ
  // just in the three names typed. The result goes into a flag, to be checked after the run.
  check.edit = [&](ConversionSettings& s) {
    ConversionSettings defaults;
    defaults.parameter_file_name = "NEW.PAR";
    defaults.input_file_name = "DIRLIST.TXT";
    defaults.output_file_name = "OUT.CSV";
    empty_settings = s == defaults;
  };
  Pages({kPageDown, check, kPageDown});
  // An empty answer at the print prompt skips the listing.
  Type("\r");
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_TRUE(empty_settings);
  EXPECT_EQ(console_.BeepCount(), 2);
  const std::string record = ReadFile("NEW.PAR");
  // The size must hold before the parts are looked at: substr throws when its start lies beyond
  // the end.
  ASSERT_EQ(record.size(), 1600u);
  EXPECT_EQ(record.substr(0, 240), std::string(240, '\0'));
  EXPECT_EQ(record.substr(1504, 11), "DIRLIST.TXT");
  EXPECT_EQ(ReadFile("OUT.CSV"), "");  // no field rows: nothing to write
}

TEST_F(ErrorRecoveryTest, CreateNoGoesBackToTheParameterPrompt) {
  Type("NEW.PAR\rn");
  RunUntilKeysRunOut();
  // The parameter prompt is back, waiting for another name, and refusing the creation has left no
  // file behind.
  EXPECT_EQ(Bytes(23, 4, 33), "Parameter Filename: {Esc}=Abort: ");
  EXPECT_FALSE(std::filesystem::exists("NEW.PAR"));
}

TEST_F(ErrorRecoveryTest, DamagedParameterFileShowsForThreeSecondsThenEnds) {
  // No successes are allowed first, so the first read of the run fails, which is that of the
  // parameter file.
  platform::InjectFault(platform::FileOperation::kRead, err::kDeviceIoError);
  // No further key is queued: the message must go away by itself when its time is up.
  Type("DIRLIST.PAR\r");
  EXPECT_EQ(Run(), kExitFailure);
  ASSERT_EQ(console_.messages.size(), 1u);
  EXPECT_EQ(console_.messages[0],
            "Parameter file structure error -- { aborting! }");
  EXPECT_GE(console_.ElapsedSeconds(), 4.0);  // three seconds, then the exit's one
}

// A key that cuts the three-second pause short is the first key of the prompt that follows.
TEST_F(ErrorRecoveryTest, MissingInputFileReturnsToItsPromptWithThePauseKeyFirst) {
  Type("DIRLIST.PAR\rNOPE.TXT\r");
  // Pressed one second into the pause. The missing file gives the first beep, and this Enter,
  // handed on to the empty input field, gives the second; if the pause swallowed it, the count
  // would stay at one.
  console_.QueueKeyAfter(1.0, "\r");  // Enter on the empty input field: a beep
  Type("DIRLIST.TXT\r");
  console_.QueueKey("\x1b");  // Esc at the output prompt
  // Leaving with Esc counts as success, even after an error on the way.
  EXPECT_EQ(Run(), kExitSuccess);
  ASSERT_EQ(console_.messages.size(), 1u);
  EXPECT_EQ(console_.messages[0], "Cannot find { NOPE.TXT } to open, or illegal format");
  EXPECT_EQ(console_.BeepCount(), 2);
  // With the full pause the run would take at least 3 + 1 = 4 seconds; cut short after one second
  // it stays below.
  EXPECT_LT(console_.ElapsedSeconds(), 3.0 + 1.0);  // the pause ended early
}

// Each name that can't be the output: the step-60 message, then the output prompt again.
TEST_F(ErrorRecoveryTest, RefusedOutputNamesReturnToTheOutputPrompt) {
  // Both files are read before the first run, because the runs save the parameter file again and
  // the later comparisons need the state before that.
  const std::string parameter_file = ReadFile("DIRLIST.PAR");
  const std::string input_file = ReadFile("DIRLIST.TXT");
  // The names are the run's own input, its parameter file, a path in a missing directory, and a
  // directory.
  for (const std::string name : {"DIRLIST.TXT", "DIRLIST.PAR", "nodir/OUT.CSV", "."}) {
    SCOPED_TRACE(name);
    // Console and pages start afresh, so the single message expected below belongs to this name.
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    Type("DIRLIST.PAR\rDIRLIST.TXT\r" + name + "\r");
    Type("OUT.CSV\r");
    Pages({kPageDown, kPageDown, kPageDown});
    Type("\r");
    EXPECT_EQ(Run(), kExitSuccess);
    ASSERT_EQ(console_.messages.size(), 1u);
    EXPECT_EQ(console_.messages[0], "Illegal format for { OPEN! }");
    EXPECT_EQ(ReadFile("DIRLIST.TXT"), input_file);
    EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
    // The save rewrote the record with this run's names; the rest is as loaded.
    EXPECT_EQ(ReadFile("DIRLIST.PAR").substr(0, 1504), parameter_file.substr(0, 1504));
  }
}

TEST_F(ErrorRecoveryTest, InputNamingTheParameterFileIsRefused) {
  const std::string parameter_file = ReadFile("DIRLIST.PAR");
  // The file exists, so it is refused for being the parameter file, though the message is the same
  // as for a missing one.
  Type("DIRLIST.PAR\rDIRLIST.PAR\r");
  RunUntilKeysRunOut();
  ASSERT_EQ(console_.messages.size(), 1u);
  EXPECT_EQ(console_.messages[0], "Cannot find { DIRLIST.PAR } to open, or illegal format");
  // The run is back at the input prompt, not at the parameter prompt before it.
  EXPECT_EQ(Bytes(23, 7, 25), "Input file: {Esc}=Abort: ");
}

// A listing may not overwrite a file the run holds or is about to save.
TEST_F(ErrorRecoveryTest, RefusedListingDestinationsReturnToThePrintPrompt) {
  const std::string parameter_file = ReadFile("DIRLIST.PAR");
  const std::string input_file = ReadFile("DIRLIST.TXT");
  // The names are the input, the output, the parameter file about to be saved, and a path in a
  // missing directory.
  for (const std::string name : {"DIRLIST.TXT", "OUT.CSV", "DIRLIST.PAR", "nodir/LIST.TXT"}) {
    SCOPED_TRACE(name);
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    // After a refusal the print prompt alone comes back, so the file names and the three pages are
    // queued once.
    Type(kToPrintPrompt);
    Pages({kPageDown, kPageDown, kPageDown});
    Type(name + "\r");
    Type("z");   // any key after the message
    Type("\r");  // then skip the listing
    EXPECT_EQ(Run(), kExitSuccess);
    ASSERT_EQ(console_.messages.size(), 1u);
    EXPECT_EQ(console_.messages[0],
              " Output Device {" + name + "} NOT READY or ILLEGAL REQUEST  {Enter}");
    EXPECT_EQ(ReadFile("DIRLIST.TXT"), input_file);
    // The refused listing stops nothing: the conversion still runs and writes its full result.
    EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
  }
}

// A spooler that refuses the first job (printer not ready) and prints the next one.
TEST_F(ErrorRecoveryTest, UnreadyPrinterShowsTheDeviceMessageAndTheSameNameWorksOnRetry) {
  const std::filesystem::path spooler = dir_ / "fake-lp";
  WriteFile(spooler,
            "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
            "if [ -e refused ]; then cat >printed; else touch refused; cat >/dev/null; exit 1; fi\n");
  // The script must be executable to be started as a spooler command.
  std::filesystem::permissions(spooler, std::filesystem::perms::owner_all);
  platform::SetSpoolerCommandsForTesting({spooler.string()});
  Type(kToPrintPrompt);
  Pages({kPageDown, kPageDown, kPageDown});
  // "k" dismisses the device message, and the same name is then typed again.
  Type("lpt1\rk");
  Type("lpt1\r");
  EXPECT_EQ(Run(), kExitSuccess);
  ASSERT_EQ(console_.messages.size(), 1u);
  // The message shows the device name as typed, in lower case.
  EXPECT_EQ(console_.messages[0], " Output Device {lpt1} NOT READY or ILLEGAL REQUEST  {Enter}");
  // Position 0 means the printed text begins with this heading; what follows "on" is left open.
  EXPECT_EQ(ReadFile("printed").find("              Parameter File For DIRLIST.PAR on "), 0u);
  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
}

TEST_F(ErrorRecoveryTest, NoSpoolerIsAnUnavailableDeviceAndTheListingCanBeSkipped) {
  // An empty list leaves no command to print with.
  platform::SetSpoolerCommandsForTesting({});
  Type(kToPrintPrompt);
  Pages({kPageDown, kPageDown, kPageDown});
  // The device name, a key for the message, then an empty answer that skips the listing.
  Type("PRN\rk\r");
  EXPECT_EQ(Run(), kExitSuccess);
  ASSERT_EQ(console_.messages.size(), 1u);
  EXPECT_EQ(console_.messages[0], " Output Device {PRN} NOT READY or ILLEGAL REQUEST  {Enter}");
  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
}

TEST_F(ErrorRecoveryTest, FailuresOfSaveConversionAndListingEndWithTheGenericMessage) {
  struct Case {
    platform::FileOperation operation;
    int error_number;
    int successes_first;
    std::string listing;  // typed at the print prompt ("" skips)
    std::string message;
  };
  // The number of writes let through picks the step that fails. With no listing the first write is
  // the save's, step 630, and letting one pass moves the fault to the conversion, step 700. With a
  // listing the first write belongs to the listing, step 90, which comes before the save.
  const Case cases[] = {
      {platform::FileOperation::kWrite, err::kDiskFull, 0, "",
       " Error { 61} occurred at line { 630} \x10"},
      {platform::FileOperation::kWrite, err::kDiskFull, 1, "",
       " Error { 61} occurred at line { 700} \x10"},
      {platform::FileOperation::kWrite, err::kOutOfPaper, 0, "LIST.TXT",
       " Error { 27} occurred at line { 90} \x10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    // Restored for each case, since a run that gets past its save rewrites the file.
    std::filesystem::copy_file(std::filesystem::path(COLSIFT_SOURCE_DIR) / "examples/DIRLIST.PAR",
                               "DIRLIST.PAR", std::filesystem::copy_options::overwrite_existing);
    const std::string parameter_file = ReadFile("DIRLIST.PAR");
    Type(kToPrintPrompt);
    Pages({kPageDown, kPageDown, kPageDown});
    Type(c.listing + "\r");
    Type("k");  // the key after the generic message
    // Set last, after the files are prepared, so that the count starts with the run's own writes.
    platform::InjectFault(c.operation, c.error_number, c.successes_first);
    EXPECT_EQ(Run(), kExitFailure);
    platform::ClearInjectedFaults();
    ASSERT_EQ(console_.messages.size(), 1u);
    EXPECT_EQ(console_.messages[0], c.message);
    // The output exists but is empty in the three cases: the conversion failed at its first write
    // or wasn't reached.
    EXPECT_EQ(ReadFile("OUT.CSV"), "");
    if (c.error_number == err::kOutOfPaper) {
      EXPECT_EQ(ReadFile("DIRLIST.PAR"), parameter_file);  // nothing saved
    }
  }
}

TEST_F(ErrorRecoveryTest, FailureOnAPageResumesAtTheOutputPrompt) {
  Type(kToPrintPrompt);
  // The first page fails with step 0, which marks a failure of the page itself and not of a
  // routine inside the editor.
  Pages({{kPgDn, err::kDeviceIoError, 0, {}}});
  Type("OUT2.CSV\r");
  // After the new output name the editor starts again at its first page, so three pages are needed
  // once more.
  Pages({kPageDown, kPageDown, kPageDown});
  Type("\r");
  EXPECT_EQ(Run(), kExitSuccess);
  ASSERT_EQ(console_.messages.size(), 1u);
  EXPECT_EQ(console_.messages[0], "Illegal format for { OPEN! }");
  EXPECT_EQ(ReadFile("OUT2.CSV"), kDirlistCsv);
  // The first output had already been created when the page failed, and it stays behind empty.
  EXPECT_EQ(ReadFile("OUT.CSV"), "");
}

TEST_F(ErrorRecoveryTest, OutOfMemoryOnAPageIsAFailureThereNotAnAbort) {
  Type(kToPrintPrompt);
  PageAction runs_out;
  // The edit throws a plain bad_alloc, not a RunError, as a real shortage would.
  runs_out.edit = [](ConversionSettings&) { throw std::bad_alloc(); };
  // The failure comes on the second page, yet the run goes back to the output prompt just as it
  // does from the first.
  Pages({kPageDown, runs_out});
  Type("OUT2.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  Type("\r");
  EXPECT_EQ(Run(), kExitSuccess);
  ASSERT_EQ(console_.messages.size(), 1u);
  // The same message as for a device error on a page. Out of memory ends the program in the
  // conversion, but here the run goes on and succeeds.
  EXPECT_EQ(console_.messages[0], "Illegal format for { OPEN! }");
  EXPECT_EQ(ReadFile("OUT2.CSV"), kDirlistCsv);
}

TEST_F(ErrorRecoveryTest, FailureInsideAnEditorRoutineEndsWithItsStepNumber) {
  Type(kToPrintPrompt);
  // Step 4000 instead of 0 makes the difference: the failure is reported with that number and ends
  // the run, with no return to the output prompt.
  Pages({{kPgDn, err::kIllegalFunctionCall, 4000, {}}});
  Type("k");
  EXPECT_EQ(Run(), kExitFailure);
  ASSERT_EQ(console_.messages.size(), 1u);
  EXPECT_EQ(console_.messages[0], " Error { 5} occurred at line { 4000} \x10");
}

// A console whose beep fails: error recovery itself breaks down.
class BrokenBeepConsole : public RecordingConsole {
 public:
  // Throws from inside the handling of an earlier error, since the red box beeps when it opens.
  void Beep() override { throw RunError(err::kDeviceIoError); }
};

TEST_F(ErrorRecoveryTest, FailureWhileRecoveringEndsTheProgramWithFailure) {
  BrokenBeepConsole console;
  // Naming a missing parameter file is the simplest way to open the red box, and with it to reach
  // the failing beep.
  console.QueueText("NEW.PAR\r");
  // Called directly, to pass this console instead of the fixture's. The second failure must come
  // back as an exit status and not leave the program as an exception.
  EXPECT_EQ(RunProgramWith(ParseCommandLine({}), console, pages_), kExitFailure);
}

}  // namespace
}  // namespace colsift::testing
