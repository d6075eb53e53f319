/*
 * Converts one opened input into a sink of rows along one of two paths. A plain conversion goes to
 * ConvertStream, which may use several threads; with source columns or counting, a RowWriter
 * observes the engine line by line and puts the rows together itself. On both paths the header
 * goes out first, and a recorded stop signal ends the work with a SignalExit thrown from inside
 * the callback.
 */
#include "batch/input_conversion.h"

#include "engine/report_conversion.h"
#include "engine/line_observer.h"
#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"

namespace colsift::batch {
namespace {

constexpr size_t kRowBlock = size_t{1} << 20;
// How many lines an observed conversion goes between looks at the stop signal.
constexpr uint64_t kLinesBetweenLooks = 4096;

void StopIfSignalled(const std::atomic<int>* stop_signal) {
  if (stop_signal == nullptr) return;
  // Relaxed order is enough, as nothing but the number itself is read on the strength of it.
  if (const int signal_number = stop_signal->load(std::memory_order_relaxed); signal_number != 0) {
    throw SignalExit(signal_number);
  }
}

// Writes the rows the engine decides on, each after the source columns, and counts the lines.
class RowWriter : public LineObserver {
 public:
  RowWriter(const InputConversion& how, const SharedPlan& plan, ByteSink& rows)
      : how_(how), rows_(rows) {
    if (how.count) counter_.emplace(*how.settings, plan);
  }

  void Observe(const LineDecision& line) override {
    if (counter_) counter_->Observe(line);
    ++outcome_.lines_read;
    // Only noted here: ConvertInput throws once the rows still held in block_ have been written.
    if (line.uncut_row != 0) uncut_ = true;
    if (line.number % kLinesBetweenLooks == 0) {
      StopIfSignalled(how_.stop_signal);
      if (how_.progress) how_.progress(0);
    }
    if (!line.wrote) return;
    ++outcome_.written;
    if (how_.source_prefix) {
      block_ += *how_.source_prefix;
      block_ += std::to_string(line.number);
      block_ += ',';
    }
    block_ += line.written;
    block_ += "\r\n";
    // Rows gather up to 1 MiB (1,048,576 bytes) before a write; a block ends with a whole row and
    // so may be a little longer.
    if (block_.size() >= kRowBlock) Push();
  }

  void Push() {
    if (block_.empty()) return;
    rows_.Write(block_.data(), block_.size());
    block_.clear();
  }

  bool Uncut() const { return uncut_; }
  InputOutcome Outcome() {
    if (counter_) outcome_.summary = counter_->Summary();
    return outcome_;
  }

 private:
  const InputConversion& how_;
  ByteSink& rows_;
  std::optional<CheckCounter> counter_;
  std::string block_;
  InputOutcome outcome_;
  bool uncut_ = false;
};

}  // namespace

InputOutcome ConvertInput(const InputConversion& how, ByteSource& source, ByteSink& rows) {
  // The run writes the header itself: for the first input only on a stream, with the source
  // columns' names.
  const SharedPlan plan = how.plan ? how.plan : InputPlan(*how.settings);
  if (!how.header.empty()) rows.Write(how.header.data(), how.header.size());
  StopIfSignalled(how.stop_signal);

  if (!how.source_prefix && !how.count) {
    const ProgressFn progress = [&how](uint64_t bytes_read) {
      StopIfSignalled(how.stop_signal);
      if (how.progress) how.progress(bytes_read);
    };
    const ConversionCounts counts = ConvertStream(plan, source, rows, progress, how.threads);
    return {counts.lines_read, counts.lines_written, std::nullopt};
  }

  RowWriter writer(how, plan, rows);
  ObserveConversion(plan, source, writer);
  // The last block is rarely full, so it must be pushed before the flush.
  writer.Push();
  rows.Flush();
  if (writer.Uncut()) throw RunError(err::kIllegalFunctionCall);
  return writer.Outcome();
}

SharedPlan InputPlan(const ConversionSettings& settings) {
  // Works on a copy, so the caller's settings keep their header line.
  ConversionSettings without_header = settings;
  without_header.options.header_line = false;
  return MakeSharedPlan(without_header);
}

CheckSummary CheckInput(const ConversionSettings& settings, const SharedPlan& plan,
                        ByteSource& source) {
  return CheckReport(settings, plan, source);
}

}  // namespace colsift::batch
