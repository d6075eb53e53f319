#include "preview/preview_report.h"

#include <algorithm>
#include <cstdint>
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

  // The source ends as soon as `*stop` is true, and gives at most `most_lines` lines a read,
  // so that the engine decides on what it has been given before more is read.
  void StopWhen(const bool* stop, size_t most_lines) {
    stop_ = stop;
    most_lines_ = most_lines;
  }
  // The source ended because it was told to stop, before the report's end.
  bool Stopped() const { return stopped_; }

  size_t Read(char* buffer, size_t capacity) override {
    if (stop_ != nullptr && *stop_) {
      stopped_ = true;
      return 0;
    }
    size_t lines = 0;
    while (pending_.size() - taken_ < capacity && next_ <= last_ && lines++ < most_lines_) {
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
  const bool* stop_ = nullptr;
  size_t most_lines_ = SIZE_MAX;
  bool stopped_ = false;
};

// Lines a read gives the engine on a walk over records: few, so that it stops soon after the
// record asked for has been written.
constexpr size_t kWalkLinesPerRead = 16;
// Lines past the one asked for that a walk places too, so that a screen of them needs one.
constexpr uint64_t kWalkAhead = 32;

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

// Watches the engine on a walk over records from line `from`: the place of each line from
// `keep_from` on in its record and what the records of those lines write, the record starts
// among them with what is carried into each, and a start every kValuesStride lines or more
// into `checkpoints`. Once line `last` has been told of (its record is then written whole) it
// asks the source to stop; what the engine tells after the source stopped (a record cut short
// by that) is not kept. What it keeps is bounded by the lines from `keep_from` to `last` and
// their records, however far the walk comes from.
class PreviewReport::RecordWalker : public LineObserver {
 public:
  RecordWalker(uint64_t from, uint64_t keep_from, uint64_t last, const ReportLines& lines,
               std::vector<RecordStart>& checkpoints, uint64_t stride)
      : from_(from),
        keep_from_(keep_from),
        last_(last),
        lines_(lines),
        checkpoints_(checkpoints),
        stride_(stride) {}

  void Observe(const LineDecision& d) override {
    if (lines_.Stopped()) return;
    const uint64_t n = from_ - 1 + d.number;
    if (d.uncut_row != 0) {
      stopped_at = n;
      return;
    }
    if (d.StartsRecord()) {
      // The decisions of a record's lines come together, its start first.
      record_ = d.record;
      record_written_ = d.wrote ? std::optional<std::string>(d.written) : std::nullopt;
      record_lines_ = d.record_lines;
      record_index_ = -1;
      // A start's values are taken as its line is read: the records before it are written
      // by then (it ended the last of them) and its own is not yet.
      const bool checkpoint = n >= checkpoints_.back().line + stride_;
      if (checkpoint || n >= keep_from_) {
        const RecordStart start{n, {*d.values, *d.filled}};
        if (checkpoint) checkpoints_.push_back(start);
        if (n >= keep_from_) starts.push_back(start);
      }
    }
    if (n >= last_) done = true;
    if (n < keep_from_) return;
    RecordPlace place;
    place.dropped = d.record_finding;
    int index = -1;
    if (d.record != 0 && d.record == record_) {
      if (record_index_ < 0) {
        record_index_ = static_cast<int>(records.size());
        records.push_back({record_written_});
      }
      index = record_index_;
      place.in_record = true;
      place.line = d.record_line;
      place.lines = record_lines_;
    }
    places.push_back(place);
    record_of.push_back(index);
  }

  bool done = false;
  uint64_t stopped_at = 0;
  std::vector<RecordPlace> places;  // of lines keep_from, keep_from + 1, ...
  std::vector<int> record_of;       // the index in `records` of each one's record, or -1
  std::vector<WalkedRecord> records;
  std::vector<RecordStart> starts;

 private:
  const uint64_t from_;
  const uint64_t keep_from_;
  const uint64_t last_;
  const ReportLines& lines_;
  std::vector<RecordStart>& checkpoints_;
  const uint64_t stride_;
  // The record whose decisions are being told.
  uint64_t record_ = 0;
  std::optional<std::string> record_written_;
  int record_lines_ = 0;
  int record_index_ = -1;  // in `records`, once one of its lines is kept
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
  walked_from_ = 0;
  walked_places_.clear();
  walked_record_of_.clear();
  walked_records_.clear();
  record_starts_.assign(1, RecordStart{1, Carried{}});
  walk_starts_.clear();
}

RecordPlace PreviewReport::PlaceOf(uint64_t n) {
  if (!settings_.records.IsOn() || n == 0) return {};
  if (stop_line_ != 0 && n > stop_line_) return {};
  if (n < walked_from_ || n >= walked_from_ + walked_places_.size()) {
    if (reader_.LineCountKnown() && n > reader_.LineCount()) return {};
    WalkRecords(n, n + kWalkAhead);
    if (n < walked_from_ || n >= walked_from_ + walked_places_.size()) return {};
  }
  return walked_places_[n - walked_from_];
}

void PreviewReport::WalkRecords(uint64_t first, uint64_t last) {
  // The nearest start at or before `first`: of the last walk, else a checkpoint.
  RecordStart from = record_starts_.front();
  for (const RecordStart& start : record_starts_) {
    if (start.line <= first) from = start;
  }
  for (const RecordStart& start : walk_starts_) {
    if (start.line <= first && start.line > from.line) from = start;
  }
  // The lines a little above `first` are kept too, for the screen above a line asked for.
  const uint64_t keep_from = std::max(from.line, first > kWalkAhead ? first - kWalkAhead : 1);
  ReportLines lines(reader_, from.line, UINT64_MAX);
  RecordWalker walker(from.line, keep_from, last, lines, record_starts_, kValuesStride);
  lines.StopWhen(&walker.done, kWalkLinesPerRead);
  ObserveConversion(plan_, lines, walker, from.carried.values, from.line == 1 && !utf16_,
                    from.carried.filled);
  if (walker.stopped_at != 0) stop_line_ = walker.stopped_at;
  walked_from_ = keep_from;
  walked_places_ = std::move(walker.places);
  walked_record_of_ = std::move(walker.record_of);
  walked_records_ = std::move(walker.records);
  walk_starts_ = std::move(walker.starts);
}

std::optional<std::string> PreviewReport::RecordDelimitedLine(uint64_t n, uint64_t* stopped_at) {
  const RecordPlace place = PlaceOf(n);
  if (stop_line_ != 0 && stop_line_ < n) {
    *stopped_at = stop_line_;
    return std::nullopt;
  }
  if (!place.in_record) return std::nullopt;
  const int index = walked_record_of_[n - walked_from_];
  return walked_records_[static_cast<size_t>(index)].written;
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
  if (settings_.records.IsOn()) return RecordDelimitedLine(n, stopped_at);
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
