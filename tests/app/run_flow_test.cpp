// Whole interactive runs on the virtual console: prompts, page transitions, the files written.
#include <gtest/gtest.h>

#include "app/quit_program.h"
#include "convert/conversion_plan.h"
#include "run_test_support.h"
#include "settings/format_record.h"
#include "settings/parameter_listing.h"

namespace colsift::testing {
namespace {

using RunFlowTest = RunTest;

// Answers a scripted page gives when it is shown. The empty last member means no change to the
// settings; tests that need one copy kPageDown and fill in its edit.
const PageAction kPageDown{kPgDn, 0, 0, {}};
const PageAction kPageUp{kPgUp, 0, 0, {}};
const PageAction kPageEsc{kEsc, 0, 0, {}};

TEST_F(RunFlowTest, HappyPathWithoutListingSavesTypedNamesAndConverts) {
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  // Prompt keys and page answers wait in separate queues, so only the order within each matters.
  // The title and the sample take no answer: these three go to the exclusions and the two tables.
  Pages({kPageDown, kPageDown, kPageDown});
  Type("\r");  // skip the listing
  EXPECT_EQ(Run(), kExitSuccess);

  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
  const std::string record = ReadFile("DIRLIST.PAR");
  ASSERT_EQ(record.size(), 1600u);
  // The record keeps each name in 40 bytes padded with blanks: 11 characters and 29 blanks from
  // 1504, then 7 and 33 from 1544, which ends at 1584, where the options begin.
  EXPECT_EQ(record.substr(1504, 40), "DIRLIST.TXT" + std::string(29, ' '));
  EXPECT_EQ(record.substr(1544, 40), "OUT.CSV" + std::string(33, ' '));
  EXPECT_EQ(pages_.shown,
            (std::vector<std::string>{"title", "sample", "exclusions", "table0", "table1"}));
  EXPECT_FALSE(pages_.sample_unattended);
  EXPECT_EQ(console_.BeepCount(), 0);
  // The exit sequence leaves the whole screen cleared white on black.
  EXPECT_EQ(console_.ScreenText(), std::string(24, '\n'));
  // The text of a blank screen says nothing about its colours, so two opposite corners are checked
  // as well.
  EXPECT_EQ(console_.BackgroundAt(1, 1), 0);
  EXPECT_EQ(console_.BackgroundAt(25, 80), 0);
}

TEST_F(RunFlowTest, HappyPathWithListingWritesTheFiftyEightLines) {
  Type("dirlist.par\rDIRLIST.TXT\rOUT.CSV\r");  // the parameter file name matches ignoring case
  Pages({kPageDown, kPageDown, kPageDown});
  Type("LIST.TXT\r");
  EXPECT_EQ(Run(), kExitSuccess);

  const std::string listing = ReadFile("LIST.TXT");
  size_t lines = 0;
  // Counts line ends, not lines: a last line without CR LF would be missed. The step of 2 passes
  // the pair just found.
  for (size_t at = 0; (at = listing.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, static_cast<size_t>(kListingLines));
  // Position 0 means the listing starts with this title, and the name in it is the one typed, not
  // the capitals of the file on disk.
  EXPECT_EQ(listing.find("              Parameter File For dirlist.par on "), 0u);
  EXPECT_NE(listing.find(" Input  Filename: DIRLIST.TXT"), std::string::npos);
  EXPECT_NE(listing.find(" Output Filename: OUT.CSV"), std::string::npos);
  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
}

// Each prompt's box, text, marker and field, at the rows and columns they are drawn.
TEST_F(RunFlowTest, PromptsAreDrawnAtTheirColumnsInTheirColours) {
  struct Case {
    std::string keys_before;  // typed to reach the prompt
    int pages;                // PgDn answers given before it
    int box_top;
    int row;
    int column;
    std::string text;
    int marker_row;
    int marker_column;
  };
  // The marker stands right behind the text, and the field two columns further on. For the first
  // prompt, column 4 plus 33 characters gives 37, and typing starts at 39.
  const Case cases[] = {
      {"", 0, 22, 23, 4, "Parameter Filename: {Esc}=Abort: ", 23, 37},
      {"DIRLIST.PAR\r", 0, 22, 23, 7, "Input file: {Esc}=Abort: ", 23, 32},
      {"DIRLIST.PAR\rDIRLIST.TXT\r", 0, 22, 23, 7, "Output file: {Esc}=Abort: ", 23, 33},
      {"DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r", 3, 21, 22, 15, "Where to Print Parameter File: ", 22,
       46},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    Type(c.keys_before);
    for (int i = 0; i < c.pages; ++i) Pages({kPageDown});
    // Stopping where the prompt waits for its next key keeps the box on the screen; a run that
    // ended would have cleared it.
    RunUntilKeysRunOut();

    EXPECT_EQ(static_cast<int>(console_.CharAt(c.box_top, 2)), 218);  // single-line frame
    // The lower right corner is the same for every box; the print prompt gets its second line by
    // starting a row higher, at 21.
    EXPECT_EQ(static_cast<int>(console_.CharAt(24, 79)), 217);
    EXPECT_EQ(console_.BackgroundAt(c.box_top + 1, 2), 7);
    EXPECT_EQ(Bytes(c.row, c.column, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(static_cast<int>(console_.CharAt(c.marker_row, c.marker_column)), 16);
    EXPECT_EQ(console_.ForegroundAt(c.marker_row, c.marker_column), 30);
    EXPECT_EQ(console_.BackgroundAt(c.marker_row, c.marker_column), 7);
    EXPECT_EQ(console_.CursorRow(), c.marker_row);
    EXPECT_EQ(console_.CursorColumn(), c.marker_column + 2);
    // Braces in black, the key name in yellow.
    const size_t brace = c.text.find('{');
    // The print prompt has no brace in this text, since its keys are on the line below, so the
    // colour check is skipped for it.
    if (brace != std::string::npos) {
      const int col = c.column + static_cast<int>(brace);
      EXPECT_EQ(console_.ForegroundAt(c.row, col), 0);
      EXPECT_EQ(console_.ForegroundAt(c.row, col + 1), 14);
    }
  }
}

TEST_F(RunFlowTest, PrintPromptShowsItsKeyLineWithTheUpArrow) {
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  RunUntilKeysRunOut();
  // In CP437, F9 is a centred dot and 18 the up arrow. The line is 49 characters long, one row
  // under the question.
  EXPECT_EQ(Bytes(23, 15, 49), "{Enter}=Skip Print   {Esc}=Abort    {Pg\xF9\x18}=Tables");
}

TEST_F(RunFlowTest, TypedTextAtThePromptIsBlueOnWhite) {
  Type("AB");
  RunUntilKeysRunOut();
  EXPECT_EQ(Bytes(23, 39, 2), "AB");
  EXPECT_EQ(console_.ForegroundAt(23, 39), 1);
  EXPECT_EQ(console_.BackgroundAt(23, 39), 7);
}

TEST_F(RunFlowTest, EscOnEmptyParameterPromptEndsWithoutTouchingFiles) {
  console_.QueueKey("\x1b");
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_GE(console_.ElapsedSeconds(), 1.0);  // the second over the black window
  EXPECT_EQ(console_.ScreenText(), std::string(24, '\n'));
  // Two entries are the parameter file and the report, so the run has left no output or temporary
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 2);
}

// Esc ends the run only from an empty field. Had it done so here, the screen would be cleared and
// the typed text gone.
TEST_F(RunFlowTest, EscAfterTypingIsIgnoredByTheField) {
  Type("NOPE\x1b");
  RunUntilKeysRunOut();
  EXPECT_EQ(Bytes(23, 39, 4), "NOPE");
}

// Keys that a prompt refuses beep and bring back the same prompt; nothing else changes.
TEST_F(RunFlowTest, RefusedKeysAtPromptsBeepAndAskAgain) {
  struct Case {
    std::string reach;  // keys that reach the prompt
    std::string refused;
  };
  // Six keys, three plain and three extended, hence the six beeps expected below. Enter is among
  // them because the field is still empty.
  const std::string refusals = std::string("\r\t\b") + ExtendedKey(kPgUp) + ExtendedKey(kF1) +
                               ExtendedKey(kUp);
  const Case cases[] = {{"", refusals},
                        {"DIRLIST.PAR\r", refusals},
                        {"DIRLIST.PAR\rDIRLIST.TXT\r", refusals}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reach);
    console_ = RecordingConsole();
    pages_ = ScriptedPages();
    Type(c.reach);
    // Extended keys are two bytes: queue them as single keys.
    for (size_t i = 0; i < c.refused.size(); ++i) {
      // A zero byte leads an extended key. Both bytes go in as one key, and the extra step keeps
      // the second from being queued again as a plain character.
      if (c.refused[i] == '\0') {
        console_.QueueKey(c.refused.substr(i, 2));
        ++i;
      } else {
        console_.QueueKey(std::string(1, c.refused[i]));
      }
    }
    // Esc works only on an empty field, so a normal end here also shows that no refused key left a
    // character behind.
    console_.QueueKey("\x1b");
    EXPECT_EQ(Run(), kExitSuccess);
    EXPECT_EQ(console_.BeepCount(), 6);
  }
}

TEST_F(RunFlowTest, PageKeysMoveBetweenExclusionsTablesAndPrintPrompt) {
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  // exclusions: PgUp beeps and shows it again; table0 PgUp -> exclusions; table1 PgUp -> table0.
  Pages({kPageUp, kPageDown, kPageUp, kPageDown, kPageDown, kPageUp, kPageDown, kPageDown});
  Key(kPgUp);  // print prompt -> the group id table, not the field table
  Pages({kPageDown, kPageDown});
  Type("\r");
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(pages_.shown,
            (std::vector<std::string>{"title", "sample", "exclusions", "exclusions", "table0",
                                      "exclusions", "table0", "table1", "table0", "table1",
                                      "table0", "table1"}));
  // The one beep is for PgUp on the exclusions, which have no earlier page to go back to.
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
}

TEST_F(RunFlowTest, EditsOnPagesAreSavedAndUsedByTheConversion) {
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  PageAction quote_size = kPageDown;
  // Row 4 is SIZE, though it is the fifth column written: the first column comes from the group id
  // table. As characters the size gets quotes.
  quote_size.edit = [](ConversionSettings& s) { s.FieldTable().Row(4).type = kTypeCharacter; };
  // The edit belongs to the third answer, the one for the field table.
  Pages({kPageDown, kPageDown, quote_size});
  Type("\r");
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(ReadFile("OUT.CSV").substr(0, 53),
            "\"DIRECTORY OF  D:\\FP\",\"2-28-90\",\"FP\",\"EXE\",\"165232\"\r\n");
  // Rows take 6 bytes from offset 120, so row 4 starts at 120 + 18 and its type is the two bytes
  // at 142, low byte first. The explicit length keeps the zero byte in the expected string.
  EXPECT_EQ(ReadFile("DIRLIST.PAR").substr(120 + 3 * 6 + 4, 2), std::string("\x01\x00", 2));
}

TEST_F(RunFlowTest, EscOnAPageLeavesAnExistingOutputAsItWasAndNothingSaved) {
  const std::string parameter_file = ReadFile("DIRLIST.PAR");
  WriteFile("OUT.CSV", "old content\r\n");
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  // The second answer falls on the first table, after the output has been named but before
  // anything is saved or converted.
  Pages({kPageDown, kPageEsc});
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(ReadFile("OUT.CSV"), "old content\r\n");
  EXPECT_EQ(ReadFile("DIRLIST.PAR"), parameter_file);
}

TEST_F(RunFlowTest, EscAtThePrintPromptEndsWithoutSaving) {
  const std::string parameter_file = ReadFile("DIRLIST.PAR");
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  console_.QueueKey("\x1b");
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(ReadFile("DIRLIST.PAR"), parameter_file);
  EXPECT_EQ(ReadFile("OUT.CSV"), "");
}

TEST_F(RunFlowTest, FortyCharactersAreAcceptedWithoutEnter) {
  const std::string name(40, 'P');
  Type(name);
  // The name fills the field exactly, which ends it. Were Enter still needed, this key would not
  // reach the question and the input prompt would not appear.
  Type("y");  // answers the create question for the missing file
  RunUntilKeysRunOut();
  EXPECT_EQ(Bytes(23, 7, 25), "Input file: {Esc}=Abort: ");
}

// The print prompt's field holds 40 characters but scrolls inside the frame.
TEST_F(RunFlowTest, LongListingNameScrollsInsideThePrintBox) {
  const std::string name = "LISTING-" + std::string(28, 'x') + "-END";  // 40 characters
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  // One character short of the limit, because the fortieth would accept the name and take the
  // prompt off the screen.
  Type(name.substr(0, 39));
  RunUntilKeysRunOut();
  EXPECT_EQ(static_cast<int>(console_.CharAt(22, 79)), 179);  // the frame stays
  // The field shows columns 48 to 78, 31 characters. With 39 typed, the first 8, "LISTING-", have
  // scrolled out on the left.
  EXPECT_EQ(Bytes(22, 48, 31), name.substr(39 - 31, 31));
  console_ = RecordingConsole();
  pages_ = ScriptedPages();
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  Pages({kPageDown, kPageDown, kPageDown});
  Type(name);
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(ReadFile(name).substr(0, 14), "              ");
}

TEST_F(RunFlowTest, ExistingParameterFileNamesAreNotOffered) {
  Type("DIRLIST.PAR\r");
  RunUntilKeysRunOut();
  // The field starts at column 34, and 11 is the length of DIRLIST.TXT, the name stored in the
  // record that would show here if it were offered.
  EXPECT_EQ(Bytes(23, 34, 11), std::string(11, ' '));
}

// A text that is no pattern is shown with what is wrong at the print prompt, before anything
// is saved; its page comes back with every edit kept, and once mended the run goes on.
TEST_F(RunFlowTest, ATextThatIsNoPatternSendsTheRunBackToItsPage) {
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  PageAction broken = kPageDown;
  broken.edit = [](ConversionSettings& s) {
    s.options.patterns = true;
    s.exclusions.Phrase(2) = "(<DIR>";
    s.GroupIdTable().Row(1).text = "^ *directory +of";
  };
  PageAction mended = kPageDown;
  mended.edit = [](ConversionSettings& s) { s.exclusions.Phrase(2) = "<DIR>|\\.\\.?$"; };
  Pages({kPageDown, broken, kPageDown, kPageDown, mended, kPageDown});
  Type("\rk\r");
  const uint64_t plans_before = ConversionPlansMade();
  EXPECT_EQ(Run(), kExitSuccess);
  // The mended description's plan, made at the print prompt, is the one the conversion used.
  EXPECT_EQ(ConversionPlansMade() - plans_before, 1u);
  EXPECT_EQ(pages_.shown, (std::vector<std::string>{"title", "sample", "exclusions", "table0",
                                                    "table1", "exclusions", "table0", "table1"}));
  ASSERT_FALSE(console_.messages.empty());
  EXPECT_EQ(console_.messages.front(), "Not a pattern: {exclusion phrase 2: missing )}  {Enter}");
  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
}

// A parameter file whose second record holds `byte` at `offset` within it, over blanks after
// the mark: one setting of one row's format.
std::string WithFormatByte(const std::string& first_record, size_t offset, char byte) {
  std::string second(kRecordSize, ' ');
  second.replace(0, format_layout::kMark.size(), format_layout::kMark);
  second[offset] = byte;
  return first_record + second;
}

// A format the run can't use, damaged in the parameter file or not usable as the pages left
// it, is refused at the print prompt with its row and setting named, before anything is saved
// or written: the table page that holds the row comes back, and Esc there leaves the parameter
// file byte for byte and the output as it was.
TEST_F(RunFlowTest, AnUnusableFormatSendsTheRunBackToItsTableWithNothingWritten) {
  struct Case {
    const char* name;
    int table;
    size_t offset;  // within the second record; 0: no damage there
    std::function<void(ConversionSettings&)> edit;  // what the pages change
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a damaged fill", kFieldTable,
       format_layout::RowFormatOffset(kFieldTable, 2) + format_layout::kFill.offset, {},
       "{field row 2: the fill \"X\" in the parameter file is no setting}  {Enter}"},
      {"a damaged case", kGroupIdTable,
       format_layout::RowFormatOffset(kGroupIdTable, 1) + format_layout::kCase.offset, {},
       "{group row 1: the case \"X\" in the parameter file is no setting}  {Enter}"},
      {"a cut pattern that is no pattern", kFieldTable, 0,
       [](ConversionSettings& s) {
         s.FieldTable().Row(3).format.cut = CutMethod::kPattern;
         s.FieldTable().Row(3).format.cut_text = "(EX";
       },
       "Can't use {field row 3 pattern: missing )}  {Enter}"},
      // The records' settings belong to no row: the field table, whose F7 mends them.
      {"a damaged continuation rule", kFieldTable, format_layout::kContinuationRule.offset, {},
       "{records: the continuation \"X\" in the parameter file is no setting}  {Enter}"},
      {"a record start that is no pattern", kFieldTable, 0,
       [](ConversionSettings& s) {
         s.options.patterns = true;
         s.records.start_text = "^(DIR";
       },
       "Not a pattern: {record start: missing )}  {Enter}"},
      {"a continuation that is no pattern", kFieldTable, 0,
       [](ConversionSettings& s) {
         s.options.patterns = true;
         s.records.continuation = ContinuationRule::kMarked;
         s.records.continuation_text = "[ ";
       },
       "Not a pattern: {continuation: missing ]}  {Enter}"},
  };
  const std::string first_record = ReadFile("DIRLIST.PAR").substr(0, kRecordSize);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string parameter_file =
        c.offset == 0 ? first_record : WithFormatByte(first_record, c.offset, 'X');
    WriteFile("DIRLIST.PAR", parameter_file);
    WriteFile("OUT.CSV", "old content\r\n");
    console_.messages.clear();
    pages_.shown.clear();
    Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
    PageAction edited = kPageDown;
    edited.edit = c.edit;
    Pages({kPageDown, kPageDown, edited, kPageEsc});
    Type("\rk");  // the print prompt, then a key for the message
    EXPECT_EQ(Run(), kExitSuccess);

    ASSERT_EQ(console_.messages.size(), 1u);
    EXPECT_EQ(console_.messages.front(), c.message);
    EXPECT_EQ(pages_.shown.back(), "table" + std::to_string(c.table));
    EXPECT_EQ(ReadFile("DIRLIST.PAR"), parameter_file);
    EXPECT_EQ(ReadFile("OUT.CSV"), "old content\r\n");
  }
}

// Once the format dialog has shown the damaged row (it mends the damage) the run saves the
// row's format as the dialog left it and converts.
TEST_F(RunFlowTest, ADamagedFormatMendedOnItsPageIsSavedAndConverts) {
  const std::string first_record = ReadFile("DIRLIST.PAR").substr(0, kRecordSize);
  WriteFile("DIRLIST.PAR",
            WithFormatByte(first_record,
                           format_layout::RowFormatOffset(kFieldTable, 2) +
                               format_layout::kFill.offset,
                           'X'));
  Type("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  PageAction mended = kPageDown;
  mended.edit = [](ConversionSettings& s) {
    s.FieldTable().Row(2).format.fill = FillRule::kNever;
    s.damaged_format.reset();
  };
  Pages({kPageDown, kPageDown, kPageDown, mended});
  Type("\rk\r");
  EXPECT_EQ(Run(), kExitSuccess);
  EXPECT_EQ(ReadFile("OUT.CSV"), kDirlistCsv);
  const std::string saved = ReadFile("DIRLIST.PAR");
  ASSERT_EQ(saved.size(), 2 * kRecordSize);
  EXPECT_EQ(saved.substr(kRecordSize, format_layout::kMark.size()), format_layout::kMark);
  EXPECT_NE(saved[kRecordSize + format_layout::RowFormatOffset(kFieldTable, 2) +
                  format_layout::kFill.offset],
            'X');
}

}  // namespace
}  // namespace colsift::testing
