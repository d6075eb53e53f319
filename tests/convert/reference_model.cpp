#include "tests/convert/reference_model.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <array>
#include <vector>

#include <utf8proc.h>

#include "platform/error_numbers.h"

namespace colsift::testing {
namespace {

// Strips blanks only, so a tab at either end stays; a string of nothing but blanks gives an empty
// one.
std::string Trim(const std::string& s) {
  size_t first = 0;
  while (first < s.size() && s[first] == ' ') ++first;
  size_t last = s.size();
  while (last > first && s[last - 1] == ' ') --last;
  return s.substr(first, last - first);
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// In ISO-8859-1 each byte is the code point of its value, and every character of it takes one
// column, so a line is cut in its bytes and only the values are decoded. The properties of
// characters come from utf8proc.
bool Latin1(const ConversionOptions& options) { return options.code_page == CodePage::kLatin1; }

std::string Utf8Of(char32_t code_point) {
  // Four bytes are the longest UTF-8 form of a code point.
  utf8proc_uint8_t bytes[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code_point), bytes);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

// The text as written: as it is, or decoded from ISO-8859-1 into UTF-8.
std::string Text(const std::string& s, const ConversionOptions& options) {
  if (!Latin1(options)) return s;
  std::string out;
  // The cast to unsigned char matters where char is signed: byte 0xE4 would otherwise turn
  // negative and widen to an invalid code point.
  for (const char c : s) out += Utf8Of(static_cast<unsigned char>(c));
  return out;
}

// Upper-cased as written: a to z only, or each character by Unicode's simple case mapping.
std::string UpperText(const std::string& s, const ConversionOptions& options) {
  if (!Latin1(options)) return Upper(s);
  std::string out;
  for (const char c : s) {
    // The result can leave ISO-8859-1: byte 0xFF becomes U+0178, two bytes in UTF-8. So
    // upper-cased text serves for searching and output, not for cutting by column.
    out += Utf8Of(static_cast<char32_t>(utf8proc_toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

// Start >= 1 and Length >= 0.
std::string Cut(const std::string& s, int start, int length) {
  const size_t from = static_cast<size_t>(start - 1);
  if (from >= s.size()) return "";
  return s.substr(from, static_cast<size_t>(length));
}

// Words are runs of bytes other than blank and tab; the cut keeps what lies between them.
std::string CutWords(const std::string& s, int start, int length) {
  std::vector<std::pair<size_t, size_t>> words;  // begin, end
  for (size_t at = 0; at < s.size();) {
    if (s[at] == ' ' || s[at] == '\t') {
      ++at;
      continue;
    }
    const size_t begin = at;
    while (at < s.size() && s[at] != ' ' && s[at] != '\t') ++at;
    words.emplace_back(begin, at);
  }
  if (start < 1 || length < 1 || static_cast<size_t>(start) > words.size()) return "";
  // Clamped to the words there are: start 2 and length 99 on a line of five words gives min(5,
  // 100) = 5, so the cut runs to the end of the fifth word.
  const size_t last = std::min(words.size(), static_cast<size_t>(start) + length - 1);
  const size_t begin = words[static_cast<size_t>(start) - 1].first;
  return s.substr(begin, words[last - 1].second - begin);
}

// Keeps minus signs, points and digits in their order, so 1,234.50- becomes 1234.50- with its sign
// still behind. A value with none of these becomes 0.
std::string Numeric(const std::string& value) {
  std::string kept;
  for (char c : Trim(value)) {
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) kept += c;
  }
  return kept.empty() ? "0" : kept;
}

bool HasDigit(const std::string& s) {
  return s.find_first_of("0123456789") != std::string::npos;
}

// Accounting signs: 12-, 12CR and (12) are -12, when there is a number with the sign.
std::string SignedNumeric(const std::string& value) {
  const size_t n = value.size();
  std::string amount;
  if (n >= 1 && value.back() == '-') {
    amount = value.substr(0, n - 1);
  } else if (n >= 2 && Upper(value.substr(n - 2)) == "CR") {
    amount = value.substr(0, n - 2);
  } else if (n >= 2 && value.front() == '(' && value.back() == ')') {
    amount = value.substr(1, n - 2);
  } else {
    return Numeric(value);
  }
  // Numeric would leave a trailing minus where it stands, so the sign goes in front of the amount
  // first: 12CR gives -12. A lone CR has no digit in its amount and falls back to 0.
  return HasDigit(amount) ? Numeric("-" + amount) : Numeric(value);
}

std::string Quoted(const std::string& value, bool double_quotes) {
  std::string out = "\"";
  for (char c : value) {
    out += c;
    if (c == '"' && double_quotes) out += c;
  }
  return out + "\"";
}

std::string Format(const std::string& value, int type, const ConversionOptions& options) {
  if (type == kTypeCharacter) return Quoted(value, options.quote_doubling);
  // Tested before the sign handling, because both numeric paths would turn an empty value into 0.
  if (type == kTypeNumeric && options.empty_numbers && !HasDigit(value)) return "";
  if (type == kTypeNumeric) return options.signs ? SignedNumeric(value) : Numeric(value);
  return value;
}

// Leading form feeds dropped, then tabs expanded to stops every 8 columns.
std::string AsSeen(const std::string& read, const ConversionOptions& options) {
  std::string line = read;
  // When the line holds only form feeds the search returns npos, and erase then removes the whole
  // line.
  if (options.strip_form_feeds) line.erase(0, line.find_first_not_of('\f'));
  if (!options.expand_tabs) return line;
  std::string expanded;
  for (char c : line) {
    if (c != '\t') {
      expanded += c;
      continue;
    }
    // At least one blank is added before the test, so a tab standing on a stop moves a full 8
    // columns: length 2 grows to 8, and 8 to 16.
    do expanded += ' '; while (expanded.size() % 8 != 0);
  }
  return expanded;
}

// The header names: a group by its trigger without the blanks and colons that end it (GROUPn
// when nothing is left or the trigger is a pattern with operators), a field by its
// description (FIELDn without one); a name met before in any letter case takes " 2", " 3", ...
std::string Header(const ConversionSettings& settings) {
  std::vector<std::string> names;
  for (int row = 1; row <= 10; ++row) {
    std::string trigger = Trim(settings.GroupIdTable().Row(row).text);
    if (trigger.empty()) continue;
    const bool pattern = settings.options.patterns &&
                         trigger.find_first_of(".[]()*+?{}|^$\\") != std::string::npos;
    while (!trigger.empty() && (trigger.back() == ':' || trigger.back() == ' ')) {
      trigger.pop_back();
    }
    names.push_back(trigger.empty() || pattern ? "GROUP" + std::to_string(row)
                                               : Text(trigger, settings.options));
  }
  bool any_field = false;
  for (int row = 1; row <= 20; ++row) {
    const TableRow& r = settings.FieldTable().Row(row);
    if (r.start < 1 || r.length < 1) continue;
    any_field = true;
    const std::string description = Trim(r.text);
    names.push_back(description.empty() ? "FIELD" + std::to_string(row)
                                        : Text(description, settings.options));
  }
  std::vector<std::string> taken;
  const auto lower = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  for (std::string& name : names) {
    const std::string base = name;
    for (int suffix = 2;
         std::find(taken.begin(), taken.end(), lower(name)) != taken.end(); ++suffix) {
      name = base + " " + std::to_string(suffix);
    }
    taken.push_back(lower(name));
  }
  if (!any_field) return "";
  std::string header;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) header += ",";
    header += Quoted(names[i], settings.options.quote_doubling);
  }
  return header + "\r\n";
}

bool IsBlank(const std::string& line, const ConversionOptions& options) {
  std::string kept;
  for (char c : line) {
    const auto code = static_cast<unsigned char>(c);
    // Codes above 122 don't count, nor do control characters, so a line of only ~~ or tabs is
    // blank.
    if (code >= 32 && code <= 122) kept += c;
    if (code < 0x80 || !Latin1(options)) continue;
    // Beyond ASCII letters, digits and punctuation count, symbols and spaces don't.
    switch (utf8proc_category(code)) {
      case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LO:
      case UTF8PROC_CATEGORY_NO: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
      case UTF8PROC_CATEGORY_PO: case UTF8PROC_CATEGORY_PD:
        kept += c;
        break;
      default:
        break;
    }
  }
  return Trim(kept).empty();
}

// The lines of the input; an unfinished last line counts only when the input ended normally.
std::vector<std::string> SplitLines(const std::string& data, bool complete) {
  std::vector<std::string> lines;
  // Zero bytes belong to no line: a CR, zero bytes and a LF end one line.
  const std::string kept = [&data] {
    std::string bytes = data;
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return bytes;
  }();
  const std::string& text = kept;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) {
      if (complete) lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

// A blank value that fills up is filled from at most this many lines below it.
constexpr size_t kFillUpLines = 50;

// Where a blank value of a field row comes from: its own rule, or the fill-down option.
enum class Fill { kNone, kDown, kUp };

Fill FillOf(const TableRow& row, const ConversionOptions& options) {
  switch (row.format.fill) {
    case FillRule::kDownAlways: return Fill::kDown;
    case FillRule::kNever: return Fill::kNone;
    case FillRule::kUpward: return Fill::kUp;
    case FillRule::kAsOption: break;
  }
  return options.fill_down ? Fill::kDown : Fill::kNone;
}

// A data line (or a record) on its way out: its values found, those that fill up maybe still
// blank.
struct OutputLine {
  size_t line_number = 0;  // in the report, 1-based; a record's start line
  size_t ordinal = 0;      // records over several lines: the record's count
  std::string groups;      // the group part, written
  std::vector<std::string> values;  // one a field row in use, as cut (filled down)
};

// A record over several lines, its data lines as seen, while it is read.
struct OpenRecord {
  size_t line_number = 0;
  std::vector<std::string> lines;
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The value of field row `r` in a record: cut from one of its lines, or from lines joined.
std::string RecordValue(const TableRow& r, const OpenRecord& record, const RecordLines& layout,
                        const ConversionOptions& options,
                        const std::function<std::string(const std::string&)>& cut_of) {
  const size_t count = record.lines.size();
  const size_t line = static_cast<size_t>(r.format.record_line);
  switch (r.format.line_choice) {
    case LineChoice::kLine:
      return line <= count ? Text(cut_of(record.lines[line - 1]), options) : "";
    case LineChoice::kLast:
      return Text(cut_of(record.lines[count - 1]), options);
    case LineChoice::kJoinedFrom:
      break;
  }
  std::string join;
  switch (r.format.join) {
    case JoinKind::kBlank: join = " "; break;
    case JoinKind::kNothing: break;
    case JoinKind::kLineFeed: join = "\n"; break;
    case JoinKind::kText: join = Text(r.format.join_text, options); break;
  }
  const std::string wrap_mark = layout.continuation == ContinuationRule::kAfterWrapMark
                                    ? Trim(layout.wrap_mark)
                                    : "";
  std::string joined;
  bool any = false;
  for (size_t k = line; k <= count; ++k) {
    std::string piece = cut_of(record.lines[k - 1]);
    if (!wrap_mark.empty() && EndsWith(piece, wrap_mark)) {
      piece = Trim(piece.substr(0, piece.size() - wrap_mark.size()));
    }
    if (piece.empty()) continue;
    if (any) joined += join;
    joined += Text(piece, options);
    any = true;
  }
  return joined;
}

}  // namespace

ModelOutcome ModelConvert(const ConversionSettings& settings, const std::string& input,
                          const ModelFaults& faults) {
  ModelOutcome outcome;
  const bool source_fails = faults.source_fails_at <= input.size();
  const std::string data = source_fails ? input.substr(0, faults.source_fails_at) : input;

  const ConversionOptions& options = settings.options;
  std::array<std::string, 11> group_values;  // by row, 1 to 10
  std::array<std::string, 21> remembered;    // fill-down: by field row, 1 to 20
  const auto cut = [&options](const std::string& line, int start, int length) {
    return options.words ? CutWords(line, start, length) : Cut(line, start, length);
  };
  std::vector<int> field_rows;  // the field rows in use
  for (int row = 1; row <= 20; ++row) {
    const TableRow& r = settings.FieldTable().Row(row);
    if (r.start >= 1 && r.length >= 1) field_rows.push_back(row);
  }
  std::vector<OutputLine> written;
  std::vector<size_t> group_lines;  // the numbers of the lines that trigger a group row

  // Records over several lines: the record read, and what the lines before left.
  const RecordLines& layout = settings.records;
  const bool records = layout.IsOn();
  const std::string start_text = UpperText(Trim(layout.start_text), options);
  const ContinuationRule rule = layout.EffectiveContinuation();
  const std::string continuation_text = UpperText(Trim(layout.continuation_text), options);
  const std::string wrap_mark = Trim(layout.wrap_mark);
  const size_t line_limit = static_cast<size_t>(std::clamp(layout.line_limit, 2, 9999));
  std::optional<OpenRecord> record;
  bool after_wrap_mark = false;
  size_t records_written = 0;
  const auto group_part = [&] {
    std::string groups;
    for (int row = 1; row <= 10; ++row) {
      const TableRow& r = settings.GroupIdTable().Row(row);
      if (!Trim(r.text).empty()) {
        groups += Format(group_values[static_cast<size_t>(row)], r.type, options) + ",";
      }
    }
    return groups;
  };
  // The record read goes out as one line, its blank values filled down.
  const auto end_record = [&] {
    if (!record) return;
    if (!field_rows.empty()) {
      OutputLine out_line;
      out_line.line_number = record->line_number;
      out_line.ordinal = ++records_written;
      for (const int row : field_rows) {
        const TableRow& r = settings.FieldTable().Row(row);
        std::string value = RecordValue(r, *record, layout, options, [&](const std::string& line) {
          return Trim(cut(line, r.start, r.length));
        });
        if (FillOf(r, options) == Fill::kDown) {
          std::string& kept = remembered[static_cast<size_t>(row)];
          if (value.empty() || value == "\"" || value == "''" || Upper(value) == "DITTO") {
            value = kept;
          } else {
            kept = value;
          }
        }
        out_line.values.push_back(value);
      }
      out_line.groups = group_part();
      written.push_back(std::move(out_line));
    }
    record.reset();
  };
  size_t line_number = 0;
  for (const std::string& read : SplitLines(data, !source_fails)) {
    ++line_number;
    const std::string line = AsSeen(read, options);
    const std::string upper = UpperText(line, options);
    if (IsBlank(line, options)) continue;

    bool excluded = false;
    for (int k = 1; k <= kPhraseCount; ++k) {
      const std::string phrase = UpperText(Trim(settings.exclusions.Phrase(k)), options);
      if (!phrase.empty() && upper.find(phrase) != std::string::npos) {
        excluded = true;
        break;
      }
    }
    if (excluded) continue;

    bool triggered = false;
    int first_triggered = 0;
    std::array<bool, 11> sets{};
    for (int row = 1; row <= 10; ++row) {
      const TableRow& r = settings.GroupIdTable().Row(row);
      const std::string trigger = UpperText(Trim(r.text), options);
      if (trigger.empty() || upper.find(trigger) == std::string::npos) continue;
      if (!triggered) {
        group_lines.push_back(line_number);
        // A group id line ends the record before it.
        end_record();
        after_wrap_mark = false;
      }
      if (r.start < 1 || r.length < 0) {
        outcome.error_number = err::kIllegalFunctionCall;
        break;
      }
      const std::string value = Trim(cut(line, r.start, r.length));
      // Matched in any case; kept as printed when the row says so.
      group_values[static_cast<size_t>(row)] = r.format.group_case == GroupCase::kAsPrinted
                                                   ? Text(value, options)
                                                   : UpperText(value, options);
      sets[static_cast<size_t>(row)] = true;
      if (!triggered) first_triggered = row;
      triggered = true;
    }
    if (triggered && options.group_levels) {
      for (int row = first_triggered + 1; row <= 10; ++row) {
        if (!sets[static_cast<size_t>(row)]) group_values[static_cast<size_t>(row)].clear();
      }
    }
    if (outcome.error_number != 0) break;
    if (triggered) {
      for (std::string& value : remembered) value.clear();
      if (!options.group_data) continue;
    }
    if (records) {
      if (triggered) {
        // Written as data too: a record of its own line.
        record = OpenRecord{line_number, {line}};
        end_record();
        continue;
      }
      const bool starts = !start_text.empty() && upper.find(start_text) != std::string::npos;
      bool continues = false;
      if (rule == ContinuationRule::kMarked) {
        continues = !continuation_text.empty() && upper.find(continuation_text) != std::string::npos;
      } else if (rule == ContinuationRule::kAfterWrapMark) {
        continues = after_wrap_mark;
      } else if (rule == ContinuationRule::kNotStart) {
        continues = !start_text.empty();
      }
      after_wrap_mark = rule == ContinuationRule::kAfterWrapMark && !wrap_mark.empty() &&
                        EndsWith(Trim(line), wrap_mark);
      if (starts || (!continues && start_text.empty())) {
        end_record();
        record = OpenRecord{line_number, {line}};
      } else if (!continues) {
        end_record();  // neither: dropped
      } else if (record && record->lines.size() == line_limit) {
        end_record();  // cut at the limit; its further continuations find no record
      } else if (record) {
        record->lines.push_back(line);
      }
      continue;
    }
    if (field_rows.empty()) continue;

    OutputLine out_line;
    out_line.line_number = line_number;
    for (const int row : field_rows) {
      const TableRow& r = settings.FieldTable().Row(row);
      std::string value = Text(Trim(cut(line, r.start, r.length)), options);
      if (FillOf(r, options) == Fill::kDown) {
        const std::string upper_value = Upper(value);
        std::string& kept = remembered[static_cast<size_t>(row)];
        if (value.empty() || value == "\"" || value == "''" || upper_value == "DITTO") {
          value = kept;
        } else {
          kept = value;
        }
      }
      out_line.values.push_back(value);
    }
    for (int row = 1; row <= 10; ++row) {
      const TableRow& r = settings.GroupIdTable().Row(row);
      if (!Trim(r.text).empty()) {
        out_line.groups += Format(group_values[static_cast<size_t>(row)], r.type, options) + ",";
      }
    }
    written.push_back(std::move(out_line));
  }
  end_record();
  if (outcome.error_number == 0 && source_fails) outcome.error_number = err::kDeviceIoError;

  // A blank value that fills up takes the next value of its field below it, when that is at
  // most kFillUpLines lines down and no group id line comes between; else it stays blank.
  const auto group_line_between = [&group_lines](size_t above, size_t below) {
    return std::any_of(group_lines.begin(), group_lines.end(),
                       [&](size_t at) { return at > above && at <= below; });
  };
  std::string out = options.header_line ? Header(settings) : "";
  for (size_t i = 0; i < written.size(); ++i) {
    std::string fields;
    for (size_t k = 0; k < field_rows.size(); ++k) {
      const TableRow& r = settings.FieldTable().Row(field_rows[k]);
      std::string value = written[i].values[k];
      if (FillOf(r, options) == Fill::kUp && value.empty()) {
        for (size_t j = i + 1; j < written.size(); ++j) {
          const size_t distance = records ? written[j].ordinal - written[i].ordinal
                                          : written[j].line_number - written[i].line_number;
          if (distance > kFillUpLines ||
              group_line_between(written[i].line_number, written[j].line_number)) {
            break;
          }
          if (!written[j].values[k].empty()) {
            value = written[j].values[k];
            break;
          }
        }
      }
      if (k > 0) fields += ",";
      // A value joined by line feeds is written in double quotes, a number aside.
      const bool line_feeds =
          r.format.join == JoinKind::kLineFeed ||
          (r.format.join == JoinKind::kText && r.format.join_text.find('\n') != std::string::npos);
      const bool quoted = records && r.format.line_choice == LineChoice::kJoinedFrom &&
                          line_feeds && r.type != kTypeNumeric;
      fields += Format(value, quoted ? kTypeCharacter : r.type, options);
    }
    out += written[i].groups + fields + "\r\n";
  }

  if (out.size() > faults.sink_limit) {
    out.resize(faults.sink_limit);
    const size_t last_lf = out.rfind('\n');
    out.resize(last_lf == std::string::npos ? 0 : last_lf + 1);
    outcome.error_number = err::kDiskFull;
  }
  outcome.output = out;
  return outcome;
}

}  // namespace colsift::testing
