// The record dialog (F7): how one record of the report lies over its lines.

#include "editors/record_dialog.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "editors/dialog_box.h"
#include "editors/glyphs.h"
#include "editors/pattern_check.h"
#include "editors/setting_lines_dialog.h"
#include "editors/stored_text.h"
#include "editors/table_cells.h"
#include "screen/colour_map.h"
#include "screen/display_cells.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/palette.h"
#include "screen/screen_model.h"
#include "settings/format_record.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

using Layout = RecordDialogLayout;

constexpr int kTextColumn = Layout::kMarkerColumn;
constexpr size_t kTextWidth = Layout::kRight - 2 - kTextColumn;
// Four digits give the largest limit, 9999, and keep the number well inside an int.
constexpr int kLimitWidth = 4;

// The order in which Switch steps through the rules. It looks the current rule up here, so a rule
// left out of the list could not be switched away from.
constexpr std::array kRules = {ContinuationRule::kNone, ContinuationRule::kMarked,
                               ContinuationRule::kNotStart, ContinuationRule::kAfterWrapMark};

std::string Quoted(std::string_view stored, CodePage page) {
  return "\"" + StoredTextShown(stored, page) + "\"";
}

// With no continuation rule the words depend on the start text as well, so a change of that text
// must redraw the continuation line too.
std::string RuleName(const RecordLines& records) {
  switch (records.continuation) {
    case ContinuationRule::kMarked: return "a line with the text below";
    case ContinuationRule::kNotStart: return "every data line no start";
    case ContinuationRule::kAfterWrapMark: return "the line after a wrap mark";
    default:
      return records.start_text.empty() ? "none: one line a record" : "none: every other line";
  }
}

// An empty text is no number, and a sign or inner space is refused, so std::stoi is only given
// plain digits.
bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Works on a copy of the records' settings, which Keep writes back once the dialog may leave. The
// base class runs the key loop and calls the overrides here; each change redraws the lines it
// affects and the summary.
class RecordDialog final : public SettingLinesDialog<RecordLine> {
 public:
  RecordDialog(Console& console, ConversionSettings& settings)
      : SettingLinesDialog(console),
        settings_(settings),
        page_(settings.options.code_page),
        edited_(settings.records),
        continuation_text_(settings.records.continuation_text),
        wrap_mark_(settings.records.wrap_mark) {}

  // The cells are saved before the frame is drawn, so that the page can be put back. TakeKeys
  // returns only after MayLeave has agreed, so Keep does not store a rule that lacks its text.
  bool Run() {
    const ScreenSnapshot page = console_.SaveCells();
    DrawFrame();
    for (int i = 0; i < Layout::kLineCount; ++i) DrawLine(i, i == Current());
    DrawSummary();
    TakeKeys();
    console_.RestoreCells(page);
    return Keep();
  }

 private:
  int LineCount() const override { return Layout::kLineCount; }
  int FirstLineRow() const override { return Layout::kFirstLineRow; }

  // Decides whether TakeKeys opens the text editor on a line or waits for a single key. The
  // continuation text line changes sides with the rule: without a rule that uses it, it is handled
  // as a line of choices and Switch refuses it.
  bool TakesText(RecordLine line) const override {
    if (line == RecordLine::kContinuationText) {
      return edited_.continuation == ContinuationRule::kMarked ||
             edited_.continuation == ContinuationRule::kAfterWrapMark;
    }
    return line != RecordLine::kContinuation;  // the rule is a line of choices
  }

  bool Marked() const { return edited_.continuation == ContinuationRule::kMarked; }
  bool Wrapped() const { return edited_.continuation == ContinuationRule::kAfterWrapMark; }

  // The line whose text the rule needs and lacks.
  std::optional<RecordLine> Missing() const {
    // Without a start text no line could be told to be "no start". The other rules can do without
    // one.
    if (edited_.continuation == ContinuationRule::kNotStart && edited_.start_text.empty()) {
      return RecordLine::kStartText;
    }
    if ((Marked() && edited_.continuation_text.empty()) ||
        (Wrapped() && edited_.wrap_mark.empty())) {
      return RecordLine::kContinuationText;
    }
    return std::nullopt;
  }

  // Holds the dialog on the line that must be filled. MoveTo redraws only setting lines, so the
  // message stays until TakeKeys clears it after the next key.
  bool MayLeave() override {
    const std::optional<RecordLine> missing = Missing();
    if (!missing) return true;
    Refuse(*missing == RecordLine::kStartText
               ? "Type the record start, or choose another continuation"
           : edited_.continuation == ContinuationRule::kMarked
               ? "Type the continuation text, or choose another continuation"
               : "Type the wrap mark, or choose another continuation");
    MoveTo(IndexOf(*missing));
    return false;
  }

  std::string Label(RecordLine line) const override {
    switch (line) {
      case RecordLine::kStartText: return "Record start";
      case RecordLine::kContinuation: return "Continuation";
      case RecordLine::kContinuationText:
        if (Marked()) return "Continuation text";
        if (Wrapped()) return "Wrap mark";
        return "Its text or mark";
      case RecordLine::kLineLimit: return "Line limit";
    }
    return "";
  }

  // The continuation text line shows whichever of the two texts the rule uses, or a note that the
  // rule uses neither, so it must be redrawn whenever the rule changes.
  std::string Value(RecordLine line) const override {
    switch (line) {
      case RecordLine::kStartText:
        return edited_.start_text.empty() ? "(none: no continuation)" : StoredTextShown(edited_.start_text, page_);
      case RecordLine::kContinuation: return RuleName(edited_);
      case RecordLine::kContinuationText:
        if (Marked()) {
          return edited_.continuation_text.empty() ? "(none yet: type it)"
                                                   : StoredTextShown(edited_.continuation_text, page_);
        }
        if (Wrapped()) {
          return edited_.wrap_mark.empty() ? "(none yet: type it)" : StoredTextShown(edited_.wrap_mark, page_);
        }
        return "(not for this continuation)";
      case RecordLine::kLineLimit: return std::to_string(edited_.line_limit) + " lines a record";
    }
    return "";
  }

  void DrawFrame() {
    const DialogBox box{Layout::kTop,      Layout::kLeft,      Layout::kBottom,
                        Layout::kRight,    Layout::kTitleRow,  Layout::kLegendRow,
                        Layout::kMarkerColumn};
    DrawDialogFrame(console_, box, "Records Over Several Lines",
                    "{Space" + kDot + "Enter}Switch  {Arrow" + kDot + kUpDown +
                        "}Move  {Del}Clear  {Esc}Return");
  }

  // Each summary row is written at full width, blank where the description has no line for it.
  // Going from three lines back to one thus wipes the other two.
  void DrawSummary() {
    const std::vector<std::string> lines = DescribeRecordLines(StoredRecordLines(edited_), page_);
    console_.SetColors(C(kDialogLegendFg), C(kDialogTitleBg));
    for (int i = 0; i < Layout::kSummaryRows; ++i) {
      console_.MoveCursor(Layout::kSummaryRow + i, kTextColumn);
      const size_t n = static_cast<size_t>(i);
      console_.WriteCells(DisplayCellsFitted(n < lines.size() ? lines[n] : "", kTextWidth));
    }
  }

  // Redraws only the current line and the summary. A caller whose change shows on another line
  // draws that line itself.
  void Changed() {
    DrawLine(Current(), true);
    DrawSummary();
  }

  void Refuse(std::string_view message) {
    console_.Beep();
    console_.SetColors(C(kDialogKeyFg), C(kDialogTitleBg));
    console_.MoveCursor(Layout::kMessageRow, kTextColumn);
    console_.WriteCells(DisplayCellsFitted(message, kTextWidth));
    message_shown_ = true;
  }

  // Called by TakeKeys after each key or typed text, before it is acted on, so a new refusal is
  // not wiped by its own key.
  void ClearMessage() override {
    if (!message_shown_) return;
    console_.SetColors(C(kDialogLegendFg), C(kDialogTitleBg));
    console_.MoveCursor(Layout::kMessageRow, kTextColumn);
    console_.WriteText(std::string(kTextWidth, ' '));
    message_shown_ = false;
  }

  // Gives the edited records only the text the new rule uses. For example, with "+" typed for
  // kMarked, a switch to kNotStart empties edited_.continuation_text, while continuation_text_
  // still holds "+" and brings it back when kMarked is chosen again.
  void SetRule(ContinuationRule rule) {
    edited_.continuation = rule;
    // The text and the mark typed are kept while another rule is chosen.
    edited_.continuation_text = rule == ContinuationRule::kMarked ? continuation_text_ : "";
    edited_.wrap_mark = rule == ContinuationRule::kAfterWrapMark ? wrap_mark_ : "";
    // Its label and value both follow the rule. It is drawn as not current because the rule is
    // changed from the continuation line.
    DrawLine(IndexOf(RecordLine::kContinuationText), false);
  }

  void Switch(RecordLine line) override {
    if (line != RecordLine::kContinuation) {
      Refuse("A continuation text or wrap mark is for those rules: choose one above");
      return;
    }
    for (size_t i = 0; i < kRules.size(); ++i) {
      if (kRules[i] == edited_.continuation) {
        // The remainder wraps the last rule to the first: from kAfterWrapMark, (3 + 1) % 4 gives
        // 0, kNone. The break is needed because SetRule changes the value the loop compares with;
        // without it each later entry would match in turn and the rule would end at kNone.
        SetRule(kRules[(i + 1) % kRules.size()]);
        break;
      }
    }
    Changed();
  }

  // Del: the line as it is by default.
  void Clear(RecordLine line) override {
    switch (line) {
      case RecordLine::kStartText: edited_.start_text.clear(); break;
      case RecordLine::kContinuation: SetRule(ContinuationRule::kNone); break;
      case RecordLine::kContinuationText:
        // The kept copy is cleared along with the edited one, or the next SetRule would bring the
        // deleted text back. Under the other rules there is nothing to clear here.
        if (Marked()) {
          continuation_text_.clear();
          edited_.continuation_text.clear();
        }
        if (Wrapped()) {
          wrap_mark_.clear();
          edited_.wrap_mark.clear();
        }
        break;
      case RecordLine::kLineLimit: edited_.line_limit = kDefaultRecordLineLimit; break;
    }
    // Clearing the start text can change the words for the rule. This comes before Changed, which
    // puts the highlight back if the continuation line is the current one.
    DrawLine(IndexOf(RecordLine::kContinuation), false);
    Changed();
  }

  void EditLineText(RecordLine line, std::string& typed, KeyResult& key) override {
    const int row = RowOfLine(Current());
    console_.SetColors(C(kCurrentFg), C(kCurrentBg));
    if (line == RecordLine::kLineLimit) {
      EditLine(console_, row, Layout::kValueColumn, kLimitWidth, typed, key);
      return;
    }
    // The widths differ by the setting the text goes into, and RecodeTexts holds the stored texts
    // to the same ones.
    const size_t width =
        line == RecordLine::kContinuationText && Wrapped() ? kWrapMarkWidth : kRecordTextWidth;
    EditText(console_, page_, row, Layout::kValueColumn, static_cast<int>(width), typed, key);
  }

  // Checks everything before it changes the edited records, so a refused text leaves the line as
  // it was. On false TakeKeys redraws the held value over what was typed; on true it moves to the
  // next line.
  bool TakeText(RecordLine line, const std::string& typed) override {
    if (line == RecordLine::kLineLimit) {
      const std::string_view digits = TrimSpaces(typed);
      // The order matters: digits and length are tested before std::stoi runs, so it cannot throw.
      // "0001" passes both tests but is refused as 1, below the least limit of 2.
      if (!IsDigits(digits) || digits.size() > static_cast<size_t>(kLimitWidth) ||
          std::stoi(std::string(digits)) < 2) {
        Refuse("A line limit is a number of lines, 2 to 9999");
        return false;
      }
      edited_.line_limit = std::stoi(std::string(digits));
      Changed();
      return true;
    }
    // A text the code page cannot store comes back empty and is refused below as blank. So is one
    // of spaces alone, since spaces at the end are dropped; those in front are kept.
    std::string stored = TypedTextToStore(typed, page_);
    while (!stored.empty() && stored.back() == ' ') stored.pop_back();
    if (stored.empty()) {
      Refuse(line == RecordLine::kStartText ? "A record start is not blank (Del: none)"
             : Wrapped()                    ? "A wrap mark is not blank (Del: none)"
                                            : "A continuation text is not blank (Del: none)");
      return false;
    }
    // A wrap mark is a text at a line's end, never a pattern.
    const bool pattern = settings_.options.patterns && (line == RecordLine::kStartText || Marked());
    if (pattern) {
      const PatternRole role =
          line == RecordLine::kStartText ? PatternRole::kRecordStart : PatternRole::kContinuation;
      // The text is checked as typed: EditText yields UTF-8 for each code page but kBytes, where
      // it is the report's own bytes.
      if (const std::optional<std::string> problem =
              CheckTypedPattern(role, typed, page_ != CodePage::kBytes)) {
        Refuse("Not a pattern: " + *problem);
        return false;
      }
    }
    if (line == RecordLine::kStartText) {
      edited_.start_text = std::move(stored);
    } else if (Wrapped()) {
      // The kept copy is set together with the edited one, so that the mark survives a change of
      // rule and back.
      edited_.wrap_mark = wrap_mark_ = std::move(stored);
    } else {
      edited_.continuation_text = continuation_text_ = std::move(stored);
    }
    DrawLine(IndexOf(RecordLine::kContinuation), false);
    Changed();
    return true;
  }

  // Compares before it assigns, since afterwards the two would be equal.
  bool Keep() {
    const bool changed = settings_.records != edited_;
    settings_.records = edited_;
    return changed;
  }

  ConversionSettings& settings_;
  const CodePage page_;
  // What the dialog shows and edits; the settings stay untouched until Keep.
  RecordLines edited_;
  // The continuation text and the wrap mark typed, each kept while another rule is chosen.
  std::string continuation_text_;
  std::string wrap_mark_;
  bool message_shown_ = false;
};

}  // namespace

// The lines read on as one sentence. With start text "INV", a limit of 50 and kNotStart in effect
// they are: A record starts at a line with "INV" / and goes on with every data line that is no
// start / up to 50 lines.
std::vector<std::string> DescribeRecordLines(const RecordLines& records, CodePage page) {
  if (!records.IsOn()) return {"Each data line is a record of its own."};
  std::vector<std::string> lines;
  lines.push_back(records.start_text.empty()
                      ? "A record starts at each data line that is no continuation"
                      : "A record starts at a line with " + Quoted(records.start_text, page));
  // Goes by the effective rule, not the chosen one.
  switch (records.EffectiveContinuation()) {
    case ContinuationRule::kMarked:
      lines.push_back("and goes on with the lines with " + Quoted(records.continuation_text, page));
      break;
    case ContinuationRule::kAfterWrapMark:
      lines.push_back("and goes on after a line that ends with " + Quoted(records.wrap_mark, page));
      break;
    default: lines.push_back("and goes on with every data line that is no start"); break;
  }
  lines.push_back("up to " + std::to_string(records.line_limit) + " lines.");
  return lines;
}

// A false result does not mean the settings are untouched: the damage mark may have been removed
// although the records are the same.
bool EditRecordLines(Console& console, ConversionSettings& settings) {
  RecordDialog dialog(console, settings);
  const bool changed = dialog.Run();
  // The dialog has shown the records' settings as they now stand: a damaged one read from the
  // parameter file is mended by it.
  if (settings.damaged_format && settings.damaged_format->table == kRecordsTable) {
    settings.damaged_format.reset();
  }
  return changed;
}

}  // namespace colsift
