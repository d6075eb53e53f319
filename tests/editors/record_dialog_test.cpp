// The record dialog on the virtual console: alone, and opened with F7 from the table pages.
#include "editors/record_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/pages.h"
#include "editors/stored_text.h"
#include "dialog_test_support.h"
#include "settings/format_record.h"

namespace colsift {
namespace {

using testing::CellsText;
using testing::DialogTest;
using testing::TrailingBlanksTrimmed;
using Layout = RecordDialogLayout;

const std::string kDownKey = ExtendedKey(kDown);
const std::string kUpKey = ExtendedKey(kUp);
const std::string kEndKey = ExtendedKey(kEnd);
const std::string kDelKey = ExtendedKey(kDel);

class RecordDialog : public DialogTest {
 protected:
  // Runs the dialog over `keys` and a last Esc.
  bool Run(const std::vector<std::string>& keys) {
    Type(keys);
    Keys("\x1b");
    return EditRecordLines(console_, settings_);
  }
  // Whether the message row showed `message` at some key.
  bool MessageShown(const std::string& message) const {
    for (size_t n = 0; n < console_.KeysRead(); ++n) {
      const std::string row = testing::RowOf(console_.ScreenAtKey(n), Layout::kMessageRow);
      if (row.find(message) != std::string::npos) return true;
    }
    return false;
  }
  // Setting line `line` from its label on, as the dialog showed it when Esc was read.
  std::string LineAtEsc(int line) const {
    return TrailingBlanksTrimmed(CellsText(CellsAtEsc(), Layout::kFirstLineRow + line,
                                           Layout::kLabelColumn, Layout::kRight - 1));
  }
  int MarkedLine() const {
    return testing::MarkedLineOf(CellsAtEsc(), Layout::kFirstLineRow, Layout::kLineCount,
                                 Layout::kMarkerColumn);
  }
  // The message row and the summary rows when Esc was read, trimmed.
  std::string Trimmed(int row) const {
    return TrailingBlanksTrimmed(
        CellsText(CellsAtEsc(), row, Layout::kMarkerColumn, Layout::kRight - 1));
  }

  ConversionSettings settings_;
};

TEST_F(RecordDialog, ShowsOneLineARecordAndChangesNothingWhenOnlyLookedAt) {
  EXPECT_FALSE(Run({}));
  EXPECT_EQ(LineAtEsc(0), "Record start:         (none: no continuation)");
  EXPECT_EQ(LineAtEsc(1), "Continuation:         none: one line a record");
  EXPECT_EQ(LineAtEsc(2), "Its text or mark:     (not for this continuation)");
  EXPECT_EQ(LineAtEsc(3), "Line limit:           50 lines a record");
  EXPECT_NE(RowAtEsc(Layout::kTitleRow).find("Records Over Several Lines"), std::string::npos);
  EXPECT_EQ(Trimmed(Layout::kSummaryRow), "Each data line is a record of its own.");
  EXPECT_NE(RowAtEsc(Layout::kLegendRow).find("{Del}Clear  {Esc}Return"), std::string::npos);
  EXPECT_EQ(MarkedLine(), 0);
  EXPECT_EQ(settings_.records, RecordLines{});
  EXPECT_EQ(console_.BeepCount(), 0);
}

// Each layout as typed, what the dialog shows of it and what it keeps.
TEST_F(RecordDialog, EachLayoutIsTypedAndKept) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    RecordLines expected;
    std::vector<std::string> summary;
  };
  const auto with = [](auto set) {
    RecordLines r;
    set(r);
    return r;
  };
  const Case cases[] = {
      {"a start text alone", {"^16,  \r"},
       with([](RecordLines& r) { r.start_text = "^16,"; }),
       {"A record starts at a line with \"^16,\"",
        "and goes on with every data line that is no start", "up to 50 lines."}},
      {"a start and marked lines", {"^16,\r", " ", kDownKey, "^88,\r", "120\r"},
       with([](RecordLines& r) {
         r.start_text = "^16,";
         r.continuation = ContinuationRule::kMarked;
         r.continuation_text = "^88,";
         r.line_limit = 120;
       }),
       {"A record starts at a line with \"^16,\"", "and goes on with the lines with \"^88,\"",
        "up to 120 lines."}},
      {"every other line", {":61:\r", " ", " "},
       with([](RecordLines& r) {
         r.start_text = ":61:";
         r.continuation = ContinuationRule::kNotStart;
       }),
       {"A record starts at a line with \":61:\"",
        "and goes on with every data line that is no start", "up to 50 lines."}},
      {"a wrap mark", {kDownKey, " ", " ", " ", kDownKey, "+\r"},
       with([](RecordLines& r) {
         r.continuation = ContinuationRule::kAfterWrapMark;
         r.wrap_mark = "+";
       }),
       {"A record starts at each data line that is no continuation",
        "and goes on after a line that ends with \"+\"", "up to 50 lines."}},
      {"the smallest limit", {kEndKey, "2\r"},
       with([](RecordLines& r) { r.line_limit = 2; }),
       {"Each data line is a record of its own."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    settings_ = ConversionSettings{};
    EXPECT_TRUE(Run(c.keys));
    EXPECT_EQ(settings_.records, c.expected);
    std::vector<std::string> summary;
    for (size_t i = 0; i < c.summary.size(); ++i) {
      summary.push_back(Trimmed(Layout::kSummaryRow + static_cast<int>(i)));
    }
    EXPECT_EQ(summary, c.summary);
    EXPECT_EQ(console_.BeepCount(), 0);
  }
}

// A rule keeps the dialog open until it has what it needs; the text and mark typed are kept
// while another rule is chosen, and Del puts each line back as by default.
TEST_F(RecordDialog, ARuleWithoutWhatItNeedsHoldsTheDialogOnItsLine) {
  // Marked lines, no text yet: Esc holds on the text line; typing it lets Esc return.
  EXPECT_TRUE(Run({kDownKey, " ", "\x1b", "^88,\r"}));
  EXPECT_EQ(console_.BeepCount(), 1);
  EXPECT_EQ(settings_.records.continuation_text, "^88,");
  EXPECT_TRUE(MessageShown("Type the continuation text, or choose another continuation"));

  // Every data line that is no start needs a start text: held on the start line.
  Reset();
  settings_ = ConversionSettings{};
  EXPECT_TRUE(Run({kDownKey, "  ", "\x1b", "START\r"}));
  EXPECT_TRUE(MessageShown("Type the record start, or choose another continuation"));
  EXPECT_EQ(settings_.records.start_text, "START");
  EXPECT_EQ(settings_.records.continuation, ContinuationRule::kNotStart);
  EXPECT_EQ(console_.BeepCount(), 1);

  // The text typed comes back with its rule; Del clears each line.
  Reset();
  settings_ = ConversionSettings{};
  settings_.records = {"^A", ContinuationRule::kMarked, "^B", "", 9};
  EXPECT_FALSE(Run({kDownKey, "    "}));  // round to marked again: nothing changed
  EXPECT_EQ(settings_.records, (RecordLines{"^A", ContinuationRule::kMarked, "^B", "", 9}));
  Reset();
  EXPECT_TRUE(Run({kDelKey, kDownKey, kDelKey, kEndKey, kDelKey}));
  EXPECT_EQ(settings_.records, RecordLines{});
}

TEST_F(RecordDialog, TextsThatCantBeUsedAreRefusedWhereTyped) {
  struct Case {
    const char* what;
    bool patterns;
    std::vector<std::string> keys;  // from the first line
    std::string message;
  };
  const Case cases[] = {
      {"a start that is no pattern", true, {"^(16\r"}, "Not a pattern: missing )"},
      {"a continuation that is no pattern", true, {kDownKey, " ", kDownKey, "[88\r", kUpKey, kDelKey},
       "Not a pattern: missing ]"},
      {"a limit of one line", false, {kEndKey, "1\r"}, "A line limit is a number of lines, 2 to 9999"},
      {"a limit that is no number", false, {kEndKey, "5x\r"},
       "A line limit is a number of lines, 2 to 9999"},
      {"a blank start", false, {"   \r"}, "A record start is not blank (Del: none)"},
      {"a blank wrap mark", false, {kDownKey, "   ", kDownKey, " \r", kUpKey, kDelKey},
       "A wrap mark is not blank (Del: none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    settings_ = ConversionSettings{};
    settings_.records.start_text = "KEPT";
    settings_.options.patterns = c.patterns;
    const RecordLines before = settings_.records;
    Run(c.keys);
    EXPECT_EQ(console_.BeepCount(), 1);
    EXPECT_TRUE(MessageShown(c.message));
    EXPECT_EQ(settings_.records.start_text, before.start_text);
    EXPECT_EQ(settings_.records.line_limit, before.line_limit);
    EXPECT_TRUE(settings_.records.continuation_text.empty());
  }
  // Without the patterns option the same texts are plain texts.
  Reset();
  settings_ = ConversionSettings{};
  EXPECT_TRUE(Run({"^(16\r"}));
  EXPECT_EQ(settings_.records.start_text, "^(16");
  EXPECT_EQ(console_.BeepCount(), 0);
}

// Texts are typed as characters and kept in the report's code page, as the other texts are,
// and follow the code page when it changes.
TEST_F(RecordDialog, TextsAreStoredInTheReportsCodePageAndFollowItsChange) {
  settings_.options.code_page = CodePage::kLatin1;
  // Typed as the PC keyboard gives them: code page 437's bytes for the characters.
  EXPECT_TRUE(Run({"N\xA7\r", "   ", kDownKey, "\xAF\r"}));
  EXPECT_EQ(settings_.records.start_text, "N\xBA");
  EXPECT_EQ(settings_.records.wrap_mark, "\xBB");
  EXPECT_NE(LineAtEsc(0).find("N\u00ba"), std::string::npos);

  settings_.records.continuation = ContinuationRule::kMarked;
  settings_.records.continuation_text = "\xE9t\xE9";
  settings_.records.wrap_mark.clear();
  settings_.FieldTable().Row(1).format = {};
  settings_.FieldTable().Row(1).format.line_choice = LineChoice::kJoinedFrom;
  settings_.FieldTable().Row(1).format.join = JoinKind::kText;
  settings_.FieldTable().Row(1).format.join_text = " \xA7 ";
  settings_.options.code_page = CodePage::kUnicode;
  RecodeTexts(settings_, CodePage::kLatin1);
  EXPECT_EQ(settings_.records.start_text, "N\u00ba");
  EXPECT_EQ(settings_.records.continuation_text, "\u00e9t\u00e9");
  EXPECT_EQ(settings_.FieldTable().Row(1).format.join_text, " \u00a7 ");
}

TEST_F(RecordDialog, LeavingItMendsADamagedSettingOfTheRecordsOnly) {
  settings_.damaged_format = FormatError{kFieldTable, 4, "fill", "X"};
  Run({});
  EXPECT_TRUE(settings_.damaged_format.has_value());
  settings_.damaged_format = FormatError{kRecordsTable, 0, "line limit", "   1"};
  Run({});
  EXPECT_FALSE(settings_.damaged_format.has_value());
}

// F7 on either table page opens the dialog; Esc puts back every cell, and the page goes on
// where its cursor was.
TEST_F(RecordDialog, F7OnTheTablePagesOpensItAndEscPutsThePageBack) {
  for (const int table : {kGroupIdTable, kFieldTable}) {
    SCOPED_TRACE(table);
    Reset();
    settings_ = ConversionSettings{};
    DrawTable(console_, settings_, table);
    Type({kDownKey, ExtendedKey(kF7), ":61:\r", "\x1b", "x\r", ExtendedKey(kPgDn)});
    const size_t f7 = 1;  // the key read after Down
    EXPECT_EQ(EditTable(console_, settings_, table), kPgDn);
    EXPECT_EQ(settings_.records.start_text, ":61:");
    EXPECT_EQ(settings_.tables.at(static_cast<size_t>(table)).Row(2).text, "X");
    // When F7 was read and when the page's next key was: the same screen.
    EXPECT_EQ(console_.CellsAtKey(f7), console_.CellsAtKey(f7 + 7));
    EXPECT_EQ(console_.BeepCount(), 0);
  }
}

}  // namespace
}  // namespace colsift
