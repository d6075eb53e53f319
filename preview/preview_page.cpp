// The live preview of the report under the settings being edited.

#include "preview/preview_page.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "editors/format_dialog.h"
#include "editors/glyphs.h"
#include "formats/row_values.h"
#include "platform/files.h"
#include "platform/report_reader.h"
#include "platform/run_error.h"
#include "text/text_trim.h"
#include "preview/check_text.h"
#include "preview/conversion_check.h"
#include "preview/line_marks.h"
#include "preview/record_place.h"
#include "preview/preview_report.h"
#include "preview/proposal_view.h"
#include "propose/proposal.h"
#include "propose/proposal_printout.h"
#include "preview/screen_cells.h"
#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/palette.h"

namespace colsift {
namespace {

PreviewCursor last_cursor;

constexpr int kRulerRow = 9;
constexpr int kFirstLineRow = 10;
constexpr int kLinesShown = 11;  // rows 10 to 20
constexpr int kInfoRow = 21;
constexpr int kOutputRow = 22;   // rows 22 and 23
// The two output rows are filled as one run of cells and split only when written.
constexpr int kOutputWidth = 2 * kScreenColumns;
constexpr int kHelpRow = 24;
constexpr int kTextColumn = 5;   // columns 1 to 4 hold the line's mark
// The text runs from kTextColumn to the right edge, both included: an 80-column screen would show
// 76 report columns.
constexpr int kColumnsShown = kScreenColumns - kTextColumn + 1;
constexpr int kLastColumn = 32767;  // the largest Start a row can hold

const std::string kRuleBar = "\xB3";  // the bar between the marks and the report
const std::string kCutBar = "\xAF";   // "»" in its place: only the line's first part is read

// The target row's columns, black on green in a trigger line and on cyan in a data line; the
// marked range black on brown; the column cursor bright white on red, and black on white in
// the ruler.
constexpr int kTargetFg = 0;
constexpr int kTargetTriggerBg = 2;
constexpr int kTargetDataBg = 3;
constexpr int kMarkedFg = 0;
constexpr int kMarkedBg = 6;
constexpr int kColumnCursorFg = 15;
constexpr int kColumnCursorBg = 4;
constexpr int kRulerCursorFg = 0;
constexpr int kRulerCursorBg = 7;
// The delimited line yellow on black; why nothing is written, white on black.
constexpr int kWrittenFg = 14;
constexpr int kNothingWrittenFg = 7;
constexpr int kOutputBg = 0;

// Cuts or fills to exactly `width` bytes. The cut comes first, so the subtraction below it can't
// go under zero.
std::string Padded(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  text.append(width - text.size(), ' ');
  return text;
}

class PreviewView {
 public:
  PreviewView(Console& console, ConversionSettings& settings, const PreviewTarget& target,
              const std::string& report_name)
      : console_(console), settings_(settings), target_(target), report_(report_name, settings) {}

  void Run() {
    for (;;) {
      Draw();
      const std::string key = WaitKey(console_, "");
      if (key == " ") {
        Mark();
      } else if (key.size() == 2 && key[0] == '\0') {
        const int code = static_cast<unsigned char>(key[1]);
        if (code == kF2) {
          last_cursor = {report_.Name(), cursor_};
          return;
        }
        Act(code);
      } else {
        console_.Beep();  // Esc too: one Esc too many on the page would end the program
      }
    }
  }

 private:
  bool Exists(uint64_t n) {
    std::string seen;
    return n >= 1 && report_.Line(n, seen);
  }

  void MoveTo(uint64_t line) {
    cursor_ = std::max<uint64_t>(line, 1);
    if (cursor_ < top_) top_ = cursor_;
    if (cursor_ >= top_ + kLinesShown) top_ = cursor_ - kLinesShown + 1;
  }

  // The sideways counterpart of MoveTo. It keeps column_ between left_ and left_ + kColumnsShown -
  // 1, which DrawRuler relies on when it picks out the character under the cursor.
  void MoveColumn(int column) {
    column_ = column;
    if (column_ < left_) left_ = column_;
    if (column_ >= left_ + kColumnsShown) left_ = column_ - kColumnsShown + 1;
  }

  void Act(int code) {
    switch (code) {
      case kUp:
        if (cursor_ > 1) return MoveTo(cursor_ - 1);
        break;
      case kDown:
        if (Exists(cursor_ + 1)) return MoveTo(cursor_ + 1);
        break;
      case kPgUp:
        if (cursor_ > 1) {
          top_ = top_ > kLinesShown ? top_ - kLinesShown : 1;
          return MoveTo(cursor_ > kLinesShown ? cursor_ - kLinesShown : 1);
        }
        break;
      case kPgDn:
        if (Exists(cursor_ + kLinesShown)) {
          top_ += kLinesShown;
          return MoveTo(cursor_ + kLinesShown);
        }
        if (report_.LineCount() > cursor_) return MoveTo(report_.LineCount());
        break;
      case kHome:
        top_ = 1;
        return MoveTo(1);
      case kEnd:
        return MoveTo(report_.LineCount());
      case kLeft:
        if (column_ > 1) return MoveColumn(column_ - 1);
        break;
      case kRight:
        if (column_ < kLastColumn) return MoveColumn(column_ + 1);
        break;
      case kF4:
        return Check();
      case kF5:
        return EditFormatHere();
      case kF6:
        return Propose();
      default:
        break;
    }
    console_.Beep();
  }

  // Whether field row `row` takes its value from line n: any data line, or when records span
  // lines the line of its record that the row's format names.
  bool FieldOnLine(int row, uint64_t n) {
    if (!settings_.records.IsOn()) return true;
    const RecordPlace place = report_.PlaceOf(n);
    return place.in_record && place.line != 0 &&
           TakesRecordLine(settings_.FieldTable().Row(row).format, place.line, place.lines);
  }

  // The row whose format F5 opens: on a data line the first field whose value, as the
  // conversion cuts it from the line, holds the column cursor; else the row the preview was
  // opened for from a table page; else field 1.
  std::pair<int, int> FormatRowHere(const std::string* seen) {
    if (seen != nullptr && report_.Classify(*seen).kind == LineKind::kData) {
      const RowValues& values = *report_.Plan()->row_values;
      const CodePage page = settings_.options.code_page;
      for (int n = 1; n <= kFieldRows; ++n) {
        if (!FieldOnLine(n, cursor_)) continue;
        const RowValue value = values.Value(kFieldTable, n, *seen);
        if (value.length == 0) continue;
        const auto first =
            static_cast<int>(ScreenCells(seen->substr(0, value.offset), page).size()) + 1;
        const auto last = static_cast<int>(
            ScreenCells(seen->substr(0, value.offset + value.length), page).size());
        if (column_ >= first && column_ <= last) return {kFieldTable, n};
      }
    }
    if (target_.table != PreviewTarget::kExclusionPage) return {target_.table, target_.row};
    return {kFieldTable, 1};
  }

  // F5: the format dialog of the row under the cursor (FormatRowHere), its example from the
  // line under the cursor.
  void EditFormatHere() {
    std::string seen;
    const bool exists = report_.Line(cursor_, seen);
    const auto [table, row] = FormatRowHere(exists ? &seen : nullptr);
    if (EditRowFormat(console_, settings_, table, row,
                      exists ? SampleLine(seen) : SampleLine())) {
      report_.SettingsChanged();
    }
  }

  // The group id row of the target and whether the cursor line may give its columns.
  bool MayMarkHere() {
    if (target_.table == PreviewTarget::kExclusionPage) return false;
    if (target_.table == kFieldTable) return true;
    std::string seen;
    // A group row takes its columns from a line that triggers that very row, so other lines, even
    // those triggering another row, are refused.
    return report_.Line(cursor_, seen) && report_.Classify(seen).Triggers(target_.row);
  }

  void Mark() {
    if (!MayMarkHere()) {
      console_.Beep();
      return;
    }
    // The first Space only remembers the column. The line is not kept, so the second may be
    // pressed on another line, as long as MayMarkHere accepts that one too. A refused press leaves
    // the pending mark as it was.
    if (mark_ == 0) {
      mark_ = column_;
      return;
    }
    TableRow& row = settings_.tables.at(static_cast<size_t>(target_.table)).Row(target_.row);
    // The two ends may come in either order and both belong to the range: a mark at 20 and the
    // cursor at 12 give Start 12 and Length 9. Space twice in one column gives Length 1.
    row.start = static_cast<int16_t>(std::min(mark_, column_));
    row.length = static_cast<int16_t>(std::max(mark_, column_) - std::min(mark_, column_) + 1);
    mark_ = 0;
    // Comes after both values are stored, so the report is never told of a row with a new Start
    // and an old Length.
    report_.SettingsChanged();
  }

  void Check() {
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kInfoRow, 1);
    console_.WriteText(Padded(" Checking the report...", kScreenColumns));
    platform::InputFile report = platform::InputFile::Open(report_.Name());
    const CheckSummary summary = CheckReport(settings_, report_.Plan(), report);
    ShowCheckPage(console_, CheckReportLines(settings_, summary),
                  settings_.options.code_page != CodePage::kBytes);
  }

  bool AskToReplace() {
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kInfoRow, 1);
    console_.WriteText(std::string(kScreenColumns, ' '));
    console_.MoveCursor(kInfoRow, 2);
    PrintMarked(console_, C(kLegendKeyFg),
                "The description has rows: replace them with a proposal? {Y}es {N}o",
                C(kInfoLineFg));
    return WaitKey(console_, "YN") == "Y";
  }

  // Proposes a description from the report and shows it over the report: the lines marked
  // by it, its fields shaded and numbered in the ruler, a box of the items with their
  // reasons. Enter takes it into the settings; Esc puts them back as they were.
  void Propose() {
    if (DescriptionHasRows(settings_) && !AskToReplace()) return;
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kInfoRow, 1);
    console_.WriteText(Padded(" Proposing a description...", kScreenColumns));
    platform::InputFile report = platform::InputFile::Open(report_.Name());
    // A code page chosen for the report is kept; else the proposal finds one.
    const CodePage chosen = settings_.options.code_page;
    const propose::Proposal proposal = propose::ProposeDescription(
        report, {}, chosen != CodePage::kBytes ? &chosen : nullptr);
    if (!proposal.found) {
      console_.MoveCursor(kInfoRow, 1);
      console_.WriteText(Padded(" Nothing proposed: " + proposal.refusal, kScreenColumns));
      console_.Beep();
      WaitKey(console_, "");
      return;
    }
    const ConversionSettings before = settings_;
    TakeProposal(settings_, proposal.settings);
    report_.SettingsChanged();
    proposed_ = !settings_.options.words;  // word numbers are no columns to shade
    const std::vector<std::string> items = propose::ProposalLines(proposal);
    size_t first = 0;
    for (;;) {
      Draw();
      DrawProposalBox(console_, items, first);
      DrawProposalHelp();
      const std::string key = WaitKey(console_, "");
      if (key == "\r") break;
      if (key == "\x1B") {
        settings_ = before;
        report_.SettingsChanged();
        break;
      }
      const int code = key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0;
      if (code == kDown && first + kProposalItemsShown < items.size()) {
        ++first;
      } else if (code == kUp && first > 0) {
        --first;
      } else {
        console_.Beep();
      }
    }
    proposed_ = false;
  }

  void DrawProposalHelp() {
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kHelpRow, 1);
    console_.WriteText(std::string(kScreenColumns, ' '));
    console_.MoveCursor(kHelpRow, 2);
    PrintMarked(console_, C(kLegendKeyFg),
                "{Enter}Take it {Esc}Leave it {" + kUpDown + "}Items", C(kInfoLineFg));
  }

  // The proposed field whose columns hold column c: its number, or 0.
  int ProposedFieldAt(int c) const {
    for (int n = 1; n <= kFieldRows; ++n) {
      const TableRow& row = settings_.FieldTable().Row(n);
      if (row.start >= 1 && row.length >= 1 && c >= row.start && c < row.start + row.length) {
        return n;
      }
    }
    return 0;
  }

  // The columns of the target row's value that the line gives, or {0, 0}.
  // When records span lines a field's value comes from its line (or lines) of the record.
  std::pair<int, int> HighlightOf(const LineClass& line, std::string_view seen, uint64_t n) {
    if (target_.table == PreviewTarget::kExclusionPage) return {0, 0};
    const bool gives = target_.table == kFieldTable ? line.kind == LineKind::kData
                                                    : line.Triggers(target_.row);
    if (!gives) return {0, 0};
    if (target_.table == kFieldTable && !FieldOnLine(target_.row, n)) return {0, 0};
    return ValueColumns(*report_.Plan(), target_.table, target_.row, seen);
  }

  void Draw() {
    DrawRuler();
    // The lines after a cut line whose rest has not been passed over yet wait until the cursor
    // goes past it: finding them reads the rest of that line, which may be gigabytes.
    bool waiting = false;
    for (int i = 0; i < kLinesShown; ++i) {
      const int row = kFirstLineRow + i;
      const uint64_t n = top_ + static_cast<uint64_t>(i);
      if (waiting) {
        DrawNote(row, "");
      } else if (n > 1 && !report_.EndKnown(n - 1)) {
        DrawNote(row, "Line " + std::to_string(n - 1) + " goes on past its first " +
                          std::to_string(platform::ReportReader::kKeptBytes >> 20) +
                          " MiB; Down reads on to its end");
        waiting = true;
      } else {
        DrawLine(row, n);
      }
    }
    DrawInfo();
    DrawOutput();
    DrawHelp();
  }

  void DrawRuler() {
    // Each tenth column carries its number, ending in that column; fives are "+".
    std::string ruler(kTextColumn - 1, ' ');
    for (int c = left_; c < left_ + kColumnsShown; ++c) ruler += c % 5 == 0 ? '+' : '.';
    for (int c = (left_ / 10) * 10; c < left_ + kColumnsShown + 10; c += 10) {
      if (c == 0) continue;
      const std::string number = std::to_string(c);
      for (size_t i = 0; i < number.size(); ++i) {
        const int at = c - static_cast<int>(number.size() - 1 - i);  // report column
        const int cell = kTextColumn - 1 + (at - left_);                  // 0-based screen cell
        if (at >= left_ && cell < kScreenColumns) ruler[static_cast<size_t>(cell)] = number[i];
      }
    }
    if (proposed_) {
      // Each proposed field's number over its first column.
      for (int n = 1; n <= kFieldRows; ++n) {
        const TableRow& row = settings_.FieldTable().Row(n);
        const std::string number = std::to_string(n);
        for (size_t i = 0; i < number.size() && row.start >= 1 && row.length >= 1; ++i) {
          const int cell = kTextColumn - 1 + (row.start + static_cast<int>(i) - left_);
          if (row.start + static_cast<int>(i) >= left_ && cell < kScreenColumns) {
            ruler[static_cast<size_t>(cell)] = number[i];
          }
        }
      }
    }
    console_.SetColors(C(kHeadingFg), C(kHeadingBg));
    console_.MoveCursor(kRulerRow, 1);
    console_.WriteText(ruler);
    console_.SetColors(C(kRulerCursorFg), C(kRulerCursorBg));
    console_.MoveCursor(kRulerRow, kTextColumn + column_ - left_);
    console_.WriteText(ruler.substr(static_cast<size_t>(kTextColumn - 1 + column_ - left_), 1));
  }

  // A row with no report line on it: `text` beside an empty mark.
  void DrawNote(int screen_row, const std::string& text) {
    console_.MoveCursor(screen_row, 1);
    console_.SetColors(C(kWindowFg), C(kWindowBg));
    console_.WriteText("    " + Padded(text, kColumnsShown));
  }

  void DrawLine(int screen_row, uint64_t n) {
    std::string seen;
    bool cut = false;
    const bool exists = report_.Line(n, seen, &cut);
    const LineClass line = report_.Classify(seen);
    const bool at_cursor = n == cursor_;
    console_.MoveCursor(screen_row, 1);
    console_.SetColors(at_cursor ? C(kCurrentFg) : C(kWindowFg),
                       at_cursor ? C(kCurrentBg) : C(kWindowBg));
    console_.WriteText(exists ? MarkOf(line, report_.PlaceOf(n)) : "   ");
    console_.SetColors(C(kWindowFg), C(kWindowBg));
    console_.WriteText(!exists ? " " : cut ? kCutBar : kRuleBar);
    if (!exists) {
      console_.WriteText(Padded(n == 1 ? "(the report holds no line)" : "", kColumnsShown));
      return;
    }
    const std::u32string cells = ScreenCells(seen, settings_.options.code_page);
    const auto [first, last] = HighlightOf(line, seen, n);
    const int mark_low = std::min(mark_, column_);
    const int mark_high = std::max(mark_, column_);
    for (int i = 0; i < kColumnsShown; ++i) {
      const int c = left_ + i;
      const size_t at = static_cast<size_t>(c - 1);
      const char32_t character = at < cells.size() ? cells[at] : U' ';
      int fg = TextColor(line.kind);
      int bg = C(kWindowBg);
      if (c >= first && c <= last) {
        fg = C(kTargetFg);
        bg = line.kind == LineKind::kTrigger ? C(kTargetTriggerBg) : C(kTargetDataBg);
      }
      // A proposal's fields shaded as Space marks a field, every other one in the marked
      // colour so that neighbours stand apart.
      if (const int field = proposed_ && line.kind == LineKind::kData ? ProposedFieldAt(c) : 0) {
        fg = C(kTargetFg);
        bg = field % 2 == 1 ? C(kTargetDataBg) : C(kMarkedBg);
      }
      if (at_cursor && mark_ != 0 && c >= mark_low && c <= mark_high) {
        fg = C(kMarkedFg);
        bg = C(kMarkedBg);
      }
      if (at_cursor && c == column_) {
        fg = C(kColumnCursorFg);
        bg = C(kColumnCursorBg);
      }
      console_.SetColors(fg, bg);
      console_.WriteCells(std::u32string_view(&character, 1));
    }
  }

  void DrawInfo() {
    std::string seen;
    bool cut = false;
    const bool exists = report_.Line(cursor_, seen, &cut);
    std::string text = " Line " + std::to_string(cursor_);
    if (report_.Reader().LineCountKnown()) text += " of " + std::to_string(report_.LineCount());
    text += "  Col " + std::to_string(column_) + "  ";
    if (exists) text += KindText(report_.Classify(seen), report_.PlaceOf(cursor_));
    if (cut) text += " (cut)";
    std::string right;
    if (mark_ != 0) {
      right = "Marked from col " + std::to_string(mark_);
    } else if (target_.table != PreviewTarget::kExclusionPage) {
      const TableRow& row =
          settings_.tables.at(static_cast<size_t>(target_.table)).Row(target_.row);
      right = (target_.table == kFieldTable ? "Field " : "Group row ") +
              std::to_string(target_.row) + ": Start " + std::to_string(row.start) +
              " Length " + std::to_string(row.length);
    }
    if (text.size() + right.size() + 1 < kScreenColumns) {
      text.append(kScreenColumns - 1 - text.size() - right.size(), ' ');
      text += right;
    }
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kInfoRow, 1);
    console_.WriteText(Padded(text, kScreenColumns));
  }

  void DrawOutput() {
    std::string seen;
    const bool exists = report_.Line(cursor_, seen);
    const LineClass line = report_.Classify(seen);
    uint64_t stopped_at = 0;
    const std::optional<std::string> written =
        exists ? report_.DelimitedLine(cursor_, &stopped_at) : std::nullopt;
    std::string text;
    std::u32string cells;
    int fg = C(kWrittenFg);
    if (written) {
      // With a code page the output is UTF-8, shown as its characters.
      cells = ScreenCells(*written, settings_.options.code_page == CodePage::kBytes
                                        ? CodePage::kBytes
                                        : CodePage::kUnicode);
      // A longer line gives up its last cell to the sign that it goes on: with 160 cells, a line
      // of 200 shows its first 159 and then the sign.
      if (cells.size() > kOutputWidth) cells = cells.substr(0, kOutputWidth - 1) + U'\u00BB';
    } else {
      fg = C(kNothingWrittenFg);
      if (!exists) {
        // The stop is tested before the line's kind, since it explains the missing output whatever
        // the line is. Only after that can a data line's lack of output be put down to the field
        // rows.
        text = "";
      } else if (stopped_at != 0) {
        text = "The conversion stops at line " + std::to_string(stopped_at) +
               ": a group row there can't be cut (error 5)";
      } else if (line.kind == LineKind::kData) {
        text = "Nothing written: no field row has both a Start and a Length";
      } else if (line.kind == LineKind::kTrigger) {
        text = "Nothing written: a group id line sets the group values";
      } else {
        text = "Nothing written: " + KindText(line);
      }
    }
    if (!written) cells = ScreenCells(text, CodePage::kBytes);
    // Fills both rows to their full width, which erases the previous output and makes the second
    // substr valid even for a short line.
    cells.resize(kOutputWidth, U' ');
    console_.SetColors(fg, C(kOutputBg));
    const std::u32string_view shown = cells;
    console_.MoveCursor(kOutputRow, 1);
    console_.WriteCells(shown.substr(0, kScreenColumns));
    console_.MoveCursor(kOutputRow + 1, 1);
    console_.WriteCells(shown.substr(kScreenColumns));
  }

  void DrawHelp() {
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kHelpRow, 1);
    console_.WriteText(std::string(kScreenColumns, ' '));
    console_.MoveCursor(kHelpRow, 2);
    const bool marks = target_.table != PreviewTarget::kExclusionPage;
    PrintMarked(console_, C(kLegendKeyFg),
                "{F2}Back {" + kUpDown + kRightLeft + "}Move {Pg" + kUpDown + "}Page {Home" +
                    kDot + "End}Ends " + (marks ? "{Space}Mark " : "") + "{F4}Check {F6}Propose",
                C(kInfoLineFg));
  }

  Console& console_;
  ConversionSettings& settings_;
  PreviewTarget target_;
  PreviewReport report_;
  uint64_t top_ = 1;     // the line on the first row
  uint64_t cursor_ = 1;  // the line under the cursor
  int column_ = 1;       // the column cursor, 1-based
  int left_ = 1;         // the report column on the first text column of the screen
  int mark_ = 0;         // the column of the first Space, 0 when none is pending
  bool proposed_ = false;  // a proposal is shown over the report
};

}  // namespace

const PreviewCursor& LastPreviewCursor() { return last_cursor; }

std::string ReportFileName(const ConversionSettings& settings) {
  // Copies the trimmed name into a string of its own, so the result does not depend on the
  // settings staying unchanged.
  return std::string(TrimTrailingSpaces(settings.input_file_name));
}

void ShowPreview(Console& console, ConversionSettings& settings, const PreviewTarget& target,
                 const std::string& report_name) {
  // A report that can't be read must not end the run and lose the edits: refuse instead.
  try {
    // Built inside the try, so a RunError from opening the view is handled like one raised while
    // it runs. Other exceptions pass through.
    PreviewView view(console, settings, target, report_name);
    view.Run();
  } catch (const RunError&) {
    console.Beep();
  }
}

void PreviewSettingsReport(Console& console, ConversionSettings& settings,
                           const PreviewTarget& target) {
  ShowPreview(console, settings, target, ReportFileName(settings));
}

}  // namespace colsift
