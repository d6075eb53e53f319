#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "convert/conversion_plan.h"
#include "engine/conversion_types.h"
#include "platform/byte_stream.h"
#include "settings/conversion_settings.h"

namespace colsift {

// The value trimmed of spaces and reduced to "-", "." and the digits; "0" when nothing is left.
std::string NumericOnly(std::string_view value);

// Converts every line of `source` into delimited lines on `sink` and flushes the sink.
// A line ends at CR, LF or CR LF (or the end of the input); zero bytes are dropped.
// A triggered group row that can't be cut (Start below 1, negative Length) throws
// RunError(5) after the lines before it have been written and flushed. Failures of the
// source or the sink propagate as their RunError. Touches no screen and no file by name.
ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress = {});

// ConvertStream on `threads` threads: 0 lets it choose (the cores the process may run on, for a
// regular file large enough to gain from them), 1 converts on one thread. Only a source that
// can be read at any offset is spread over threads, and for such a source of more than a few
// megabytes the converting runs on a worker while the calling thread writes, on one thread
// too; the output is the same for any count.
ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress, size_t threads);

// ConvertStream with the plan the caller made of the run's settings (a run that checked its
// patterns before opening its files made it then): no plan is made here.
ConversionCounts ConvertStream(const SharedPlan& plan, ByteSource& source, ByteSink& sink,
                               const ProgressFn& progress, size_t threads);

// ConvertStream with chosen buffer sizes; the output is the same for any sizes.
ConversionCounts ConvertStream(const ConversionSettings& settings, ByteSource& source,
                               ByteSink& sink, const ProgressFn& progress,
                               const ConvertBuffers& buffers);

}  // namespace colsift
