#include "preview/preview_report.h"

#include <algorithm>
#include <cstring>

#include "engine/line_observer.h"
#include "text/text_decoder.h"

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

}  // namespace

// Watches the engine on its way from line `first` down to `target`: keeps what it carries
// past the checkpoints on the way and into the target, and what it writes for the target.
class PreviewReport::TargetObserver : public LineObserver {
 public:
  TargetObserver(uint64_t first, uint64_t target, uint64_t stride,
                 std::vector<Carried>& values_at)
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
    if (n + 1 == target_) before_target = {*line.values, *line.filled};
    if (n % stride_ == 0 && n / stride_ == values_at_.size()) {
      values_at_.push_back({*line.values, *line.filled});
    }
  }

  uint64_t stopped_at = 0;
  std::optional<std::string> written;
  Carried before_target;

 private:
  const uint64_t first_;
  const uint64_t target_;
  const uint64_t stride_;
  std::vector<Carried>& values_at_;
};

PreviewReport::PreviewReport(const std::string& name, const ConversionSettings& settings)
    : name_(name),
      settings_(settings),
      file_(name),
      utf16_(settings.options.code_page == CodePage::kUnicode ? Utf16Text::Of(file_) : nullptr),
      reader_(utf16_ ? static_cast<platform::ReportBytes&>(*utf16_) : file_) {
  SettingsChanged();
}

void PreviewReport::SettingsChanged() {
  // One plan for the settings as they are now: the inspector's lines and every run of the
  // engine down to a line share it.
  plan_ = MakeSharedPlan(settings_);
  inspector_ = std::make_unique<LineInspector>(plan_);
  values_at_.assign(1, Carried{});
  stop_line_ = 0;
  last_line_ = 0;
}

bool PreviewReport::Line(uint64_t n, std::string& seen, bool* cut) {
  std::string raw;
  if (!reader_.ReadLine(n, raw, cut)) {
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
  // The engine starts from the nearest state known before the line: a checkpoint, or the line
  // asked for last when that is nearer. With fill-down the filled values come with it, so the
  // run never goes back to the group id line they start from.
  Carried incoming;
  uint64_t from = NearestStart(n, incoming);
  if (last_line_ != 0 && last_line_ <= n && last_line_ > from) {
    from = last_line_;
    incoming = last_carried_;
  }
  Carried before;
  std::optional<std::string> line = RunTo(from, incoming, n, before, stopped_at);
  if (*stopped_at != 0) return std::nullopt;
  last_line_ = n;
  last_carried_ = std::move(before);
  return line;
}

uint64_t PreviewReport::NearestStart(uint64_t n, Carried& carried) const {
  uint64_t slot = (n - 1) / kValuesStride;
  if (slot >= values_at_.size()) slot = values_at_.size() - 1;
  carried = values_at_[slot];
  return slot * kValuesStride + 1;
}

std::optional<std::string> PreviewReport::RunTo(uint64_t from, const Carried& incoming,
                                                uint64_t n, Carried& before,
                                                uint64_t* stopped_at) {
  TargetObserver observer(from, n, kValuesStride, values_at_);
  ReportLines lines(reader_, from, n);
  // Only line 1 of a report read as its bytes stand may begin with a mark; a UTF-16 report's
  // text has none.
  ObserveConversion(plan_, lines, observer, incoming.values, from == 1 && !utf16_,
                    incoming.filled);
  if (observer.stopped_at != 0) {
    stop_line_ = observer.stopped_at;
    *stopped_at = stop_line_;
    return std::nullopt;
  }
  before = from == n ? incoming : std::move(observer.before_target);
  return observer.written;
}

}  // namespace colsift
