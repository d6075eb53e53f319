// The options dialog on the virtual console, alone and opened with F3 from the pages, and a
// whole run whose options are switched in it and saved.
#include "editors/options_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/quit_program.h"
#include "app/run_pages.h"
#include "editors/pages.h"
#include "editors/side_pages.h"
#include "dialog_test_support.h"
#include "tests/support/temp_directory.h"

namespace colsift {
namespace {

using testing::CellOf;
using testing::CopyExampleFiles;
using testing::ReadFileBytes;
using testing::TempDirectory;
using testing::WorkingDirectory;

using testing::PageTest;
using Layout = OptionsDialogLayout;

using testing::FirstDifference;
using testing::kDialogMarkerCode;

class OptionsDialog : public PageTest {
 protected:
  // The screen as the dialog showed it when its last key, Esc, was read: Esc puts the page
  // back.
  const ScreenSnapshot& AtEsc() const { return console_.CellsAtKey(console_.KeysRead() - 1); }
  // The line (options 0 to 10, the code page 11) that carries the marker when Esc was read; -1
  // when none or more than one does.
  int MarkedOption() const {
    return testing::MarkedLineOf(AtEsc(), Layout::kFirstOptionRow, kOptionCount + 1,
                                 Layout::kMarkerColumn);
  }
  std::string OptionLine(int index) const {
    return console_.RowText(Layout::kFirstOptionRow + index).substr(Layout::kStateColumn - 1);
  }

  ConversionOptions options_;
};

TEST_F(OptionsDialog, ShowsOneLineAnOptionWithItsStateAndTheMarkerOnTheFirst) {
  options_.group_levels = true;
  Keys("\x1b");
  EditOptions(console_, options_);
  const std::string expected[] = {
      "[ ] Double quotes inside text values (RFC 4180)",
      "[ ] Header line with the column names",
      "[Y] Group levels: a group id clears the ones below",
      "[ ] Drop form feeds at the start of lines",
      "[ ] Expand tabs to stops of 8 columns",
      "[ ] Trailing minus, CR and (..) make negative numbers",
      "[ ] Phrases and id texts are patterns (! keeps only)",
      "[ ] Group id lines are data lines too",
      "[ ] Fill blank and ditto fields from the line above",
      "[ ] Numbers without a digit are written empty",
      "[ ] Start and Length count words, not columns",
  };
  const std::string& screen = console_.ScreenAtKey(0);
  for (int i = 0; i < kOptionCount; ++i) {
    const std::string row = testing::RowOf(screen, Layout::kFirstOptionRow + i);
    EXPECT_NE(row.find(expected[i]), std::string::npos) << row;
  }
  EXPECT_NE(testing::RowOf(screen, Layout::kTitleRow).find("Conversion Options"),
            std::string::npos);
  EXPECT_NE(testing::RowOf(screen, Layout::kLegendRow).find("{Esc}Return"), std::string::npos);
  for (int row = Layout::kTop + 1; row < Layout::kBottom; ++row) {  // nothing overwrites the frame
    EXPECT_EQ(CellOf(AtEsc(), row, Layout::kRight - 1).code, 186) << "row " << row;
  }
  EXPECT_EQ(MarkedOption(), 0);
  // The current line is highlighted, the others are in the dialog's colours.
  EXPECT_TRUE(CellsColored(AtEsc(), Layout::kFirstOptionRow, Layout::kStateColumn, 10, 14, 0));
  EXPECT_TRUE(CellsColored(AtEsc(), Layout::kFirstOptionRow + 1, Layout::kStateColumn, 10, 1, 7));
  EXPECT_EQ(options_, ConversionOptions{.group_levels = true});  // looking changes nothing
}

TEST_F(OptionsDialog, SpaceAndEnterSwitchTheCurrentOptionAndArrowsWrap) {
  // The keys are whole strings so that cursor keys and plain characters can stand in one list.
  struct Case {
    std::string name;
    std::vector<std::string> keys;  // before Esc
    ConversionOptions expected;
    int marked;
  };
  const std::string down = ExtendedKey(kDown);
  const std::string up = ExtendedKey(kUp);
  const std::string home = ExtendedKey(kHome);
  const std::string end = ExtendedKey(kEnd);
  const Case cases[] = {
      {"SpaceOnTheFirst", {" "}, {.quote_doubling = true}, 0},
      {"EnterOnTheSecond", {down, "\r"}, {.header_line = true}, 1},
      {"TwiceIsOffAgain", {down, " ", " "}, {}, 1},
      {"UpFromTheFirstIsTheCodePage", {up, " "}, {.code_page = CodePage::kCp437}, 11},
      {"UpTwiceIsTheLastOption", {up, up, " "}, {.words = true}, 10},
      {"DownFromTheLastIsTheFirst", {end, down, "\r"}, {.quote_doubling = true}, 0},
      {"HomeAndEnd", {end, " ", home, " ", down, down, down, " "},
       {.quote_doubling = true, .strip_form_feeds = true, .code_page = CodePage::kCp437}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ConversionOptions options;
    for (const std::string& key : c.keys) console_.QueueKey(key);
    Keys("\x1b");
    EditOptions(console_, options);
    EXPECT_EQ(options, c.expected);
    EXPECT_EQ(MarkedOption(), c.marked);
    EXPECT_EQ(console_.BeepCount(), 0);
    // Nothing may be left over: the dialog has used all keys, its Esc included, and did not return
    // early.
    EXPECT_EQ(console_.KeysLeft(), 0u);
  }
  // The state shown follows the switch at once.
  Reset();
  Keys(" ");
  Keys("\x1b");
  EditOptions(console_, options_);
  // Key 0 is the Space and key 1 the Esc, so this is the screen after the switch and before the
  // dialog closes.
  EXPECT_NE(testing::RowOf(console_.ScreenAtKey(1), Layout::kFirstOptionRow).find("[Y] Double"),
            std::string::npos);
}

TEST_F(OptionsDialog, TheCodePageLineCyclesThroughTheSixChoicesWithTheirLetters) {
  // The option on the line just above is on beforehand, and has to be so still when the code page
  // has gone round.
  options_.words = true;
  console_.QueueKey(ExtendedKey(kEnd));
  // Space and Enter take turns, so both are shown to step the choice. Six steps lead back to the
  // start.
  for (int i = 0; i < 6; ++i) Keys(i % 2 == 0 ? " " : "\r");
  Keys("\x1b");
  EditOptions(console_, options_);
  // Seven rows for six choices: the state before the first step and the one after each, the last
  // being the first again.
  const std::string expected[] = {
      "[ ] Code page: bytes as they are",
      "[D] Code page: CP437 (DOS)",
      "[M] Code page: CP850 (DOS multilingual)",
      "[W] Code page: Windows-1252",
      "[L] Code page: ISO-8859-1 (Latin-1)",
      "[U] Code page: Unicode (UTF-8, UTF-16 by its mark)",
      "[ ] Code page: bytes as they are",
  };
  for (size_t k = 0; k < std::size(expected); ++k) {
    // After End, then after each switch; a shorter name leaves nothing of a longer one.
    const std::string row = testing::RowOf(console_.ScreenAtKey(k + 1), Layout::kCodePageRow);
    const size_t at = row.find(expected[k]);
    ASSERT_NE(at, std::string::npos) << k << ": " << row;
    const std::string rest = row.substr(at + expected[k].size());
    // What follows the name has to be blanks up to the frame. The frame glyph takes three bytes in
    // UTF-8, hence the 3 taken off the length.
    EXPECT_EQ(rest, std::string(rest.size() - 3, ' ') + "\u2551") << k;
  }
  EXPECT_EQ(options_, ConversionOptions{.words = true});
  EXPECT_EQ(MarkedOption(), kOptionCount);
  EXPECT_EQ(console_.BeepCount(), 0);
}

TEST_F(OptionsDialog, OtherKeysBeepAndChangeNothing) {
  Keys("xY1\t");
  Keys({kF1, kF3, kPgDn, kLeft});
  Keys("\x1b");
  EditOptions(console_, options_);
  // Four characters and four extended keys, one beep for each. F3 is among them: it opens the
  // dialog from a page but means nothing inside it.
  EXPECT_EQ(console_.BeepCount(), 8);
  EXPECT_EQ(options_, ConversionOptions{});
  EXPECT_EQ(MarkedOption(), 0);
}

TEST_F(OptionsDialog, F3OnTheExclusionPageOpensItAndRedrawsThePage) {
  ConversionSettings settings;
  ExclusionList& exclusions = settings.exclusions;
  ConversionOptions& options = settings.options;
  exclusions.Phrase(1) = "Volume";
  Keys("Page\r");  // entry 1 edited before the dialog
  Key(kF3);
  Keys(" \x1b");
  Keys({kPgDn});
  ShowExclusions(console_, settings);
  EXPECT_EQ(EditExclusions(console_, settings), kPgDn);
  EXPECT_EQ(options, ConversionOptions{.quote_doubling = true});
  EXPECT_EQ(exclusions.Phrase(1).substr(0, 5), "Page ");
  // The dialog was up while its keys were read, and the page is whole again afterwards.
  ASSERT_EQ(console_.KeysRead(), 9u);  // P a g e Enter F3 Space Esc PgDn
  EXPECT_NE(testing::RowOf(console_.ScreenAtKey(6), Layout::kTitleRow).find("Conversion Options"),
            std::string::npos);
  EXPECT_EQ(console_.RowText(12), std::string(22, ' ') + " 4.");
  EXPECT_EQ(console_.RowText(Layout::kTitleRow).find("Conversion"), std::string::npos);
  EXPECT_EQ(console_.CharAt(9, 20), kDialogMarkerCode);  // the page starts again on entry 1
}

TEST_F(OptionsDialog, F3OnBothTablePagesSwitchesTheSettingsOptions) {
  for (int table : {kGroupIdTable, kFieldTable}) {
    SCOPED_TRACE(table);
    Reset();
    ConversionSettings settings;
    // A text of the page's own, looked for in row 10 at the end to show that the table was drawn
    // again over the dialog.
    settings.tables[static_cast<size_t>(table)].Row(1).text = "KEPT";
    Key(kF3);
    Key(kDown);
    // Enter switches the second option, the header line; Esc closes the dialog, and the PgDn
    // queued next is read by the table page.
    Keys("\r\x1b");
    Key(kPgDn);
    DrawTable(console_, settings, table);
    EXPECT_EQ(EditTable(console_, settings, table), kPgDn);
    EXPECT_EQ(settings.options, ConversionOptions{.header_line = true});
    EXPECT_EQ(console_.BeepCount(), 0);
    EXPECT_NE(console_.RowText(10).find("KEPT"), std::string::npos);
    EXPECT_EQ(console_.RowText(Layout::kTitleRow).find("Conversion"), std::string::npos);
  }
}

// The dialog opened with F3 on each page, with the page's cursor away from its first entry.
class OptionsDialogOverPages : public OptionsDialog {
 protected:
  struct PageCase {
    std::string name;
    int table;                      // PreviewTarget::kExclusionPage or a table
    std::vector<std::string> keys;  // that move the page's cursor before F3
  };
  static std::vector<PageCase> Pages() {
    const std::string down = ExtendedKey(kDown);
    const std::string right = ExtendedKey(kRight);
    return {{"ExclusionPage", PreviewTarget::kExclusionPage, {down, down}},
            {"GroupIdTable", kGroupIdTable, {down, right, right}},
            {"FieldTable", kFieldTable, {ExtendedKey(kTab), down, right}}};
  }

  // A fresh console with the page's texts and a row 25 of its own (below the text window, where
  // the dialog's shadow falls), then the page run over `keys`, F3, `dialog_keys` and PgDn.
  // Returns the index of the F3 key among the keys read.
  size_t RunPage(const PageCase& page, const std::vector<std::string>& dialog_keys) {
    Reset();
    console_.SetColors(14, 4);
    console_.MoveCursor(25, 1);
    console_.WriteText(" row 25 stays as it was");
    settings_ = ConversionSettings{};
    settings_.exclusions.Phrase(3) = "Volume";
    settings_.tables[kGroupIdTable].Row(2).text = "CUSTOMER";
    settings_.tables[kFieldTable].Row(12).text = "AMOUNT";
    for (const std::string& key : page.keys) console_.QueueKey(key);
    Key(kF3);
    for (const std::string& key : dialog_keys) console_.QueueKey(key);
    Key(kPgDn);
    KeyResult end = kNoKey;
    if (page.table == PreviewTarget::kExclusionPage) {
      ShowExclusions(console_, settings_);
      end = EditExclusions(console_, settings_);
    } else {
      DrawTable(console_, settings_, page.table);
      end = EditTable(console_, settings_, page.table);
    }
    EXPECT_EQ(end, kPgDn);
    EXPECT_EQ(console_.KeysLeft(), 0u);
    return page.keys.size();
  }

  ConversionSettings settings_;
};

TEST_F(OptionsDialogOverPages, EscPutsBackEveryCellAndColourAndThePageGoesOnWhereItWas) {
  const std::string down = ExtendedKey(kDown);
  const std::vector<std::vector<std::string>> dialogs = {
      {"\x1b"},                        // looked at only
      {down, down, ExtendedKey(kUp), "\x1b"},  // moved in it
      {" ", " ", "\x1b"},              // an option switched on and off again
  };
  for (const PageCase& page : Pages()) {
    for (size_t d = 0; d < dialogs.size(); ++d) {
      SCOPED_TRACE(page.name + " dialog " + std::to_string(d));
      const size_t f3 = RunPage(page, dialogs[d]);
      // The screen when F3 was read against the screen when PgDn was, all 25 rows: the page's
      // cursor where it stood, its legend, row 25.
      EXPECT_EQ(FirstDifference(console_.CellsAtKey(f3),
                                console_.CellsAtKey(console_.KeysRead() - 1)),
                "");
      EXPECT_NE(testing::RowOf(console_.ScreenAtKey(f3 + 1), Layout::kTitleRow)
                    .find("Conversion Options"),
                std::string::npos);  // the dialog was up in between
      EXPECT_EQ(settings_.options, ConversionOptions{});
      EXPECT_EQ(console_.BeepCount(), 0);
    }
  }
}

TEST_F(OptionsDialogOverPages, AfterASwitchedOptionThePageIsDrawnAgainWithNothingOfTheDialogLeft) {
  for (const PageCase& page : Pages()) {
    SCOPED_TRACE(page.name);
    const size_t f3 = RunPage(page, {ExtendedKey(kDown), " ", "\x1b"});
    EXPECT_EQ(settings_.options, ConversionOptions{.header_line = true});
    const ScreenSnapshot& before = console_.CellsAtKey(f3);
    const ScreenSnapshot& after = console_.CellsAtKey(console_.KeysRead() - 1);
    // Row 25, under the dialog's shadow, and the page's legend are as they were; the entries are
    // drawn again and the page starts again on its first one.
    for (int column = 1; column <= kScreenColumns; ++column) {
      EXPECT_EQ(CellOf(after, 25, column), CellOf(before, 25, column)) << "column " << column;
    }
    const int legend_top = page.table == PreviewTarget::kExclusionPage ? 22 : 21;
    for (int row = legend_top; row <= 24; ++row) {
      EXPECT_EQ(testing::RowOf(console_.ScreenAtKey(console_.KeysRead() - 1), row),
                testing::RowOf(console_.ScreenAtKey(f3), row));
    }
    EXPECT_EQ(console_.RowText(Layout::kTitleRow).find("Conversion"), std::string::npos);
  }
}

TEST_F(OptionsDialogOverPages, WhileItIsOpenNothingOfThePageShowsBesideIt) {
  for (const PageCase& page : Pages()) {
    SCOPED_TRACE(page.name);
    const size_t f3 = RunPage(page, {"\x1b"});
    const ScreenSnapshot& open = console_.CellsAtKey(f3 + 1);
    // Beside the box and its shadow (one row down, two columns right) the text window is blank
    // in its own colours: no corner or line of the legend's frame, no edge of a table.
    for (int row = 9; row <= 24; ++row) {
      const int shadow_right = row == Layout::kTop ? Layout::kRight : Layout::kRight + 2;
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (column >= Layout::kLeft && column <= shadow_right) continue;
        const Cell& cell = CellOf(open, row, column);
        const Cell blank{' ', 7, 1};  // white on blue
        EXPECT_EQ(cell, blank)
            << "row " << row << " column " << column << " holds " << int{cell.code};
      }
    }
  }
}

// Options switched in the dialog of an interactive run are saved with the description and
// used by its conversion.
TEST(OptionsDialogRun, OptionsSwitchedOnThePagesAreSavedAndConvertWith) {
  TempDirectory dir;
  CopyExampleFiles(dir.path(), {"DIRLIST.PAR", "DIRLIST.TXT"});
  // The file names typed below are relative, so the run has to take place in the temporary
  // directory. The optional allows it to be left before the test ends.
  std::optional<WorkingDirectory> in_dir(std::in_place, dir.path());

  VirtualConsole console;
  // The answers to the three file questions, in the order in which the run asks them: parameter
  // file, source, output.
  console.QueueText("DIRLIST.PAR\rDIRLIST.TXT\rOUT.CSV\r");
  console.QueueKey(ExtendedKey(kF3));  // on the exclusion page: the header line
  console.QueueKey(ExtendedKey(kDown));
  console.QueueText(" \x1b");
  // The first PgDn leaves the exclusion page and the second the group id table, so the next F3 is
  // pressed on the field table.
  console.QueueKey(ExtendedKey(kPgDn));
  console.QueueKey(ExtendedKey(kPgDn));
  console.QueueKey(ExtendedKey(kF3));  // on the field table: the signs
  for (int i = 0; i < 5; ++i) console.QueueKey(ExtendedKey(kDown));
  console.QueueText("\r\x1b");
  console.QueueKey(ExtendedKey(kPgDn));
  console.QueueText("\r");  // no listing
  std::unique_ptr<RunPages> pages = MakeEditorPages();
  // An empty command line makes the run interactive, and the real editor pages take their keys
  // from the queue above.
  const int status = RunProgramWith(ParseCommandLine({}), console, *pages);
  const std::string record = ReadFileBytes("DIRLIST.PAR");
  const std::string output = ReadFileBytes("OUT.CSV");
  // Leaves the directory after the two relative reads above and before dir removes it.
  in_dir.reset();

  EXPECT_EQ(status, kExitSuccess);
  EXPECT_EQ(console.KeysLeft(), 0u);
  ASSERT_EQ(record.size(), 1600u);
  // The options stand as letters from byte 1584 on, each at its line number: Y at offset 1 for the
  // header line and at offset 5 for the signs. The ten blanks fill the record up to 1600.
  EXPECT_EQ(record.substr(1584), " Y   Y" + std::string(10, ' '));
  // The first line alone is compared. It is the header, so the option switched during the run was
  // already in force for the conversion of that same run.
  EXPECT_EQ(output.substr(0, output.find('\n') + 1),
            "\"DIRECTORY OF\",\"DATE\",\"NAME\",\"EXTENSION\",\"SIZE\"\r\n");
}

}  // namespace
}  // namespace colsift
