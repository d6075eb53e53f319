#include "preview/preview_report.h"

#include <algorithm>
#include <cstring>

#include "convert/line_observer.h"
#include "convert/text_decoder.h"

namespace colsift {
namespace {

// Lines first..last of the report, each ended by a LF, as a source for the engine: the
// reader has split them exactly as the engine would (a UTF-16 report's in its decoded text).
class ReportLines : public ByteSource {
 public:
  ReportLines(platform::ReportReader& reader, uint64_t first, uint64_t last)
      : reader_(reader), next_(first), last_(last) {}

  size_t Read(char* buffer, size_t capacity) override {
    while (pending_.size() - taken_ < capacity && next_ <= last_) {
      pending_.erase(0, taken_);
      taken_ = 0;
      if (!reader_.ReadLine(next_++, line_)) {
        next_ = last_ + 1;
        break;
      }
      pending_ += line_;
      pending_ += '\n';
    }
    const size_t size = std::min(capacity, pending_.size() - taken_);
    std::memcpy(buffer, pending_.data() + taken_, size);
    taken_ += size;
    return size;
  }

 private:
  platform::ReportReader& reader_;
  uint64_t next_;
  uint64_t last_;
  std::string line_;
  std::string pending_;
  size_t taken_ = 0;  // bytes of pending_ already read
};

// Watches the engine on its way from line `first` down to `target`: keeps the group values
// at the checkpoints it passes and what it writes for the target.
class TargetObserver : public LineObserver {
 public:
  TargetObserver(uint64_t first, uint64_t target, uint64_t stride,
                 std::vector<GroupValues>& values_at)
      : first_(first), target_(target), stride_(stride), values_at_(values_at) {}

  void Observe(const LineDecision& line) override {
    const uint64_t n = first_ - 1 + line.number;
    if (line.uncut_row != 0) {
      stopped_at = n;
      return;
    }
    if (n == target_) {
      if (line.wrote) written = std::string(line.written);
      return;
    }
    values_before_target = *line.values;
    if (n % stride_ == 0 && n / stride_ == values_at_.size()) values_at_.push_back(*line.values);
  }

  uint64_t stopped_at = 0;
  std::optional<std::string> written;
  GroupValues values_before_target;

 private:
  const uint64_t first_;
  const uint64_t target_;
  const uint64_t stride_;
  std::vector<GroupValues>& values_at_;
};

}  // namespace

PreviewReport::PreviewReport(const std::string& name, const ConversionSettings& settings)
    : name_(name),
      settings_(settings),
      file_(name),
      utf16_(settings.options.code_page == CodePage::kUnicode ? Utf16Text::Of(file_) : nullptr),
      reader_(utf16_ ? static_cast<platform::ReportBytes&>(*utf16_) : file_) {
  SettingsChanged();
}

void PreviewReport::SettingsChanged() {
  inspector_ = std::make_unique<LineInspector>(settings_);
  values_at_.assign(1, GroupValues{});
  stop_line_ = 0;
  last_line_ = 0;
  fill_start_ = 0;
}

bool PreviewReport::Line(uint64_t n, std::string& seen) {
  std::string raw;
  if (!reader_.ReadLine(n, raw)) {
    seen.clear();
    return false;
  }
  // The mark a UTF-8 report may start with is no part of its first line, as the conversion
  // reads it (a UTF-16 report's text has none).
  if (n == 1 && settings_.options.code_page == CodePage::kUnicode && !utf16_ &&
      raw.starts_with(kUtf8ByteOrderMark)) {
    raw.erase(0, kUtf8ByteOrderMark.size());
  }
  seen = inspector_->SeenLine(raw);
  return true;
}

std::optional<std::string> PreviewReport::DelimitedLine(uint64_t n, uint64_t* stopped_at) {
  *stopped_at = 0;
  std::string seen;
  if (!Line(n, seen)) return std::nullopt;
  const LineKind kind = Classify(seen).kind;
  const bool written =
      kind == LineKind::kData || (kind == LineKind::kTrigger && settings_.options.group_data);
  if (!written || !inspector_->WritesFields()) return std::nullopt;
  if (stop_line_ != 0 && stop_line_ < n) {
    *stopped_at = stop_line_;
    return std::nullopt;
  }
  GroupValues before;
  if (settings_.options.fill_down) {
    // The engine keeps filled values only within a run: start it where they start afresh,
    // with the group values before that line.
    const uint64_t start = FillStart(n);
    if (start != fill_start_) {
      fill_values_ = GroupValues{};
      if (start > 1) {
        GroupValues values;
        const uint64_t from = NearestStart(start, values);
        if (from < start) {
          RunTo(from, values, start, fill_values_, stopped_at);
        } else {
          fill_values_ = values;
        }
        if (*stopped_at != 0) return std::nullopt;
      }
      fill_start_ = start;
    }
    return RunTo(start, fill_values_, n, before, stopped_at);
  }
  // The engine starts from the nearest values known before the line.
  GroupValues values;
  uint64_t from = NearestStart(n, values);
  if (last_line_ != 0 && last_line_ <= n && last_line_ > from) {
    from = last_line_;
    values = last_values_;
  }
  std::optional<std::string> line = RunTo(from, values, n, before, stopped_at);
  if (*stopped_at != 0) return std::nullopt;
  last_line_ = n;
  last_values_ = from == n ? values : before;
  return line;
}

uint64_t PreviewReport::NearestStart(uint64_t n, GroupValues& values) const {
  uint64_t slot = (n - 1) / kValuesStride;
  if (slot >= values_at_.size()) slot = values_at_.size() - 1;
  values = values_at_[slot];
  return slot * kValuesStride + 1;
}

uint64_t PreviewReport::FillStart(uint64_t n) {
  std::string seen;
  for (uint64_t k = n; k > 1; --k) {
    if (Line(k, seen) && Classify(seen).kind == LineKind::kTrigger) return k;
  }
  return 1;
}

std::optional<std::string> PreviewReport::RunTo(uint64_t from, const GroupValues& values,
                                                uint64_t n, GroupValues& before,
                                                uint64_t* stopped_at) {
  TargetObserver observer(from, n, kValuesStride, values_at_);
  ReportLines lines(reader_, from, n);
  // Only line 1 of a report read as its bytes stand may begin with a mark; a UTF-16 report's
  // text has none.
  ObserveConversion(settings_, lines, observer, values, from == 1 && !utf16_);
  if (observer.stopped_at != 0) {
    stop_line_ = observer.stopped_at;
    *stopped_at = stop_line_;
    return std::nullopt;
  }
  before = from == n ? values : observer.values_before_target;
  return observer.written;
}

}  // namespace colsift
