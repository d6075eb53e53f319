/*
 * Gives the preview any report line by number, as the inspector sees it or as the delimited line
 * it becomes. A delimited line needs the group values gathered from the lines before it, so
 * ValuesBefore replays those lines from the nearest saved point. The saved values hold for one
 * state of the settings; SettingsChanged must run after a change to drop them.
 */
#include "editors/preview_report.h"

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift {

PreviewReport::PreviewReport(const std::string& name, const ConversionSettings& settings)
    : settings_(settings), reader_(name) {
  SettingsChanged();
}

void PreviewReport::SettingsChanged() {
  inspector_ = std::make_unique<LineInspector>(settings_);
  values_at_.assign(1, GroupValues{});
  stop_line_ = 0;
  last_line_ = 0;
}

bool PreviewReport::Line(uint64_t n, std::string& seen) {
  std::string raw;
  if (!reader_.ReadLine(n, raw)) {
    seen.clear();
    return false;
  }
  seen = inspector_->SeenLine(raw);
  return true;
}

bool PreviewReport::ValuesBefore(uint64_t n, GroupValues& values, uint64_t* stopped_at) {
  // The stop line itself still has values before it; only later lines are refused.
  if (stop_line_ != 0 && stop_line_ < n) {
    *stopped_at = stop_line_;
    return false;
  }
  uint64_t slot = (n - 1) / kValuesStride;
  if (slot >= values_at_.size()) slot = values_at_.size() - 1;
  uint64_t from = slot * kValuesStride + 1;
  values = values_at_[slot];
  // Moving forward line by line continues from the previous answer instead of the stride's start.
  if (last_line_ != 0 && last_line_ <= n && last_line_ > from) {
    from = last_line_;
    values = last_values_;
  }
  std::string seen;
  for (uint64_t line = from; line < n; ++line) {
    if (!Line(line, seen)) break;
    try {
      inspector_->TakeGroupValues(seen, values);
    } catch (const RunError& error) {
      if (error.ErrorNumber() != err::kIllegalFunctionCall) throw;
      stop_line_ = line;
      *stopped_at = line;
      return false;
    }
    // The size test appends each entry once and in order, even when lines are replayed.
    if (line % kValuesStride == 0 && line / kValuesStride == values_at_.size()) {
      values_at_.push_back(values);
    }
  }
  last_line_ = n;
  last_values_ = values;
  return true;
}

std::optional<std::string> PreviewReport::DelimitedLine(uint64_t n, uint64_t* stopped_at) {
  *stopped_at = 0;
  std::string seen;
  if (!Line(n, seen)) return std::nullopt;
  // Tested before ValuesBefore, so that lines with no output cost no replay.
  if (Classify(seen).kind != LineKind::kData || !inspector_->WritesFields()) return std::nullopt;
  GroupValues values;
  if (!ValuesBefore(n, values, stopped_at)) return std::nullopt;
  return inspector_->DelimitedLine(seen, values);
}

}  // namespace colsift
