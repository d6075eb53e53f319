#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace colsift {

// What a run of the engine is given and gives back, shared by its front door and its drivers.

// Called now and then with the number of input bytes consumed so far.
using ProgressFn = std::function<void(uint64_t bytes_read)>;

struct ConversionCounts {
  uint64_t lines_read = 0;
  uint64_t lines_written = 0;
  uint64_t bytes_read = 0;
  // When records span lines: the records that reached their line limit with more lines to
  // come. Each is written as it stands and the lines after it up to the next start are
  // dropped; the run reports them as an error of the description once it has finished.
  uint64_t records_cut = 0;
};

// Sizes of the engine's buffers. The defaults suit every real use; tests make them small to
// reach the paths of lines longer than the read buffer.
struct ConvertBuffers {
  size_t read_size = size_t{1} << 20;   // input block; longer lines are streamed in pieces
  size_t write_size = size_t{1} << 20;  // output goes to the sink in blocks of about this size
};

}  // namespace colsift
