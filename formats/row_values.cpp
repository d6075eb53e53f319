#include "formats/row_values.h"

#include <re2/re2.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "formats/date_value.h"
#include "formats/number_value.h"
#include "formats/value_writing.h"
#include "patterns/pattern_syntax.h"
#include "text/ascii_text.h"
#include "text/text_case.h"
#include "text/text_decoder.h"
#include "text/text_trim.h"
#include "text/word_cut.h"

namespace colsift {
namespace {

// The most memory one compiled pattern of a cut and the states it caches may take. A
// pattern within the syntax's size bound needs far less; the bound keeps a pathological one
// from growing without end.
constexpr int64_t kMostPatternMemory = int64_t{8} << 20;

// Start 1 with this Length takes a pattern's capture whole.
constexpr int kWholeCapture = 999;

// One row, compiled: its format, or that of a plain row when its own can't be used.
struct CompiledRow {
  CutMethod cut = CutMethod::kColumns;
  std::string delimiter;  // kDelimited
  std::shared_ptr<const RE2> pattern;  // kPattern
  std::string ends_at;
  int start = 0;
  int length = 0;
  int16_t type = kTypeNone;
  DateOrder date = DateOrder::kNone;  // type D when set
  int pivot_year = kDefaultPivotYear;
  bool number_format = false;  // type N written by `number`
  NumberFormat number;
  bool upper = false;  // a group value upper-cased
};

// The pattern of a cut compiled, or what is wrong with it. `text` is as the conversion
// holds it: UTF-8 when `utf8`, else bytes.
struct PatternCompile {
  std::shared_ptr<const RE2> compiled;
  std::string problem;
};

PatternCompile CompileCutPattern(std::string_view text, bool utf8) {
  if (text.empty()) return {nullptr, "no pattern"};
  const ParsedPattern read = ParsePattern(text, utf8);
  if (!read.error.empty()) return {nullptr, read.error};
  RE2::Options options;
  options.set_encoding(utf8 ? RE2::Options::EncodingUTF8 : RE2::Options::EncodingLatin1);
  options.set_case_sensitive(false);
  options.set_dot_nl(true);
  options.set_log_errors(false);
  options.set_max_mem(kMostPatternMemory);
  auto compiled = std::make_shared<const RE2>(read.expression, options);
  if (!compiled->ok()) {
    if (compiled->error_code() == RE2::ErrorPatternTooLarge)
      return {nullptr, "compiles too large to match"};
    return {nullptr, compiled->error()};
  }
  const int groups = compiled->NumberOfCapturingGroups();
  if (groups != 1) {
    return {nullptr, groups == 0 ? "no capture group ( ): a cut takes the text of one"
                                 : std::to_string(groups) +
                                       " capture groups ( ): a cut takes the text of one"};
  }
  return {std::move(compiled), {}};
}

// True when `text` is one character: one byte, or in UTF-8 one whole sequence.
bool IsOneCharacter(std::string_view text, bool utf8) {
  if (text.size() == 1) return true;
  if (!utf8 || text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length != text.size()) return false;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

// What is wrong with a row's format, its texts as the conversion holds them; the compiled
// pattern of a pattern cut into `pattern`.
std::optional<FormatError> RowProblem(const RowFormat& format, bool utf8, int table, int row,
                                      std::shared_ptr<const RE2>* pattern) {
  if (format.cut == CutMethod::kPattern) {
    PatternCompile compile = CompileCutPattern(format.cut_text, utf8);
    if (!compile.problem.empty()) return FormatError{table, row, "pattern", compile.problem};
    if (pattern != nullptr) *pattern = std::move(compile.compiled);
  }
  if (format.cut == CutMethod::kDelimited &&
      (!IsOneCharacter(format.cut_text, utf8) || format.cut_text == " ")) {
    return FormatError{table, row, "delimiter", "one character but a blank"};
  }
  if (!format.ends_at.empty() && !IsOneCharacter(format.ends_at, utf8))
    return FormatError{table, row, "ends at", "one character"};
  return std::nullopt;
}

SignRule SignRuleOf(SignLetters letters, const ConversionOptions& options) {
  switch (letters) {
    case SignLetters::kBank:
      return SignRule::kBank;
    case SignLetters::kLedger:
      return SignRule::kLedger;
    default:
      return options.signs ? SignRule::kLedger : SignRule::kNone;
  }
}

CompiledRow CompileRow(const TableRow& row, int table, int number,
                       const ConversionOptions& options, bool utf8) {
  CompiledRow out;
  out.start = row.start;
  out.length = row.length;
  out.type = row.type;
  out.upper = table == kGroupIdTable;
  RowFormat format = row.format;
  std::shared_ptr<const RE2> pattern;
  if (RowProblem(format, utf8, table, number, &pattern)) format = RowFormat{};
  out.cut = format.cut;
  if (format.cut == CutMethod::kDelimited) out.delimiter = format.cut_text;
  out.pattern = std::move(pattern);
  out.ends_at = format.ends_at;
  if (row.type == kTypeCharacter) out.date = format.date;
  out.pivot_year = format.pivot_year;
  out.number_format = row.type == kTypeNumeric &&
                      (format.decimal != DecimalMark::kPoint || format.implied_decimals != 0 ||
                       format.signs != SignLetters::kAsOption);
  out.number = {format.decimal, format.implied_decimals, SignRuleOf(format.signs, options),
                options.empty_numbers};
  if (table == kGroupIdTable && format.group_case == GroupCase::kAsPrinted) out.upper = false;
  return out;
}

// Where a view into `line` begins in it.
size_t OffsetIn(std::string_view line, std::string_view part) {
  return part.data() == nullptr ? 0 : static_cast<size_t>(part.data() - line.data());
}

// The `length` columns from the 1-based column `start` of `text`: bytes, or under a code page
// display columns (measured into `scratch` unless `columns` already holds them).
std::string_view CutColumns(std::string_view text, int start, int length, bool utf8,
                            const LineColumns* columns, LineColumns& scratch) {
  if (start < 1 || length < 1) return {};
  const auto offset = static_cast<size_t>(start - 1);
  const auto count = static_cast<size_t>(length);
  if (!utf8 || IsAscii(text)) {
    if (offset >= text.size()) return {};
    return text.substr(offset, count);
  }
  if (columns == nullptr) {
    scratch.Measure(text);
    columns = &scratch;
  }
  const ByteSpan span = columns->Cut(offset, count);
  return text.substr(span.offset, span.length);
}

// Where the piece of `line` that starts at `from` ends: at the next `delimiter` outside
// double quotes, or at the line's end. A piece in quotes starts with one (after blanks).
size_t PieceEnd(std::string_view line, size_t from, std::string_view delimiter) {
  size_t at = from;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at < line.size() && line[at] == '"') {
    for (++at;;) {
      const size_t quote = line.find('"', at);
      if (quote == std::string_view::npos) return line.size();  // unclosed: the rest
      if (quote + 1 < line.size() && line[quote + 1] == '"') {
        at = quote + 2;
        continue;
      }
      at = quote + 1;
      break;
    }
  }
  const size_t end = line.find(delimiter, at);
  return end == std::string_view::npos ? line.size() : end;
}

// Appends the text of the piece `piece` of a line: without the quotes around it, a doubled
// quote inside them once.
void AppendPiece(std::string_view piece, std::string& out) {
  size_t at = 0;
  while (at < piece.size() && piece[at] == ' ') ++at;
  if (at == piece.size() || piece[at] != '"') {
    out.append(piece);
    return;
  }
  for (++at; at < piece.size();) {
    const size_t quote = piece.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(piece.substr(at));
      return;
    }
    out.append(piece.substr(at, quote - at));
    if (quote + 1 < piece.size() && piece[quote + 1] == '"') {
      out += '"';
      at = quote + 2;
      continue;
    }
    out.append(piece.substr(quote + 1));  // what stands after the closing quote
    return;
  }
}

}  // namespace

struct RowValues::Compiled {
  ConversionOptions options;
  bool utf8 = false;
  std::array<std::vector<CompiledRow>, 2> rows;
};

RowValues::RowValues(const ConversionSettings& settings) {
  auto compiled = std::make_unique<Compiled>();
  compiled->options = settings.options;
  compiled->utf8 = settings.options.code_page != CodePage::kBytes;
  for (const int table : {kGroupIdTable, kFieldTable}) {
    for (int row = 1; row <= kTableSlots; ++row) {
      compiled->rows[static_cast<size_t>(table)].push_back(
          CompileRow(settings.tables[static_cast<size_t>(table)].Row(row), table, row,
                     settings.options, compiled->utf8));
    }
  }
  compiled_ = std::move(compiled);
}

RowValues::~RowValues() = default;

RowValue RowValues::Value(int table, int row, std::string_view seen) const {
  RowValue value;
  ValueInto(table, row, seen, nullptr, value);
  return value;
}

void RowValues::ValueInto(int table, int row, std::string_view seen, RowValue& value) const {
  ValueInto(table, row, seen, nullptr, value);
}

void RowValues::ValueInto(int table, int row, std::string_view seen, const LineColumns* columns,
                          RowValue& value) const {
  const Compiled& compiled = *compiled_;
  const CompiledRow& r =
      compiled.rows.at(static_cast<size_t>(table)).at(static_cast<size_t>(row - 1));
  const bool utf8 = compiled.utf8;
  value.cut.clear();
  value.written.clear();
  value.offset = value.length = 0;
  value.fault = FormatFault::kNone;

  // The value as cut, a view of `seen`; a delimited one is put together in value.cut.
  std::string_view cut;
  bool assembled = false;
  switch (r.cut) {
    case CutMethod::kColumns:
      cut = compiled.options.words ? CutWords(seen, r.start, r.length)
                                   : CutColumns(seen, r.start, r.length, utf8, columns,
                                                value.scratch_columns);
      break;
    case CutMethod::kWords:
      cut = CutWords(seen, r.start, r.length);
      break;
    case CutMethod::kPattern: {
      re2::StringPiece groups[2];
      if (!r.pattern->Match(re2::StringPiece(seen.data(), seen.size()), 0, seen.size(),
                            RE2::UNANCHORED, groups, 2)) {
        value.fault = FormatFault::kNoMatch;
        break;
      }
      cut = std::string_view(groups[1].data() == nullptr ? seen.data() : groups[1].data(),
                             groups[1].size());
      if (r.start != 1 || r.length < kWholeCapture)
        cut = CutColumns(cut, r.start, r.length, utf8, nullptr, value.scratch_columns);
      break;
    }
    case CutMethod::kDelimited: {
      assembled = true;
      if (r.start < 1 || r.length < 1) break;
      const std::string_view delimiter = r.delimiter;
      size_t at = 0;
      for (int piece = 1; piece < r.start; ++piece) {
        const size_t end = PieceEnd(seen, at, delimiter);
        if (end == seen.size()) {
          value.fault = FormatFault::kNoPiece;
          break;
        }
        at = end + delimiter.size();
      }
      if (value.fault != FormatFault::kNone) break;
      const size_t first = at;
      size_t last_end = at;
      bool quoted = false;
      for (int piece = 0; piece < r.length; ++piece) {
        const size_t end = PieceEnd(seen, at, delimiter);
        const std::string_view text = seen.substr(at, end - at);
        if (piece > 0) value.cut.append(delimiter);
        quoted = quoted || TrimSpaces(text).starts_with('"');
        AppendPiece(text, value.cut);
        last_end = end;
        if (end == seen.size()) break;
        at = end + delimiter.size();
      }
      // Where the pieces lie in the line, quotes and all.
      const std::string_view span = TrimSpaces(seen.substr(first, last_end - first));
      value.offset = OffsetIn(seen, span);
      value.length = span.size();
      if (!quoted) cut = span;  // the value is these bytes of the line
      break;
    }
  }

  if (assembled && cut.data() == nullptr) {
    // Quoted pieces: the value is no stretch of the line, and its marks cover the pieces.
    if (!r.ends_at.empty()) {
      const size_t end = value.cut.find(r.ends_at);
      if (end != std::string::npos) value.cut.resize(end);
    }
    const std::string_view trimmed = TrimSpaces(value.cut);
    const size_t front = OffsetIn(value.cut, trimmed);
    value.cut.resize(front + trimmed.size());
    value.cut.erase(0, front);
  } else {
    if (!r.ends_at.empty()) cut = cut.substr(0, cut.find(r.ends_at));
    cut = TrimSpaces(cut);
    value.offset = OffsetIn(seen, cut);
    value.length = cut.size();
    value.cut.assign(cut);
  }

  WriteCut(table, row, value);
}

void RowValues::WriteCut(int table, int row, RowValue& value) const {
  const Compiled& compiled = *compiled_;
  const CompiledRow& r =
      compiled.rows.at(static_cast<size_t>(table)).at(static_cast<size_t>(row - 1));
  const bool utf8 = compiled.utf8;
  value.written.clear();
  // Written by its type, a group value in its case.
  std::string_view source = value.cut;
  if (r.upper) {
    value.scratch.clear();
    if (utf8) {
      AppendUpperCase(value.cut, value.scratch);
    } else {
      value.scratch.append(value.cut);
      for (char& c : value.scratch) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    }
    source = value.scratch;
  }
  if (r.date != DateOrder::kNone) {
    if (source.empty()) return;
    value.written.resize(kDateBytes);
    if (!WriteDate(value.written.data(), source, r.date, r.pivot_year)) {
      value.written.clear();
      value.fault = FormatFault::kInvalidDate;
    }
    return;
  }
  if (r.number_format) {
    // Case changes no digit nor sign letter: the number is read from the value as cut, and
    // scratch is room for its digits.
    value.written.resize(NumberRoom(value.cut, r.number));
    char* const end = WriteNumber(value.written.data(), value.cut, r.number, value.scratch);
    value.written.resize(static_cast<size_t>(end - value.written.data()));
    return;
  }
  value.written.resize(2 * source.size() + 2);
  char* const end = WriteFormatted(value.written.data(), source, r.type, compiled.options);
  value.written.resize(static_cast<size_t>(end - value.written.data()));
}

std::optional<FormatError> FirstFormatError(const ConversionSettings& settings) {
  if (settings.damaged_format) return settings.damaged_format;
  const CodePage page = settings.options.code_page;
  for (const int table : {kGroupIdTable, kFieldTable}) {
    for (int row = 1; row <= kRowsInUse[static_cast<size_t>(table)]; ++row) {
      const RowFormat& format = settings.tables[static_cast<size_t>(table)].Row(row).format;
      if (format.cut == CutMethod::kPattern) {
        if (std::optional<std::string> problem = CutPatternProblem(format.cut_text, page))
          return FormatError{table, row, "pattern", std::move(*problem)};
      }
      // The other texts are one character of the code page: a byte, or in UTF-8 a whole
      // sequence.
      RowFormat texts = format;
      texts.cut = format.cut == CutMethod::kPattern ? CutMethod::kColumns : format.cut;
      if (std::optional<FormatError> error =
              RowProblem(texts, page == CodePage::kUnicode, table, row, nullptr))
        return error;
    }
  }
  return std::nullopt;
}

std::optional<std::string> CutPatternProblem(std::string_view pattern, CodePage page) {
  if (pattern.size() > kCutPatternBytes)
    return "longer than " + std::to_string(kCutPatternBytes) + " bytes";
  std::string text(pattern);
  if (page != CodePage::kBytes) {
    TextDecoder decoder(page);
    decoder.StartInsideReport();
    text.clear();
    decoder.Decode(pattern, text);
    decoder.Flush(text);
  }
  PatternCompile compile = CompileCutPattern(text, page != CodePage::kBytes);
  if (compile.problem.empty()) return std::nullopt;
  return std::move(compile.problem);
}

}  // namespace colsift
