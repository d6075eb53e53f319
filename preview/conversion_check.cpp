#include "preview/conversion_check.h"

#include <utility>

#include <utf8proc.h>

#include "text/ascii_text.h"
#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "text/line_columns.h"
#include "text/word_cut.h"
#include "engine/line_observer.h"
#include "preview/line_inspector.h"
#include "preview/record_place.h"

namespace colsift {
namespace {

// `columns`: the display columns of a decoded line, or null when each byte is one.
bool IsBlankColumn(std::string_view line, int column, const LineColumns* columns = nullptr) {
  const size_t width = columns != nullptr ? columns->Columns() : line.size();
  // Columns count from 1. One before the line or past its end is blank, so a field that touches
  // either end of the line is not taken for a cut word.
  if (column < 1 || static_cast<size_t>(column) > width) return true;
  const size_t at = columns != nullptr ? columns->ByteAt(static_cast<size_t>(column - 1))
                                       : static_cast<size_t>(column - 1);
  // Tabs and other control characters are blank too. Without the unsigned cast, bytes from 0x80 up
  // would be negative where char is signed, and would pass for blanks.
  return at >= line.size() || static_cast<unsigned char>(line[at]) <= ' ';
}

bool HasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

bool HasLetter(std::string_view text) {
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

bool IsUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  auto left = static_cast<utf8proc_ssize_t>(text.size());
  while (left > 0) {
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t used = utf8proc_iterate(bytes, left, &code_point);
    // utf8proc_iterate gives a negative result for an invalid sequence; stopping at 0 as well
    // keeps the loop from standing still. An empty text counts as valid.
    if (used <= 0) return false;
    bytes += used;
    left -= used;
  }
  return true;
}

// The bytes of `field` the conversion takes from the line, by columns or by words.
std::string_view FieldCut(const ConversionSettings& settings, std::string_view seen,
                          const TableRow& field, const LineColumns* columns) {
  if (settings.options.words) return CutWords(seen, field.start, field.length);
  // Start must be at least 1 here, or the cast would turn a negative offset into a huge one;
  // SuspectFindings skips such rows before calling.
  const size_t offset = static_cast<size_t>(field.start - 1);
  if (columns != nullptr) {
    const ByteSpan span = columns->Cut(offset, static_cast<size_t>(field.length));
    return seen.substr(span.offset, span.length);
  }
  // substr throws when the offset is past the end, hence the test. Start 10 and Length 5 on a line
  // of 12 bytes give offset 9 and the last 3 bytes.
  return offset >= seen.size() ? std::string_view{}
                               : seen.substr(offset, static_cast<size_t>(field.length));
}

// A row as the check names it: "field 3 (N)", "group row 2 (C)", "(D)" for a date.
std::string RowName(int table, int row, const TableRow& r) {
  const char* letter = r.IsDate()                   ? " (D)"
                       : r.type == kTypeCharacter ? " (C)"
                       : r.type == kTypeNumeric   ? " (N)"
                                                  : "";
  return (table == kFieldTable ? "field " : "group row ") + std::to_string(row) + letter;
}

// Where a hint sends the user to change the row's format.
std::string InFormat(int table, const std::string& setting) {
  return setting + (table == kFieldTable ? " in this field's format (F5)"
                                         : " in this group row's format (F5)");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A number written with a decimal comma: a group of three digits after a "." and then a ","
// (1.234,56), or a "," with one or two digits after it that end the number (90,00, 12,5). A
// lone "1,234" or "1.234" could be either and is none; "1,234.56" is a decimal point.
bool HoldsDecimalComma(std::string_view value) {
  for (size_t i = 0; i + 4 < value.size(); ++i) {
    if (value[i] == '.' && IsDigit(value[i + 1]) && IsDigit(value[i + 2]) &&
        IsDigit(value[i + 3]) && value[i + 4] == ',' && (i == 0 || IsDigit(value[i - 1]))) {
      return true;
    }
  }
  // The number's end: past it only signs, letters and blanks.
  size_t end = value.size();
  while (end > 0 && !IsDigit(value[end - 1])) {
    const char c = value[end - 1];
    if (c == '.' || c == ',') return false;
    --end;
  }
  size_t digits = 0;
  while (digits < end && IsDigit(value[end - 1 - digits])) ++digits;
  if (digits < 1 || digits > 2 || digits + 2 > end) return false;
  const size_t comma = end - 1 - digits;
  return value[comma] == ',' && IsDigit(value[comma - 1]);
}

// True when `letters` (any case) is one of the bank's sign letters D, DR, C, CR.
bool IsBankLetters(std::string_view letters) {
  std::string upper(letters);
  for (char& c : upper) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
  return upper == "D" || upper == "DR" || upper == "C" || upper == "CR";
}

// The sign marks of an "N" value that holds a digit, by who reads them.
enum class SignMarks {
  kNone,
  kAccounting,     // a trailing "-" or CR: the signs option, ledger or bank letters
  kParentheses,    // (12.50): the signs option or ledger letters
  kTrailingDebit,  // a trailing DR: ledger letters (positive) or bank letters (negative)
  kBankLetters,    // D, DR, C or CR before the amount, or D or C after it: bank letters
};

SignMarks SignMarksOf(std::string_view value) {
  if (AccountingAmount(value)) {
    return value.front() == '(' ? SignMarks::kParentheses : SignMarks::kAccounting;
  }
  size_t lead = 0;
  while (lead < value.size() && IsLetter(value[lead])) ++lead;
  size_t trail = value.size();
  while (trail > lead && IsLetter(value[trail - 1])) --trail;
  // Letters at one end only, the rest an amount with no letter in it.
  if ((lead == 0) == (trail == value.size())) return SignMarks::kNone;
  const std::string_view amount = TrimSpaces(value.substr(lead, trail - lead));
  if (!HasDigit(amount) || HasLetter(amount)) return SignMarks::kNone;
  const std::string_view letters =
      lead != 0 ? value.substr(0, lead) : value.substr(trail);
  if (!IsBankLetters(letters)) return SignMarks::kNone;
  if (lead == 0 && letters.size() == 2 && UpperByte(static_cast<unsigned char>(letters[0])) == 'D') {
    return SignMarks::kTrailingDebit;
  }
  // A trailing CR is an accounting sign, found above.
  return SignMarks::kBankLetters;
}

// Whether the row writes the sign that `marks` give: its own sign letters, else the option.
bool SignIsRead(SignMarks marks, SignLetters letters, bool signs_option) {
  switch (marks) {
    case SignMarks::kNone:
      return true;
    case SignMarks::kAccounting:
      return letters != SignLetters::kAsOption || signs_option;
    case SignMarks::kParentheses:
      return letters == SignLetters::kLedger ||
             (letters == SignLetters::kAsOption && signs_option);
    case SignMarks::kTrailingDebit:
      return letters != SignLetters::kAsOption || signs_option;
    case SignMarks::kBankLetters:
      return letters == SignLetters::kBank;
  }
  return true;
}

// The offset of the first byte that is part of a character of several bytes in UTF-8 or
// UTF-16 (one not ASCII, or a zero), or npos.
size_t FirstWideByte(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80 || byte == 0) return i;
  }
  return std::string_view::npos;
}

// At most `bytes` bytes of `value`, never the first part of a UTF-8 character.
std::string_view Prefix(std::string_view value, size_t bytes) {
  // Past this test value[bytes] exists, and the loop steps back while it is a continuation byte
  // (10xxxxxx). If byte 20 is the second of a two-byte character, a limit of 20 gives 19 bytes.
  if (value.size() <= bytes) return value;
  while (bytes > 0 && (static_cast<uint8_t>(value[bytes]) & 0xC0) == 0x80) --bytes;
  return value.substr(0, bytes);
}

// The values one line gives, looked at row by row.
class LineCheck {
 public:
  LineCheck(const ConversionSettings& settings, const ConversionPlan& plan, std::string_view seen)
      : settings_(settings), options_(settings.options), plan_(plan), seen_(seen) {
    // A decoded line that is not all ASCII is cut by display columns, as the engine cuts it.
    if (options_.code_page != CodePage::kBytes && !IsAscii(seen)) {
      measured_.Measure(seen);
      columns_ = &measured_;
    }
    // Read as bytes, a line of UTF-8 (or of UTF-16, its bytes half zeros) is cut by bytes,
    // not by its characters: after the first of several bytes the columns move.
    if (options_.code_page == CodePage::kBytes) {
      const size_t first = FirstWideByte(seen);
      if (first != std::string_view::npos &&
          (seen.find('\0') != std::string_view::npos || IsUtf8(seen))) {
        first_wide_ = first;
        code_page_hint_ = "--encoding=utf-8";
      }
    }
  }

  // Looks at the value of row `row` of `table`; a row without a Start and a Length gives none.
  void Row(int table, int row) {
    const TableRow& r = settings_.tables.at(static_cast<size_t>(table)).Row(row);
    if (r.start < 1 || r.length < 1) return;
    const RowFormat& format = r.format;
    const std::string name = RowName(table, row, r);
    std::string_view value;
    FormatFault fault = FormatFault::kNone;
    if (format.IsPlain()) {
      value = TrimSpaces(FieldCut(settings_, seen_, r, columns_));
    } else {
      plan_.row_values->ValueInto(table, row, seen_, formatted_);
      value = formatted_.cut;
      fault = formatted_.fault;
    }
    if (table == kFieldTable) blank_.at(static_cast<size_t>(row - 1)) = value.empty();
    switch (fault) {
      case FormatFault::kNone:
        break;
      case FormatFault::kNoMatch:
        doubtful_.push_back({name + " finds no match of its pattern", InFormat(table, "another pattern")});
        return;
      case FormatFault::kNoPiece:
        doubtful_.push_back(
            {name + " is missing: the line has no piece " + std::to_string(r.start), ""});
        return;
      case FormatFault::kInvalidDate:
        doubtful_.push_back({name + " is not a valid date: " + std::string(Prefix(value, 20)),
                             InFormat(table, "another date order")});
        return;
    }
    if (r.IsDate()) {
      // Written as a date or as nothing: neither quotes nor bytes reach the output.
    } else if (r.type == kTypeCharacter) {
      if (value.find('"') != std::string_view::npos && !options_.quote_doubling) {
        breaking_.push_back({name + " holds a double quote", "--rfc4180"});
      }
    } else if (r.type != kTypeNumeric && value.find(',') != std::string_view::npos) {
      breaking_.push_back({name + " holds a comma that splits the row", "type C"});
    }
    if (r.type != kTypeNumeric) {
      if (!r.IsDate() && !IsUtf8(value)) {
        // A line of UTF-8 read as bytes gives a value that is not when a cut parts a character.
        breaking_.push_back({name + " holds bytes that are not UTF-8", code_page_hint_});
      }
    } else {
      Number(table, name, format, value);
    }
    const bool by_words = format.cut == CutMethod::kWords ||
                          (options_.words && format.cut == CutMethod::kColumns);
    if (by_words && value.find('\t') != std::string_view::npos) {
      doubtful_.push_back({name + " holds a tab between its words",
                           "a shorter Length: to words a tab is a blank and moves no column"});
    }
    if (format.cut != CutMethod::kColumns || options_.words) return;
    cut_by_columns_ = true;
    if (format.cut_short_on_purpose) return;
    CutShort(name, r);
  }

  // What was found, what breaks an import first; then what the line as a whole shifts.
  std::vector<SuspectFinding> Findings() {
    if (cut_by_columns_ && !options_.expand_tabs && seen_.find('\t') != std::string_view::npos) {
      doubtful_.push_back({"a tab moves the columns after it", "--expand-tabs"});
    }
    if (!options_.strip_form_feeds && !seen_.empty() && seen_.front() == '\f') {
      doubtful_.push_back({"a form feed moves the line's columns", "--strip-formfeed"});
    }
    breaking_.insert(breaking_.end(), doubtful_.begin(), doubtful_.end());
    return std::move(breaking_);
  }

  // For each field row (row - 1): its value on the line is blank.
  const std::array<bool, kFieldRows>& Blank() const { return blank_; }

 private:
  void Number(int table, const std::string& name, const RowFormat& format,
              std::string_view value) {
    if (value.empty()) {
      if (!options_.empty_numbers) doubtful_.push_back({name + " is blank, written as 0", "--empty-numbers"});
      return;
    }
    if (!HasDigit(value)) {
      if (!options_.empty_numbers) doubtful_.push_back({name + " holds no digit", "--empty-numbers"});
      return;
    }
    // The conversion would drop the comma and write the digits after it as whole units.
    if (format.decimal == DecimalMark::kPoint && HoldsDecimalComma(value)) {
      doubtful_.push_back({name + " holds a decimal comma: " + std::string(Prefix(value, 20)),
                           InFormat(table, "a decimal comma")});
    }
    const SignMarks marks = SignMarksOf(value);
    if (!SignIsRead(marks, format.signs, options_.signs)) {
      const bool option_reads = format.signs == SignLetters::kAsOption &&
                                (marks == SignMarks::kAccounting || marks == SignMarks::kParentheses);
      doubtful_.push_back({name + " loses the sign of " + std::string(Prefix(value, 20)),
                           option_reads ? "--signs" : InFormat(table, "sign letters")});
    } else if (marks == SignMarks::kNone && HasLetter(value)) {
      doubtful_.push_back({name + " holds letters", ""});
    }
  }

  // A word that runs across either edge of the row's columns is cut.
  void CutShort(const std::string& name, const TableRow& r) {
    const int first = r.start;
    const int last = r.start + r.length - 1;
    const auto hint = [this](int column, const char* otherwise) {
      // Columns of bytes after a character of several: the values move, not the words.
      if (!code_page_hint_.empty() && first_wide_ < static_cast<size_t>(column)) {
        return code_page_hint_;
      }
      return std::string(otherwise);
    };
    if (!IsBlankColumn(seen_, first - 1, columns_) && !IsBlankColumn(seen_, first, columns_)) {
      doubtful_.push_back({name + " may be cut short: column " + std::to_string(first - 1) +
                               " is not blank",
                           hint(first, "--words or an earlier Start")});
      return;
    }
    if (!r.format.ends_at.empty() &&
        FieldCut(settings_, seen_, r, columns_).find(r.format.ends_at) != std::string_view::npos) {
      return;  // the value ends at its character, before the column after it
    }
    if (!IsBlankColumn(seen_, last + 1, columns_) && !IsBlankColumn(seen_, last, columns_)) {
      doubtful_.push_back({name + " may be cut short: column " + std::to_string(last + 1) +
                               " is not blank",
                           hint(last + 1, "--words or a longer Length")});
    }
  }

  const ConversionSettings& settings_;
  const ConversionOptions& options_;
  const ConversionPlan& plan_;
  const std::string_view seen_;
  LineColumns measured_;
  const LineColumns* columns_ = nullptr;
  size_t first_wide_ = std::string_view::npos;
  std::string code_page_hint_;  // the --encoding that reads the line's characters, if any
  RowValue formatted_;
  bool cut_by_columns_ = false;  // some row's value is cut by columns
  std::array<bool, kFieldRows> blank_{};
  std::vector<SuspectFinding> breaking_;
  std::vector<SuspectFinding> doubtful_;
};

}  // namespace

// Sums up the engine's decisions as they come.
class CheckObserver : public LineObserver {
 public:
  CheckObserver(const ConversionSettings& settings, SharedPlan plan)
      : settings_(settings), plan_(plan), inspector_(std::move(plan)) {
    summary_.records_on = settings.records.IsOn();
  }

  void Observe(const LineDecision& line) override {
    ++summary_.lines_read;
    // A record's decisions come together once it is written: the first line of another
    // record, or of none, ends the one being looked at.
    if (record_.open && line.record != record_.number) FinishRecord();
    if (line.uncut_row != 0) {
      summary_.stopped_at_line = line.number;
      summary_.stopped_group_row = line.uncut_row;
    }
    const LineClass what = inspector_.ClassOf(line.seen, line.facts);
    if (line.replaced) ++summary_.replaced;
    switch (line.kind) {
      case LineKind::kBlank:
        ++summary_.blank;
        KeepRecordLine(line);
        break;
      case LineKind::kExcluded: {
        ++summary_.excluded;
        // A very long line may hold a lower-numbered phrase past the start that `seen` is.
        const int far = line.long_line_phrase;
        const int phrase = far >= 1 && (what.phrase == 0 || far < what.phrase) ? far : what.phrase;
        if (phrase >= 1) ++summary_.by_phrase.at(static_cast<size_t>(phrase - 1));
        KeepRecordLine(line);
        break;
      }
      case LineKind::kTrigger:
        ++summary_.triggers;
        for (int row = 1; row <= kGroupRows; ++row) {
          if (what.Triggers(row)) ++summary_.by_group_row.at(static_cast<size_t>(row - 1));
        }
        // Filled values never reach into the next group.
        above_.fill(false);
        // The group values it sets are checked; with group lines as data it is written too,
        // and its fields checked as a data line's.
        if (line.uncut_row == 0) Looked(line, what.group_rows);
        break;
      case LineKind::kData:
        if (summary_.records_on) {
          RecordData(line);
          break;
        }
        if (!line.wrote) {
          ++summary_.skipped;
          break;
        }
        Looked(line, 0);
        break;
    }
  }

  CheckSummary& Summary() {
    if (record_.open) FinishRecord();
    summary_.field_findings = FieldFindings();
    return summary_;
  }

 private:
  // The record being looked at: its lines come one decision after another, its start first.
  struct OpenRecord {
    bool open = false;
    uint64_t number = 0;
    uint64_t start_line = 0;
    int lines = 0;  // its data lines
    bool wrote = false;
    std::vector<SuspectFinding> findings;
    std::vector<RecordLineText> texts;
    uint64_t texts_not_kept = 0;
    std::array<bool, kFieldRows> has_value{};  // by field row - 1: a value on some line
  };

  // A data line when records span lines: dropped by the record rules, the start of a record
  // or one of its lines.
  void RecordData(const LineDecision& line) {
    switch (line.record_finding) {
      case RecordFinding::kNone:
        break;
      case RecordFinding::kNeitherLine:
        ++summary_.neither_lines;
        DroppedLine(line, "is neither a record start nor a continuation: dropped",
                    "a continuation text that takes it (F7)");
        return;
      case RecordFinding::kBeforeStart:
        ++summary_.before_start;
        DroppedLine(line, "continues no record (none started before it): dropped",
                    "a record start text that takes it (F7)");
        return;
      case RecordFinding::kBeyondLimit:
        ++summary_.beyond_limit;  // named with the record it would have gone on
        return;
    }
    if (line.StartsRecord()) {
      StartRecord(line);
    } else if (!record_.open || line.record == 0) {
      ++summary_.skipped;
      return;
    }
    KeepRecordLine(line);
    if (!record_.wrote) return;
    // The fields that take their value from this line of the record.
    LineCheck check(settings_, *plan_, line.seen);
    std::vector<int> rows;
    for (int row = 1; row <= kFieldRowsRead; ++row) {
      if (TakesRecordLine(settings_.FieldTable().Row(row).format, line.record_line, record_.lines)) {
        check.Row(kFieldTable, row);
        rows.push_back(row);
      }
    }
    for (const int row : rows) {
      if (!check.Blank().at(static_cast<size_t>(row - 1))) {
        record_.has_value.at(static_cast<size_t>(row - 1)) = true;
      }
    }
    std::vector<SuspectFinding> findings = check.Findings();
    if (line.replaced) {
      findings.insert(findings.begin(), {"line " + std::to_string(line.number) +
                                             " has bytes not valid in " +
                                             std::string(CodePageTitle(settings_.options.code_page)) +
                                             ", written as U+FFFD",
                                         "another --encoding"});
    }
    record_.findings.insert(record_.findings.end(), findings.begin(), findings.end());
  }

  void StartRecord(const LineDecision& line) {
    record_ = OpenRecord{};
    record_.open = true;
    record_.number = line.record;
    record_.start_line = line.number;
    record_.lines = line.record_lines;
    record_.wrote = line.wrote;
    if (!line.wrote) {
      ++summary_.skipped;
      return;
    }
    ++summary_.written;
    summary_.record_lines += static_cast<uint64_t>(line.record_lines);
    if (line.record_cut) {
      ++summary_.records_cut;
      record_.findings.push_back(
          {"the record reached its limit of " + std::to_string(settings_.records.line_limit) +
               " lines: the lines after it up to the next start are dropped",
           "a record start text, or a higher line limit (F7)"});
    }
    for (size_t k = 0; k < plan_->fields.size() && k < 32; ++k) {
      if ((line.missing_lines & (1u << k)) == 0) continue;
      const int row = plan_->fields[k].row;
      const TableRow& r = settings_.FieldTable().Row(row);
      record_.findings.push_back(
          {RowName(kFieldTable, row, r) + " takes line " +
               std::to_string(r.format.record_line) + " of a record of " +
               std::to_string(line.record_lines) + (line.record_lines == 1 ? " line" : " lines") +
               ": written empty",
           InFormat(kFieldTable, "another record line")});
    }
  }

  // The line as one of the record's, for the listing of a suspect record.
  void KeepRecordLine(const LineDecision& line) {
    if (!record_.open || line.record != record_.number) return;
    if (summary_.suspects.size() >= CheckSummary::kMostSuspects ||
        record_.texts.size() >= SuspectLine::kMostLinesListed) {
      ++record_.texts_not_kept;
      return;
    }
    record_.texts.push_back(
        {line.number, std::string(Prefix(line.seen, RecordLineText::kShownBytes))});
  }

  void FinishRecord() {
    OpenRecord record = std::move(record_);
    record_ = OpenRecord{};
    if (!record.wrote) return;
    std::array<bool, kFieldRows> blank{};
    for (size_t k = 0; k < blank.size(); ++k) blank[k] = !record.has_value[k];
    CountFills(blank);
    if (record.findings.empty()) return;
    ++summary_.suspect_count;
    if (summary_.suspects.size() >= CheckSummary::kMostSuspects) return;
    summary_.suspects.push_back({record.start_line, std::move(record.findings), record.number,
                                 std::move(record.texts), record.texts_not_kept});
  }

  // A line the record rules drop: a suspect of its own.
  void DroppedLine(const LineDecision& line, const std::string& what, const std::string& hint) {
    ++summary_.suspect_count;
    if (summary_.suspects.size() >= CheckSummary::kMostSuspects) return;
    SuspectLine suspect;
    suspect.line = line.number;
    suspect.findings.push_back({"the line " + what, hint});
    summary_.suspects.push_back(std::move(suspect));
  }

  // The values of a line the conversion wrote or took group values from: counted, and
  // looked at.
  void Looked(const LineDecision& line, uint16_t group_rows) {
    if (line.wrote) ++summary_.written;
    LineCheck check(settings_, *plan_, line.seen);
    for (int row = 1; row <= kGroupRows; ++row) {
      if ((group_rows & (1u << (row - 1))) != 0) check.Row(kGroupIdTable, row);
    }
    if (line.wrote) {
      for (int row = 1; row <= kFieldRowsRead; ++row) check.Row(kFieldTable, row);
      CountFills(check.Blank());
    }
    std::vector<SuspectFinding> findings = check.Findings();
    if (line.replaced && line.wrote) {
      // Written, but not as the report meant it: first among the doubts.
      findings.insert(findings.begin(),
                      {"bytes not valid in " +
                           std::string(CodePageTitle(settings_.options.code_page)) +
                           " are written as U+FFFD",
                       "another --encoding"});
    }
    if (findings.empty()) return;
    if (summary_.suspects.size() < CheckSummary::kMostSuspects) {
      summary_.suspects.push_back({line.number, std::move(findings)});
    }
    ++summary_.suspect_count;
  }

  // Whether a blank value of field `row` takes the value above it by the fill-down option:
  // the row's own fill rule is a choice made for it, and no doubt of the check's.
  bool FilledByOption(int row) const {
    const TableRow& r = settings_.FieldTable().Row(row);
    return settings_.options.fill_down && r.format.fill == FillRule::kAsOption &&
           r.start >= 1 && r.length >= 1;
  }

  void CountFills(const std::array<bool, kFieldRows>& blank) {
    for (int row = 1; row <= kFieldRows; ++row) {
      if (!FilledByOption(row)) continue;
      const auto k = static_cast<size_t>(row - 1);
      if (!blank[k]) {
        above_[k] = true;
      } else {
        ++blank_[k];
        if (above_[k]) ++filled_[k];
      }
    }
  }

  // A field that fill-down fills on lines where it is mostly blank: a column that is truly
  // empty there takes the values of other lines.
  std::vector<SuspectFinding> FieldFindings() const {
    std::vector<SuspectFinding> findings;
    for (int row = 1; row <= kFieldRows; ++row) {
      const auto k = static_cast<size_t>(row - 1);
      if (!FilledByOption(row) || filled_[k] == 0 || 2 * blank_[k] <= summary_.written) continue;
      findings.push_back({RowName(kFieldTable, row, settings_.FieldTable().Row(row)) +
                              " is blank on " + std::to_string(blank_[k]) + " of " +
                              std::to_string(summary_.written) +
                              " written lines and filled down",
                          "fill-down never for this field"});
    }
    return findings;
  }

  const ConversionSettings& settings_;
  const SharedPlan plan_;
  LineInspector inspector_;
  CheckSummary summary_;
  OpenRecord record_;
  // By field row - 1, over the written lines: a value since the last group id line, the
  // lines where the field is blank, and those of them fill-down fills.
  std::array<bool, kFieldRows> above_{};
  std::array<uint64_t, kFieldRows> blank_{};
  std::array<uint64_t, kFieldRows> filled_{};
};

CheckCounter::CheckCounter(const ConversionSettings& settings)
    : CheckCounter(settings, MakeSharedPlan(settings)) {}

CheckCounter::CheckCounter(const ConversionSettings& settings, SharedPlan plan)
    : observer_(std::make_unique<CheckObserver>(settings, std::move(plan))) {}

CheckCounter::~CheckCounter() = default;

void CheckCounter::Observe(const LineDecision& line) { observer_->Observe(line); }

const CheckSummary& CheckCounter::Summary() const { return observer_->Summary(); }

std::vector<SuspectFinding> SuspectFindings(const ConversionSettings& settings,
                                            std::string_view seen) {
  return SuspectFindings(settings, *MakeSharedPlan(settings), seen, true, 0);
}

std::vector<SuspectFinding> SuspectFindings(const ConversionSettings& settings,
                                            const ConversionPlan& plan, std::string_view seen,
                                            bool fields, uint16_t group_rows) {
  LineCheck check(settings, plan, seen);
  for (int row = 1; row <= kGroupRows; ++row) {
    if ((group_rows & (1u << (row - 1))) != 0) check.Row(kGroupIdTable, row);
  }
  if (fields) {
    for (int row = 1; row <= kFieldRowsRead; ++row) check.Row(kFieldTable, row);
  }
  return check.Findings();
}

CheckSummary CheckReport(const ConversionSettings& settings, ByteSource& report) {
  return CheckReport(settings, MakeSharedPlan(settings), report);
}

CheckSummary CheckReport(const ConversionSettings& settings, const SharedPlan& plan,
                         ByteSource& report) {
  // The observer and the engine share the one plan.
  CheckObserver observer(settings, plan);
  ObserveConversion(plan, report, observer);
  return std::move(observer.Summary());
}

}  // namespace colsift
