/*
 * Checks DecideRunError, which turns the facts of a failure into a decision: the error case, the
 * message and marker for the screen, what to wait for, where to resume and a plain one-line text.
 * The tests build the facts with one helper, change single fields and compare the returned
 * decision, so no console or file is involved. ShortenInMiddle, which cuts text down while keeping
 * both ends, is tested directly as well.
 */
#include "app/error_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace colsift {
namespace {

// Each name gets a different value, so a message that picks the wrong one fails: step 50 has to
// show TYPED, while step 35 has to show IN.TXT.
ErrorFacts Facts(int step, int error_number, bool batch_run = false) {
  ErrorFacts facts;
  facts.step = step;
  facts.error_number = error_number;
  facts.batch_run = batch_run;
  // A fixed text that need not suit the error number. In the table it turns up in the plain line,
  // in parentheses, and not in the screen message.
  facts.detail = "Permission denied";
  facts.parameter_file_name = "X.PAR";
  facts.typed_name = "TYPED";
  facts.input_file_name = "IN.TXT";
  facts.output_file_name = "OUT.CSV";
  return facts;
}

struct Case {
  int step;
  int error_number;
  bool batch_run;
  ErrorCase error_case;
  std::string message;
  // Kept apart from the message but shown on the same row, so its length counts towards the width.
  std::string marker;
  ErrorWait wait;
  ResumePoint resume;
  std::string plain_line;
};

// The step alone does not settle the case. At step 90 errors 24 and 25 are device errors while 27
// is generic, and at step 25 batch_run decides between offering to create the file and ending the
// run. Steps without a case of their own, such as 0, 700 and 2000, fall through to the generic
// error, which quits.
TEST(ErrorDecisionTest, EachStepGetsItsCaseMessageWaitAndResumePoint) {
  const Case cases[] = {
      {80, 53, false, ErrorCase::kDevice,
       " Output Device {TYPED} NOT READY or ILLEGAL REQUEST  {Enter}", "", ErrorWait::kAnyKey,
       ResumePoint::kPrintPrompt,
       "colsift: output device TYPED not ready or illegal request (Permission denied)"},
      {90, 25, false, ErrorCase::kDevice,
       " Output Device {TYPED} NOT READY or ILLEGAL REQUEST  {Enter}", "", ErrorWait::kAnyKey,
       ResumePoint::kPrintPrompt,
       "colsift: output device TYPED not ready or illegal request (Permission denied)"},
      {90, 24, false, ErrorCase::kDevice,
       " Output Device {TYPED} NOT READY or ILLEGAL REQUEST  {Enter}", "", ErrorWait::kAnyKey,
       ResumePoint::kPrintPrompt,
       "colsift: output device TYPED not ready or illegal request (Permission denied)"},
      {90, 27, false, ErrorCase::kGeneric, " Error { 27} occurred at line { 90}", " \x10 ",
       ErrorWait::kAnyKey, ResumePoint::kQuit,
       "colsift: error 27 at step 90 (Permission denied)"},
      {25, 53, true, ErrorCase::kMissingParameterFileUnattended,
       "Cannot find parameter file { X.PAR },  {Enter}", "", ErrorWait::kAnyKey,
       ResumePoint::kQuit,
       "colsift: cannot find parameter file X.PAR (Permission denied)"},
      {25, 53, false, ErrorCase::kMissingParameterFileInteractive,
       "Cannot find parameter file { X.PAR }, Create: {Y,N}: ", "\x10 ", ErrorWait::kYesNo,
       ResumePoint::kAskYesNo,
       "colsift: cannot find parameter file X.PAR (Permission denied)"},
      {30, 62, true, ErrorCase::kDamagedParameterFile,
       "Parameter file structure error -- { aborting! }", "", ErrorWait::kPause,
       ResumePoint::kQuit,
       "colsift: parameter file structure error: X.PAR (Permission denied)"},
      {50, 53, false, ErrorCase::kInputFile,
       "Cannot find { TYPED } to open, or illegal format", "", ErrorWait::kPause,
       ResumePoint::kInputPrompt,
       "colsift: cannot find TYPED to open, or illegal format (Permission denied)"},
      {60, 55, false, ErrorCase::kOutputFile, "Illegal format for { OPEN! }", "",
       ErrorWait::kPause, ResumePoint::kOutputPrompt,
       "colsift: illegal format for open: TYPED (Permission denied)"},
      {35, 53, true, ErrorCase::kUnattendedInput, "Cannot find source: IN.TXT {Enter} ", "",
       ErrorWait::kAnyKey, ResumePoint::kQuit,
       "colsift: cannot find source: IN.TXT (Permission denied)"},
      {37, 76, true, ErrorCase::kUnattendedOutput, "Illegal out designator: OUT.CSV {Enter}", "",
       ErrorWait::kAnyKey, ResumePoint::kQuit,
       "colsift: illegal out designator: OUT.CSV (Permission denied)"},
      {700, 61, true, ErrorCase::kGeneric, " Error { 61} occurred at line { 700}", " \x10 ",
       ErrorWait::kAnyKey, ResumePoint::kQuit,
       "colsift: error 61 at step 700 (Permission denied)"},
      {0, 7, false, ErrorCase::kGeneric, " Error { 7} occurred at line { 0}", " \x10 ",
       ErrorWait::kAnyKey, ResumePoint::kQuit,
       "colsift: error 7 at step 0 (Permission denied)"},
      {2000, 57, false, ErrorCase::kGeneric, " Error { 57} occurred at line { 2000}", " \x10 ",
       ErrorWait::kAnyKey, ResumePoint::kQuit,
       "colsift: error 57 at step 2000 (Permission denied)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " error " + std::to_string(c.error_number));
    const ErrorDecision d = DecideRunError(Facts(c.step, c.error_number, c.batch_run));
    EXPECT_EQ(d.error_case, c.error_case);
    EXPECT_EQ(d.message, c.message);
    EXPECT_EQ(d.marker, c.marker);
    EXPECT_EQ(d.wait, c.wait);
    EXPECT_EQ(d.resume, c.resume);
    EXPECT_EQ(d.plain_line, c.plain_line);
    // Compares two truth values: the second message must be filled for the unattended missing
    // parameter file and empty for every other case.
    EXPECT_EQ(d.second_message.empty(), c.error_case != ErrorCase::kMissingParameterFileUnattended);
  }
}

TEST(ErrorDecisionTest, UnattendedMissingParameterFileAsksForManualModeAfterwards) {
  EXPECT_EQ(DecideRunError(Facts(25, 53, true)).second_message, "Rerun in Manual Mode:  {Enter} ");
}

// An empty detail must also take away the blank in front of the parentheses, or the line would end
// in a space.
TEST(ErrorDecisionTest, MessagesWithoutDetailHaveNoParentheses) {
  ErrorFacts facts = Facts(630, 61);
  facts.detail.clear();
  EXPECT_EQ(DecideRunError(facts).plain_line, "colsift: error 61 at step 630");
  facts = Facts(35, 53, true);
  facts.detail.clear();
  EXPECT_EQ(DecideRunError(facts).plain_line, "colsift: cannot find source: IN.TXT");
}

// A long name must leave the message on row 23, ending by column 79 with its key hint intact.
TEST(ErrorDecisionTest, LongNamesAreShortenedInTheMiddleAndKeepTheKeyHint) {
  // The name has 65 characters. With the 39 of the device message's ending that already makes 104,
  // far past column 79, so shortening cannot be avoided.
  const std::string long_name = "/very/long/directory/name/that/goes/on/and/on/for/ever/REPORT.TXT";
  struct HintCase {
    int step;
    bool batch_run;
    // The fixed text behind the name. It must come through whole, so only the name may be cut.
    std::string ending;
  };
  const HintCase cases[] = {{80, false, "} NOT READY or ILLEGAL REQUEST  {Enter}"},
                        {25, true, " },  {Enter}"},
                        {25, false, " }, Create: {Y,N}: "},
                        {50, false, " } to open, or illegal format"},
                        {35, true, " {Enter} "},
                        {37, true, " {Enter}"}};
  for (const HintCase& c : cases) {
    SCOPED_TRACE(c.step);
    ErrorFacts facts = Facts(c.step, 53, c.batch_run);
    // All four names are made long because the step decides which of them is shown.
    facts.parameter_file_name = facts.typed_name = facts.input_file_name =
        facts.output_file_name = long_name;
    const ErrorDecision d = DecideRunError(facts);
    EXPECT_LE(d.message.size() + d.marker.size(), kMessageWidth);
    EXPECT_TRUE(d.message.ends_with(c.ending)) << d.message;
    EXPECT_NE(d.message.find("..."), std::string::npos);
    EXPECT_NE(d.message.find(".TXT"), std::string::npos);  // the end of the name stays
    EXPECT_NE(d.plain_line.find(long_name), std::string::npos);  // the plain line is whole
  }
}

// The three dots count towards the limit. A limit of 9 leaves 6 characters, split 3 and 3, and a
// limit of 8 leaves 5, with the odd one going to the front. At least one character stays at each
// end, so a limit of 0 still gives the five characters "A...J" and a caller can't rely on the
// limit when it is very small.
TEST(ErrorDecisionTest, ShortenInMiddleKeepsBothEnds) {
  EXPECT_EQ(ShortenInMiddle("ABCDEFGHIJ", 10), "ABCDEFGHIJ");
  EXPECT_EQ(ShortenInMiddle("ABCDEFGHIJ", 9), "ABC...HIJ");
  EXPECT_EQ(ShortenInMiddle("ABCDEFGHIJ", 8), "ABC...IJ");
  EXPECT_EQ(ShortenInMiddle("ABCDEFGHIJ", 0), "A...J");
}

TEST(ErrorDecisionTest, PlainLineShowsControlBytesEscapedAndDropsTrailingBlanks) {
  ErrorFacts facts = Facts(25, 53, true);
  facts.detail.clear();
  // The escape byte would start a terminal control sequence if it were printed raw. It has to
  // appear as the four characters \x1B, while the printable "[2J" behind it stays as it is. The
  // two blanks at the end must go.
  facts.parameter_file_name = "A\x1b[2JB.PAR  ";
  EXPECT_EQ(DecideRunError(facts).plain_line, "colsift: cannot find parameter file A\\x1B[2JB.PAR");
  // An empty name is replaced by a visible note, so the line does not break off after "file".
  facts.parameter_file_name = "";
  EXPECT_EQ(DecideRunError(facts).plain_line, "colsift: cannot find parameter file (no name)");
}

}  // namespace
}  // namespace colsift
