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

namespace colsift {
namespace {

// `columns`: the display columns of a decoded line, or null when each byte is one.
bool IsBlankColumn(std::string_view line, int column, const LineColumns* columns = nullptr) {
  const size_t width = columns != nullptr ? columns->Columns() : line.size();
  if (column < 1 || static_cast<size_t>(column) > width) return true;
  const size_t at = columns != nullptr ? columns->ByteAt(static_cast<size_t>(column - 1))
                                       : static_cast<size_t>(column - 1);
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
  const size_t offset = static_cast<size_t>(field.start - 1);
  if (columns != nullptr) {
    const ByteSpan span = columns->Cut(offset, static_cast<size_t>(field.length));
    return seen.substr(span.offset, span.length);
  }
  return offset >= seen.size() ? std::string_view{}
                               : seen.substr(offset, static_cast<size_t>(field.length));
}

std::string FieldName(int row, int16_t type) {
  const char* letter = type == kTypeCharacter ? " (C)" : type == kTypeNumeric ? " (N)" : "";
  return "field " + std::to_string(row) + letter;
}

// At most `bytes` bytes of `value`, never the first part of a UTF-8 character.
std::string_view Prefix(std::string_view value, size_t bytes) {
  if (value.size() <= bytes) return value;
  while (bytes > 0 && (static_cast<uint8_t>(value[bytes]) & 0xC0) == 0x80) --bytes;
  return value.substr(0, bytes);
}

}  // namespace

// Sums up the engine's decisions as they come.
class CheckObserver : public LineObserver {
 public:
  CheckObserver(const ConversionSettings& settings, SharedPlan plan)
      : settings_(settings), inspector_(std::move(plan)) {}

  void Observe(const LineDecision& line) override {
    ++summary_.lines_read;
    if (line.uncut_row != 0) {
      summary_.stopped_at_line = line.number;
      summary_.stopped_group_row = line.uncut_row;
    }
    const LineClass what = inspector_.ClassOf(line.seen, line.facts);
    if (line.replaced) ++summary_.replaced;
    switch (line.kind) {
      case LineKind::kBlank:
        ++summary_.blank;
        break;
      case LineKind::kExcluded: {
        ++summary_.excluded;
        // A very long line may hold a lower-numbered phrase past the start that `seen` is.
        const int far = line.long_line_phrase;
        const int phrase = far >= 1 && (what.phrase == 0 || far < what.phrase) ? far : what.phrase;
        if (phrase >= 1) ++summary_.by_phrase.at(static_cast<size_t>(phrase - 1));
        break;
      }
      case LineKind::kTrigger:
        ++summary_.triggers;
        for (int row = 1; row <= kGroupRows; ++row) {
          if (what.Triggers(row)) ++summary_.by_group_row.at(static_cast<size_t>(row - 1));
        }
        // With group lines as data a trigger line is written too, and checked as one.
        if (line.wrote) Written(line);
        break;
      case LineKind::kData:
        if (!line.wrote) {
          ++summary_.skipped;
          break;
        }
        Written(line);
        break;
    }
  }

 private:
  // A line the conversion wrote: counted, and its values looked at.
  void Written(const LineDecision& line) {
    ++summary_.written;
    std::vector<SuspectFinding> findings = SuspectFindings(settings_, line.seen);
    if (line.replaced) {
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

 public:
  CheckSummary& Summary() { return summary_; }
  const CheckSummary& Summary() const { return summary_; }

 private:
  const ConversionSettings& settings_;
  LineInspector inspector_;
  CheckSummary summary_;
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
  const ConversionOptions& options = settings.options;
  std::vector<SuspectFinding> breaking;
  std::vector<SuspectFinding> doubtful;
  // A decoded line that is not all ASCII is cut by display columns, as the engine cuts it.
  LineColumns measured;
  const LineColumns* columns = nullptr;
  if (options.code_page != CodePage::kBytes && !IsAscii(seen)) {
    measured.Measure(seen);
    columns = &measured;
  }
  for (int row = 1; row <= kFieldRowsRead; ++row) {
    const TableRow& field = settings.FieldTable().Row(row);
    if (field.start < 1 || field.length < 1) continue;
    const std::string_view value = TrimSpaces(FieldCut(settings, seen, field, columns));
    const std::string name = FieldName(row, field.type);
    if (field.type == kTypeCharacter) {
      if (value.find('"') != std::string_view::npos && !options.quote_doubling) {
        breaking.push_back({name + " holds a double quote", "--rfc4180"});
      }
    } else if (field.type != kTypeNumeric && value.find(',') != std::string_view::npos) {
      breaking.push_back({name + " holds a comma that splits the row", "type C"});
    }
    if (field.type != kTypeNumeric) {
      if (!IsUtf8(value)) breaking.push_back({name + " holds bytes that are not UTF-8", ""});
    } else if (value.empty()) {
      if (!options.empty_numbers) doubtful.push_back({name + " is blank, written as 0", "--empty-numbers"});
    } else if (!HasDigit(value)) {
      if (!options.empty_numbers) doubtful.push_back({name + " holds no digit", "--empty-numbers"});
    } else if (AccountingAmount(value)) {  // a sign that only the signs option reads
      if (!options.signs) {
        doubtful.push_back({name + " loses the sign of " + std::string(Prefix(value, 20)),
                            "--signs"});
      }
    } else if (HasLetter(value)) {
      doubtful.push_back({name + " holds letters", ""});
    }
    if (options.words) continue;
    // A word that runs across either edge of the range is cut.
    const int first = field.start;
    const int last = field.start + field.length - 1;
    if (!IsBlankColumn(seen, first - 1, columns) && !IsBlankColumn(seen, first, columns)) {
      doubtful.push_back({name + " may be cut short: column " + std::to_string(first - 1) +
                              " is not blank",
                          "--words or an earlier Start"});
    } else if (!IsBlankColumn(seen, last + 1, columns) && !IsBlankColumn(seen, last, columns)) {
      doubtful.push_back({name + " may be cut short: column " + std::to_string(last + 1) +
                              " is not blank",
                          "--words or a longer Length"});
    }
  }
  if (!options.expand_tabs && seen.find('\t') != std::string_view::npos) {
    doubtful.push_back({"a tab moves the columns after it", "--expand-tabs"});
  }
  if (!options.strip_form_feeds && !seen.empty() && seen.front() == '\f') {
    doubtful.push_back({"a form feed moves the line's columns", "--strip-formfeed"});
  }
  breaking.insert(breaking.end(), doubtful.begin(), doubtful.end());
  return breaking;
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
