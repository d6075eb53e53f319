// The format dialog of one table row (F5).

#include "editors/format_dialog.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "editors/dialog_box.h"
#include "editors/glyphs.h"
#include "editors/setting_lines_dialog.h"
#include "editors/stored_text.h"
#include "editors/table_cells.h"
#include "formats/row_values.h"
#include "screen/colour_map.h"
#include "screen/cp437.h"
#include "screen/display_cells.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/palette.h"
#include "screen/screen_model.h"

namespace colsift {
namespace {

using Layout = FormatDialogLayout;

// Shared by the whole program and empty until SetSampleLineSource is called; until then
// SampleLineFor has no line to give.
SampleLineSource sample_line_source;

constexpr int kExampleColumn = Layout::kMarkerColumn;
// Up to the blank column inside the frame's right edge; text written past it would run into the
// frame.
constexpr size_t kExampleWidth = Layout::kRight - 2 - kExampleColumn;
constexpr size_t kMessageWidth = kExampleWidth;
constexpr size_t kPivotWidth = 2;

// The two cuts that need cut_text. The other two go by Start and Length and keep it empty.
bool CutTakesText(CutMethod cut) { return cut == CutMethod::kDelimited || cut == CutMethod::kPattern; }

// The next value of a setting's list of choices, after the last the first again.
template <typename T, size_t N>
T NextOf(const std::array<T, N>& choices, T now) {
  for (size_t i = 0; i < N; ++i) {
    if (choices[i] == now) return choices[(i + 1) % N];
  }
  // A value outside the list starts over at the first choice.
  return choices[0];
}

// The order of each of these lists is the order in which Space steps through the choices.
constexpr std::array kCuts = {CutMethod::kColumns, CutMethod::kWords, CutMethod::kDelimited,
                              CutMethod::kPattern};
constexpr std::array kSigns = {SignLetters::kAsOption, SignLetters::kBank, SignLetters::kLedger};
constexpr std::array kDates = {DateOrder::kNone, DateOrder::kYmd, DateOrder::kMdy,
                               DateOrder::kDmy};
constexpr std::array kFills = {FillRule::kAsOption, FillRule::kDownAlways, FillRule::kNever,
                               FillRule::kUpward};
constexpr std::array kJoins = {JoinKind::kBlank, JoinKind::kNothing, JoinKind::kLineFeed,
                               JoinKind::kText};

// The lines a value may be taken from, in the order Space steps through them: line 1 to 9,
// the last line, then lines 1 to 9 to the last joined.
struct RecordLineChoice {
  LineChoice choice;
  int line;
  bool operator==(const RecordLineChoice&) const = default;
};
constexpr int kRecordLineChoices = 19;
RecordLineChoice RecordLineChoiceAt(int i) {
  if (i < 9) return {LineChoice::kLine, i + 1};
  if (i == 9) return {LineChoice::kLast, 1};
  return {LineChoice::kJoinedFrom, i - 9};
}
RecordLineChoice NextRecordLine(const RowFormat& f) {
  // The last line has no number of its own, so whatever record_line holds is read as 1, the number
  // its entry in the list carries. Otherwise the comparison below could miss it.
  const RecordLineChoice now{f.line_choice, f.line_choice == LineChoice::kLast ? 1 : f.record_line};
  for (int i = 0; i < kRecordLineChoices; ++i) {
    if (RecordLineChoiceAt(i) == now) return RecordLineChoiceAt((i + 1) % kRecordLineChoices);
  }
  return RecordLineChoiceAt(0);
}

std::string RecordLineName(const RowFormat& f) {
  switch (f.line_choice) {
    case LineChoice::kLast: return "the record's last line";
    case LineChoice::kJoinedFrom:
      return "lines " + std::to_string(f.record_line) + " to the last, joined";
    default:
      return f.record_line <= 1 ? "line 1, the record's start" : "line " + std::to_string(f.record_line);
  }
}

std::string JoinName(JoinKind join) {
  switch (join) {
    case JoinKind::kNothing: return "nothing";
    case JoinKind::kLineFeed: return "a line feed";
    case JoinKind::kText: return "a text (type it below)";
    default: return "a blank";
  }
}

std::string CutName(CutMethod cut) {
  switch (cut) {
    case CutMethod::kWords: return "words (Start, Length)";
    case CutMethod::kDelimited: return "a delimiter: pieces";
    case CutMethod::kPattern: return "a pattern: its group";
    default: return "columns (Start, Length)";
  }
}

std::string SignName(SignLetters signs) {
  switch (signs) {
    case SignLetters::kBank: return "bank: D DR - or C CR +";
    case SignLetters::kLedger: return "ledger: - CR (..) or DR";
    default: return "as the signs option";
  }
}

std::string DateName(DateOrder order) {
  switch (order) {
    case DateOrder::kYmd: return "YMD: year, month, day";
    case DateOrder::kMdy: return "MDY: month, day, year";
    case DateOrder::kDmy: return "DMY: day, month, year";
    default: return "none";
  }
}

// For 0 to 99 only: a larger number would give a first character past "9".
std::string TwoDigits(int n) { return std::string(1, static_cast<char>('0' + n / 10)) +
                                      static_cast<char>('0' + n % 10); }

// A pivot of 30 reads "30: 30-99 are 19xx, 00-29 20xx". With 0 every year is 19xx, and the second
// part is left out because there is no year below 00 to name.
std::string PivotName(int pivot) {
  std::string text = TwoDigits(pivot) + ": " + TwoDigits(pivot) + "-99 are 19xx";
  if (pivot > 0) text += ", 00-" + TwoDigits(pivot - 1) + " 20xx";
  return text;
}

std::string FillName(FillRule fill) {
  switch (fill) {
    case FillRule::kDownAlways: return "down always";
    case FillRule::kNever: return "never";
    case FillRule::kUpward: return "up, from the line below";
    default: return "as the fill-down option";
  }
}

// Blanks in front stay. A text of blanks alone comes back empty, which TakeText refuses.
std::string TrailingBlanksDropped(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// How many characters a UTF-8 text holds, for a field of one character.
std::optional<size_t> CharacterCount(std::string_view text) {
  // A text that does not pass as UTF-8 has no count at all, rather than a count of its bytes.
  if (!TextInCodePage(text, CodePage::kUnicode)) return std::nullopt;
  size_t count = 0;
  // Counts the bytes that start a character: continuation bytes have 10 as their top bits. "é" is
  // C3 A9, where C3 counts and A9 does not, so it is 1.
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The settings with only the edited row, and its texts as the conversion holds them (decoded
// into UTF-8 under a code page): what the row's value and its problems are judged by, with no
// other row's problem in the way.
ConversionSettings RowAlone(const ConversionSettings& settings, int table, int row,
                            const TableRow& edited, bool decoded) {
  // Starts from default settings, so apart from the options and this one row nothing of the
  // caller's settings has a say, its record settings included.
  ConversionSettings alone;
  alone.options = settings.options;
  TableRow& copy = alone.tables.at(static_cast<size_t>(table)).Row(row);
  copy = edited;
  const CodePage page = settings.options.code_page;
  // Bytes as they are need no decoding. The join text is not decoded here, only the cut text and
  // the ends-at character.
  if (decoded && page != CodePage::kBytes) {
    copy.format.cut_text = StoredTextAsUtf8(copy.format.cut_text, page);
    copy.format.ends_at = StoredTextAsUtf8(copy.format.ends_at, page);
  }
  return alone;
}

// What the conversion finds wrong with the edited row's format, or nothing.
std::optional<std::string> FormatProblem(const ConversionSettings& settings, int table, int row,
                                         const TableRow& edited) {
  // The texts are checked as they are stored, not decoded, unlike the example, which asks RowAlone
  // for the UTF-8 form.
  const std::optional<FormatError> error =
      FirstFormatError(RowAlone(settings, table, row, edited, false));
  if (!error) return std::nullopt;
  return error->reason;
}

// Called only for a real fault; the ones not named here share the last text.
std::string FaultText(FormatFault fault) {
  switch (fault) {
    case FormatFault::kNoMatch: return "the pattern does not match this line";
    case FormatFault::kNoPiece: return "this line has no such piece";
    case FormatFault::kInvalidDate: return "not a date in this order";
    default: return "the value is empty";
  }
}

// The dialog works on `edited_`, a copy of the row, and Keep writes it back after the last key.
// The base class holds the current line and the key loop; the overrides here say what a line
// shows, whether it takes text and what a key does to it. A change to the format is followed by
// Changed, which redraws the line and the example.
class FormatDialog final : public SettingLinesDialog<FormatLine> {
 public:
  FormatDialog(Console& console, ConversionSettings& settings, int table, int row,
               const SampleLine& sample)
      : SettingLinesDialog(console),
        settings_(settings),
        table_(table),
        row_(row),
        page_(settings.options.code_page),
        edited_(settings.tables.at(static_cast<size_t>(table)).Row(row)),
        sample_(sample),
        record_lines_(table == kFieldTable &&
                      (settings.records.IsOn() || edited_.format.line_choice != LineChoice::kLine ||
                       edited_.format.record_line != 1)) {
    // cut_text holds the text of one cut only, so the cut in force decides whether it is
    // remembered as a delimiter or as a pattern; the other starts empty.
    join_text_ = edited_.format.join_text;
    if (edited_.format.cut == CutMethod::kDelimited) delimiter_ = edited_.format.cut_text;
    if (edited_.format.cut == CutMethod::kPattern) pattern_ = edited_.format.cut_text;
  }

  // The screen is saved before anything is drawn and put back before the row is stored. The frame
  // goes first since it blanks the window. Keep runs however the key loop ended, so Esc returns
  // with the changes and does not drop them.
  bool Run() {
    const ScreenSnapshot page = console_.SaveCells();
    DrawFrame();
    for (int i = 0; i < LineCount(); ++i) DrawLine(i, i == Current());
    DrawExample();
    TakeKeys();
    console_.RestoreCells(page);
    return Keep();
  }

 private:
  bool GroupRow() const { return table_ == kGroupIdTable; }
  RowFormat& Format() { return edited_.format; }

  // The number of lines and the row of the first both hang on record_lines_, which is fixed when
  // the dialog opens, so the layout can't shift while keys are taken.
  int LineCount() const override { return FormatDialogLayout::LineCount(record_lines_); }
  int FirstLineRow() const override { return FormatDialogLayout::FirstLineRow(record_lines_); }

  bool Joined() const { return edited_.format.line_choice == LineChoice::kJoinedFrom; }
  // Whether keys on the line are typed text or choices. Two lines change sides with other
  // settings: the cut text takes text only under a cut by delimiter or pattern, the join text only
  // for joined lines with a join by a text. The ends-at and pivot year lines always do.
  bool TakesText(FormatLine line) const override {
    if (line == FormatLine::kCutText) return CutTakesText(edited_.format.cut);
    if (line == FormatLine::kJoinText) return Joined() && edited_.format.join == JoinKind::kText;
    return line == FormatLine::kEndsAt || line == FormatLine::kPivotYear;
  }

  // A join by a text counts only when lines are joined; with a single line chosen an empty join
  // text does not hold the dialog open.
  bool JoinTextMissing() const {
    return Joined() && edited_.format.join == JoinKind::kText && edited_.format.join_text.empty();
  }

  bool CutTextMissing() const {
    return CutTakesText(edited_.format.cut) && edited_.format.cut_text.empty();
  }

  // Holds the dialog open while a chosen cut or join still lacks its text, and moves to the line
  // where it is typed. The cut is looked at first, so with both missing the join is asked for on
  // the next try.
  bool MayLeave() override {
    if (CutTextMissing()) {
      Refuse(edited_.format.cut == CutMethod::kDelimited
                 ? "Type the delimiter, or choose another cut"
                 : "Type the pattern, or choose another cut");
      MoveTo(IndexOf(FormatLine::kCutText));
      return false;
    }
    if (JoinTextMissing()) {
      Refuse("Type the join text, or choose another join");
      MoveTo(IndexOf(FormatLine::kJoinText));
      return false;
    }
    return true;
  }

  std::string Label(FormatLine line) const override {
    switch (line) {
      case FormatLine::kCut: return "Cut by";
      case FormatLine::kCutText:
        // The label follows the cut, so SetCut has to redraw this line as well as its own.
        if (edited_.format.cut == CutMethod::kDelimited) return "Delimiter";
        if (edited_.format.cut == CutMethod::kPattern) return "Pattern";
        return "Delimiter or pattern";
      case FormatLine::kEndsAt: return "Ends at";
      case FormatLine::kDecimalMark: return "Decimal mark (N)";
      case FormatLine::kImpliedDecimals: return "Implied decimals (N)";
      case FormatLine::kSignLetters: return "Sign letters (N)";
      case FormatLine::kDateOrder: return "Date order (type D)";
      case FormatLine::kPivotYear: return "Pivot year (D)";
      // One line serves two settings: group id rows have a letter case here, the other tables'
      // rows a rule for filling blanks.
      case FormatLine::kCaseOrFill: return GroupRow() ? "Case" : "Fill blanks";
      case FormatLine::kCutShort: return "Cut short on purpose";
      case FormatLine::kRecordLine: return "Record line";
      case FormatLine::kJoin: return "Joined by";
      case FormatLine::kJoinText: return "Join text";
    }
    return "";
  }

  // Stored texts go through StoredTextShown for the screen. Values in parentheses are notes, not
  // settings: they tell that a line does not apply now or has no text yet.
  std::string Value(FormatLine line) const override {
    const RowFormat& f = edited_.format;
    switch (line) {
      case FormatLine::kCut: return CutName(f.cut);
      case FormatLine::kCutText:
        if (!CutTakesText(f.cut)) return "(not for this cut)";
        return f.cut_text.empty() ? "(none yet: type it)" : StoredTextShown(f.cut_text, page_);
      case FormatLine::kEndsAt:
        return f.ends_at.empty() ? "(none)" : StoredTextShown(f.ends_at, page_);
      case FormatLine::kDecimalMark:
        return f.decimal == DecimalMark::kComma ? ", comma: 1.234,56" : ". point: 1,234.56";
      case FormatLine::kImpliedDecimals: return std::to_string(f.implied_decimals);
      case FormatLine::kSignLetters: return SignName(f.signs);
      case FormatLine::kDateOrder: return DateName(f.date);
      case FormatLine::kPivotYear: return PivotName(f.pivot_year);
      case FormatLine::kCaseOrFill:
        if (GroupRow()) return f.group_case == GroupCase::kAsPrinted ? "as printed" : "upper";
        return FillName(f.fill);
      case FormatLine::kCutShort: return f.cut_short_on_purpose ? "yes" : "no";
      case FormatLine::kRecordLine: return RecordLineName(f);
      case FormatLine::kJoin: return Joined() ? JoinName(f.join) : "(for joined lines only)";
      case FormatLine::kJoinText:
        if (!Joined() || f.join != JoinKind::kText) return "(for a join by a text)";
        // The quotes make blanks at the ends of a join text visible, since those are kept.
        return f.join_text.empty() ? "(none yet: type it)"
                                   : "\"" + StoredTextShown(f.join_text, page_) + "\"";
    }
    return "";
  }

  void DrawFrame() {
    const DialogBox box{FormatDialogLayout::Top(record_lines_),
                        Layout::kLeft,
                        Layout::kBottom,
                        Layout::kRight,
                        FormatDialogLayout::TitleRow(record_lines_),
                        Layout::kLegendRow,
                        Layout::kMarkerColumn};
    const std::string title = (GroupRow() ? "Format of Group Id Row " : "Format of Field ") +
                              std::to_string(row_);
    if (record_lines_) {
      // The rows above the text window that the taller box takes, blank beside it.
      console_.SetColors(C(kWindowFg), C(kWindowBg));
      // Only the taller box starts above the window. DrawDialogFrame blanks the window itself, so
      // these rows are cleared here first.
      for (int row = box.top; row < Layout::kTop; ++row) {
        console_.MoveCursor(row, 1);
        console_.WriteText(std::string(kScreenColumns, ' '));
      }
    }
    DrawDialogFrame(console_, box, title,
                    "{Space" + kDot + "Enter}Switch  {Arrow" + kDot + kUpDown +
                        "}Move  {Del}Clear  {Esc}Return");
  }

  void DrawExample() {
    console_.SetColors(C(kDialogLegendFg), C(kDialogTitleBg));
    console_.MoveCursor(FormatDialogLayout::ExampleRow(record_lines_), kExampleColumn);
    // Worked out anew from `edited_` at each call, so the example shows the row as it would be
    // stored now, before anything is written to the settings.
    console_.WriteCells(DisplayCellsFitted(
        "Example: " + FormatExample(settings_, table_, row_, edited_, sample_), kExampleWidth));
  }

  // The line's new value shown, and the example with it.
  void Changed() {
    DrawLine(Current(), true);
    DrawExample();
  }

  // Shows why a key or a text was not taken and notes that a message stands, so ClearMessage knows
  // there is something to remove. It changes no setting; the callers return without calling
  // Changed.
  void Refuse(std::string_view message) {
    console_.Beep();
    console_.SetColors(C(kDialogKeyFg), C(kDialogTitleBg));
    console_.MoveCursor(FormatDialogLayout::MessageRow(record_lines_), kExampleColumn);
    console_.WriteText(FitToWidth(message.substr(0, kMessageWidth), kMessageWidth));
    message_shown_ = true;
  }

  void ClearMessage() override {
    if (!message_shown_) return;
    message_shown_ = false;
    // In the taller dialog the message and the example share a row, so drawing the example again
    // is what removes the message. Otherwise the message has its own row, which is blanked.
    if (record_lines_) {
      DrawExample();  // the message stood on its row
      return;
    }
    console_.SetColors(C(kDialogLegendFg), C(kDialogTitleBg));
    console_.MoveCursor(Layout::kMessageRow, kExampleColumn);
    console_.WriteText(std::string(kMessageWidth, ' '));
  }

  // Brings back the text remembered for the new cut. With ";" typed as the delimiter, Space goes
  // on to the pattern, to columns and to words, the last two with an empty text, and then to the
  // delimiter with ";" again. The cut text's line is drawn here because Changed draws only the
  // current line.
  void SetCut(CutMethod cut) {
    Format().cut = cut;
    Format().cut_text = cut == CutMethod::kDelimited ? delimiter_
                        : cut == CutMethod::kPattern ? pattern_
                                                     : std::string();
    DrawLine(IndexOf(FormatLine::kCutText), false);
  }

  void SetDate(DateOrder order) {
    Format().date = order;
    // A date is stored as text: a reader of the first record alone takes it as such.
    if (order != DateOrder::kNone) edited_.type = kTypeCharacter;
  }

  // Steps the line to its next choice. A refused line returns early with the row as it was; the
  // others go on to Changed at the end.
  void Switch(FormatLine line) override {
    RowFormat& f = Format();
    switch (line) {
      case FormatLine::kCut: SetCut(NextOf(kCuts, f.cut)); break;
      case FormatLine::kCutText:
      case FormatLine::kEndsAt:     // text lines take keys as text: never switched
      case FormatLine::kPivotYear:
        Refuse("A delimiter or a pattern is for those cuts: choose one on the first line");
        return;
      case FormatLine::kDecimalMark:
        f.decimal = f.decimal == DecimalMark::kComma ? DecimalMark::kPoint : DecimalMark::kComma;
        break;
      // Steps 0 to 9 and then back to 0.
      case FormatLine::kImpliedDecimals: f.implied_decimals = (f.implied_decimals + 1) % 10; break;
      case FormatLine::kSignLetters: f.signs = NextOf(kSigns, f.signs); break;
      case FormatLine::kDateOrder: SetDate(NextOf(kDates, f.date)); break;
      case FormatLine::kCaseOrFill:
        if (GroupRow()) {
          f.group_case = f.group_case == GroupCase::kAsPrinted ? GroupCase::kUpper
                                                               : GroupCase::kAsPrinted;
        } else {
          f.fill = NextOf(kFills, f.fill);
        }
        break;
      case FormatLine::kCutShort: f.cut_short_on_purpose = !f.cut_short_on_purpose; break;
      case FormatLine::kRecordLine: {
        // Found before either field is set, because the search compares both with the list;
        // setting one first would look up a mixed pair.
        const RecordLineChoice next = NextRecordLine(f);
        f.line_choice = next.choice;
        f.record_line = next.line;
        // The join lines show a value or a note depending on whether lines are joined, so they are
        // drawn anew though the cursor is not on them.
        RedrawJoinLines();
        break;
      }
      case FormatLine::kJoin:
        if (!Joined()) {
          Refuse("A join is for lines taken together: choose them on the line above");
          return;
        }
        f.join = NextOf(kJoins, f.join);
        // With nothing typed before, this is empty, and MayLeave keeps the dialog open until a
        // text is typed or another join is chosen.
        if (f.join == JoinKind::kText) f.join_text = join_text_;
        DrawLine(IndexOf(FormatLine::kJoinText), false);
        break;
      case FormatLine::kJoinText:
        Refuse("A join text is for a join by a text: choose it on the line above");
        return;
    }
    Changed();
  }

  void RedrawJoinLines() {
    DrawLine(IndexOf(FormatLine::kJoin), false);
    DrawLine(IndexOf(FormatLine::kJoinText), false);
  }

  // Del: the line as it is without a format.
  void Clear(FormatLine line) override {
    // A default RowFormat supplies the values to go back to, so a changed default in that type is
    // followed here without an edit.
    const RowFormat plain;
    RowFormat& f = Format();
    switch (line) {
      case FormatLine::kCut: SetCut(plain.cut); break;
      case FormatLine::kCutText:
        // The remembered text goes too, or switching the cut away and back would return what was
        // just cleared. The text of the other cut is kept.
        if (f.cut == CutMethod::kDelimited) delimiter_.clear();
        if (f.cut == CutMethod::kPattern) pattern_.clear();
        // The cut itself stays, so a delimiter or pattern cut now lacks its text and MayLeave asks
        // for it.
        f.cut_text.clear();
        break;
      case FormatLine::kEndsAt: f.ends_at.clear(); break;
      case FormatLine::kDecimalMark: f.decimal = plain.decimal; break;
      case FormatLine::kImpliedDecimals: f.implied_decimals = plain.implied_decimals; break;
      case FormatLine::kSignLetters: f.signs = plain.signs; break;
      case FormatLine::kDateOrder: SetDate(plain.date); break;
      case FormatLine::kPivotYear: f.pivot_year = plain.pivot_year; break;
      case FormatLine::kCaseOrFill:
        // Both settings are reset, whichever of the two this line shows for the row.
        f.group_case = plain.group_case;
        f.fill = plain.fill;
        break;
      case FormatLine::kCutShort: f.cut_short_on_purpose = plain.cut_short_on_purpose; break;
      case FormatLine::kRecordLine:
        f.line_choice = plain.line_choice;
        f.record_line = plain.record_line;
        RedrawJoinLines();
        break;
      case FormatLine::kJoin:
        // The typed join text is not touched, so choosing a join by a text again finds it.
        f.join = plain.join;
        DrawLine(IndexOf(FormatLine::kJoinText), false);
        break;
      case FormatLine::kJoinText:
        f.join_text.clear();
        join_text_.clear();
        break;
    }
    Changed();
  }

  void EditLineText(FormatLine line, std::string& typed, KeyResult& key) override {
    const int row = RowOfLine(Current());
    console_.SetColors(C(kCurrentFg), C(kCurrentBg));
    // An ends-at or a delimiter is one character. In UTF-8 that can be several bytes, so the field
    // is limited by CharacterCount; under the other code pages a field of width 1 sets the limit.
    const bool one_character = line == FormatLine::kEndsAt ||
                               (line == FormatLine::kCutText &&
                                edited_.format.cut == CutMethod::kDelimited);
    if (line == FormatLine::kPivotYear) {
      EditLine(console_, row, Layout::kValueColumn, static_cast<int>(kPivotWidth), typed, key);
    } else if (line == FormatLine::kJoinText) {
      EditText(console_, page_, row, Layout::kValueColumn, static_cast<int>(kJoinTextWidth),
               typed, key);
    } else if (one_character && page_ == CodePage::kUnicode) {
      // One character, whatever bytes of UTF-8 it takes.
      EditCharacters(console_, row, Layout::kValueColumn, 1, CharacterCount, typed, key);
    } else {
      EditText(console_, page_, row, Layout::kValueColumn,
               one_character ? 1 : static_cast<int>(kCutTextWidth), typed, key);
    }
  }

  // Returns true when the text is taken. On a refusal the message is shown and `edited_` is still
  // as it was, so the row never holds a text that failed its check here.
  bool TakeText(FormatLine line, const std::string& typed) override {
    if (line == FormatLine::kPivotYear) {
      // The length is tested as well because IsDigits also holds for an empty text, and both
      // characters are read below: "49" gives 4 * 10 + 9 = 49.
      if (typed.size() != kPivotWidth || !IsDigits(typed)) {
        Refuse("A pivot year is two digits, 00 to 99");
        return false;
      }
      Format().pivot_year = (typed[0] - '0') * 10 + (typed[1] - '0');
      Changed();
      return true;
    }
    if (line == FormatLine::kJoinText) {
      // Its blanks are kept: ", " joins by a comma and a blank.
      const std::string stored = TypedTextToStore(typed, page_);
      if (stored.empty()) {
        Refuse("A join text is not empty (Del on the line above: a blank)");
        return false;
      }
      // Set in the row and in the remembered copy together, so that a later change of join brings
      // back this text and not an older one.
      Format().join_text = join_text_ = stored;
      Changed();
      return true;
    }
    // A delimiter typed as "; " is stored as ";". Blanks alone leave nothing, which is refused
    // below, so a blank can't be an ends-at character or a delimiter.
    const std::string stored = TrailingBlanksDropped(TypedTextToStore(typed, page_));
    // The new text is tried in a copy; `edited_` takes it over only once the format check finds
    // nothing wrong.
    TableRow candidate = edited_;
    if (line == FormatLine::kEndsAt) {
      if (stored.empty()) {
        Refuse("Ends at is a character, not a blank (Del: none)");
        return false;
      }
      candidate.format.ends_at = stored;
    } else {
      const bool delimited = edited_.format.cut == CutMethod::kDelimited;
      if (stored.empty()) {
        Refuse(delimited ? "A delimiter is one character, not a blank"
                         : "A pattern is not blank");
        return false;
      }
      candidate.format.cut_text = stored;
    }
    if (const std::optional<std::string> problem =
            FormatProblem(settings_, table_, row_, candidate)) {
      // A text refused for a pattern is most likely a mistake in the pattern itself, so the
      // message opens differently there.
      const bool pattern = line == FormatLine::kCutText &&
                           edited_.format.cut == CutMethod::kPattern;
      Refuse((pattern ? "Not a pattern: " : "Refused: ") + *problem);
      return false;
    }
    edited_ = std::move(candidate);
    // The accepted text is also remembered for the cut in force, which is what SetCut reads when
    // that cut is chosen again.
    if (line == FormatLine::kCutText) {
      (edited_.format.cut == CutMethod::kDelimited ? delimiter_ : pattern_) =
          edited_.format.cut_text;
    }
    Changed();
    return true;
  }

  static bool IsDigits(std::string_view text) {
    for (const char c : text) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }

  // The row as the dialog leaves it; true when that changed it.
  bool Keep() {
    // Only the format and the type go back to the row; its other fields are not written. The type
    // is included because a date order can change it. The comparison has to come before the
    // assignments, or it would find no difference.
    TableRow& row = settings_.tables.at(static_cast<size_t>(table_)).Row(row_);
    const bool changed = row.format != edited_.format || row.type != edited_.type;
    row.format = edited_.format;
    row.type = edited_.type;
    return changed;
  }

  ConversionSettings& settings_;
  const int table_;
  const int row_;
  const CodePage page_;
  // Must stay declared before record_lines_: members are set up in the order of declaration, and
  // the starting value of record_lines_ reads this copy.
  TableRow edited_;
  // The delimiter and the pattern typed, each kept while the other cut (or none) is chosen.
  std::string delimiter_;
  std::string pattern_;
  // The join text typed, kept while another join is chosen.
  std::string join_text_;
  // A reference, not a copy: the sample given to the constructor has to outlive the dialog.
  const SampleLine& sample_;
  // The lines of a record's line and its join are shown when records span lines, or when the
  // row already takes its value from another line than the first.
  const bool record_lines_;
  // True from Refuse to ClearMessage, so a key with no message on the screen costs no drawing.
  bool message_shown_ = false;
};

}  // namespace

// Replaces the source used so far; an empty one leaves the examples without a line.
void SetSampleLineSource(SampleLineSource source) { sample_line_source = std::move(source); }

SampleLine SampleLineFor(const ConversionSettings& settings, int table, int row) {
  if (!sample_line_source) return std::nullopt;
  return sample_line_source(settings, table, row);
}

// The checks run in order: a missing delimiter or pattern is asked for first, even without a
// sample, then a missing sample is told, and only then is the value worked out. The sample is read
// only after that second check.
std::string FormatExample(const ConversionSettings& settings, int table, int row,
                          const TableRow& edited, const SampleLine& sample) {
  if (CutTakesText(edited.format.cut) && edited.format.cut_text.empty()) {
    return edited.format.cut == CutMethod::kDelimited ? "type the delimiter" : "type the pattern";
  }
  if (!sample) return "no line of the report to show it on";
  // The texts are decoded here, so that the delimiter or pattern is in UTF-8 like the value under
  // a code page.
  const RowValues values(RowAlone(settings, table, row, edited, true));
  const RowValue value = values.Value(table, row, *sample);
  // With bytes as they are the line's bytes are code page 437, as the pages show them; under
  // a code page the value is UTF-8.
  const CodePage page = settings.options.code_page;
  const std::string cut = page == CodePage::kBytes ? Cp437ToUtf8(value.cut) : value.cut;
  const std::string written =
      page == CodePage::kBytes ? Cp437ToUtf8(value.written) : value.written;
  // A fault is told before the value is looked at, so an empty value is reported as such only when
  // it is no fault.
  if (value.fault != FormatFault::kNone) return "nothing written: " + FaultText(value.fault);
  // What is written can differ from an empty cut, so it is still shown after the arrow when there
  // is something.
  if (cut.empty()) return "an empty value" + (written.empty() ? "" : " \u2192 " + written);
  return cut + " \u2192 " + written;
}

bool EditRowFormat(Console& console, ConversionSettings& settings, int table, int row,
                   const SampleLine& sample) {
  FormatDialog dialog(console, settings, table, row, sample);
  // Run returns after the settings have been updated. The damage mark below is dropped even when
  // this is false, since leaving the dialog unchanged accepts the row as shown.
  const bool changed = dialog.Run();
  // The dialog has shown the row's format as it now stands: a damaged setting of the row read
  // from the parameter file is mended by it.
  if (settings.damaged_format && settings.damaged_format->table == table &&
      settings.damaged_format->row == row) {
    settings.damaged_format.reset();
  }
  return changed;
}

}  // namespace colsift
