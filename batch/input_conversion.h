#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "convert/conversion_plan.h"
#include "platform/byte_stream.h"
#include "preview/conversion_check.h"
#include "settings/conversion_settings.h"

namespace colsift::batch {

// How one input of a run is converted.
struct InputConversion {
  const ConversionSettings* settings = nullptr;  // as loaded, texts in the report's code page
  // The run's InputPlan of *settings, made once for all its inputs; unset, each input makes one.
  SharedPlan plan;
  std::string header;         // written before the rows ("" for none)
  // With source columns: the first value of every row (the input's name, formatted as a
  // character value and followed by a comma); unset without them.
  std::optional<std::string> source_prefix;
  bool count = false;         // sum up the lines as the check does
  size_t threads = 0;         // for ConvertStream; used only when neither of the above is on
  // Set to a signal's number by the run when one came: the conversion stops with SignalExit.
  const std::atomic<int>* stop_signal = nullptr;
  // Called with the input bytes read so far, now and then (from the converting thread).
  std::function<void(uint64_t)> progress;
};

struct InputOutcome {
  uint64_t lines_read = 0;
  uint64_t written = 0;
  std::optional<CheckSummary> summary;  // with `count`
};

// Converts `source` into `rows` (flushed at the end). Source columns and counting observe the
// engine line by line on the calling thread; otherwise ConvertStream may spread one large
// input over `threads`. A group row that can't be cut throws RunError(5) after the rows before
// it, as a single conversion does; failures of the source and of `rows` propagate.
InputOutcome ConvertInput(const InputConversion& how, ByteSource& source, ByteSink& rows);

// The plan an input converts with: that of `settings` without the header line, which the run
// writes itself.
SharedPlan InputPlan(const ConversionSettings& settings);

// The check of one input as JSON-ready counts (nothing written), with the plan of `settings`.
CheckSummary CheckInput(const ConversionSettings& settings, const SharedPlan& plan,
                        ByteSource& source);

}  // namespace colsift::batch
