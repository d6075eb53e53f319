#include "preview/conversion_check.h"

#include <utility>

#include "convert/conversion_plan.h"
#include "convert/line_observer.h"
#include "preview/line_inspector.h"

namespace colsift {
namespace {

bool IsBlankColumn(std::string_view line, int column) {
  if (column < 1 || static_cast<size_t>(column) > line.size()) return true;
  return static_cast<unsigned char>(line[static_cast<size_t>(column - 1)]) <= ' ';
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

std::string FieldName(int row, int16_t type) {
  const char* letter = type == kTypeCharacter ? " (C)" : type == kTypeNumeric ? " (N)" : "";
  return "field " + std::to_string(row) + letter;
}

// Sums up the engine's decisions as they come.
class CheckObserver : public LineObserver {
 public:
  explicit CheckObserver(const ConversionSettings& settings)
      : settings_(settings), inspector_(settings) {}

  void Observe(const LineDecision& line) override {
    ++summary_.lines_read;
    if (line.uncut_row != 0) {
      summary_.stopped_at_line = line.number;
      summary_.stopped_group_row = line.uncut_row;
    }
    const LineClass what = inspector_.ClassOf(line.seen, line.facts);
    switch (line.kind) {
      case LineKind::kBlank:
        ++summary_.blank;
        break;
      case LineKind::kExcluded:
        ++summary_.excluded;
        if (what.phrase >= 1) ++summary_.by_phrase.at(static_cast<size_t>(what.phrase - 1));
        break;
      case LineKind::kTrigger:
        ++summary_.triggers;
        for (int row = 1; row <= kGroupRows; ++row) {
          if (what.Triggers(row)) ++summary_.by_group_row.at(static_cast<size_t>(row - 1));
        }
        break;
      case LineKind::kData:
        if (!line.wrote) {
          ++summary_.skipped;
          break;
        }
        ++summary_.written;
        if (std::string reason = SuspectReason(settings_, line.seen); !reason.empty()) {
          if (summary_.suspects.size() < CheckSummary::kMostSuspects) {
            summary_.suspects.push_back({line.number, std::move(reason)});
          }
          ++summary_.suspect_count;
        }
        break;
    }
  }

  CheckSummary& Summary() { return summary_; }

 private:
  const ConversionSettings& settings_;
  LineInspector inspector_;
  CheckSummary summary_;
};

}  // namespace

std::string SuspectReason(const ConversionSettings& settings, std::string_view seen) {
  for (int row = 1; row <= kFieldRowsRead; ++row) {
    const TableRow& field = settings.FieldTable().Row(row);
    if (field.start < 1 || field.length < 1) continue;
    const size_t offset = static_cast<size_t>(field.start - 1);
    const std::string_view value =
        offset >= seen.size() ? std::string_view{}
                              : TrimSpaces(seen.substr(offset, static_cast<size_t>(field.length)));
    const std::string name = FieldName(row, field.type);
    if (field.type == kTypeNumeric) {
      if (!value.empty() && !HasDigit(value)) return name + " holds no digit";
      if (HasLetter(value)) return name + " holds letters";
    } else if (field.type == kTypeCharacter) {
      if (value.find('"') != std::string_view::npos && !settings.options.quote_doubling) {
        return name + " holds a double quote";
      }
      if (value.find(',') != std::string_view::npos) return name + " holds a comma";
    } else if (value.find(',') != std::string_view::npos) {
      return name + " holds a comma that splits the row";
    }
    // A word that runs across either edge of the range is cut.
    const int first = field.start;
    const int last = field.start + field.length - 1;
    if (!IsBlankColumn(seen, first - 1) && !IsBlankColumn(seen, first)) {
      return name + " may be cut short: column " + std::to_string(first - 1) + " is not blank";
    }
    if (!IsBlankColumn(seen, last + 1) && !IsBlankColumn(seen, last)) {
      return name + " may be cut short: column " + std::to_string(last + 1) + " is not blank";
    }
  }
  return {};
}

CheckSummary CheckReport(const ConversionSettings& settings, ByteSource& report) {
  CheckObserver observer(settings);
  ObserveConversion(settings, report, observer);
  return std::move(observer.Summary());
}

}  // namespace colsift
