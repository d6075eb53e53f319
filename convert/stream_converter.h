#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "convert/conversion_plan.h"
#include "convert/line_builder.h"
#include "convert/line_converter.h"
#include "convert/line_transform.h"
#include "convert/long_line.h"
#include "convert/output_buffer.h"
#include "convert/pattern_scanner.h"

namespace colsift {

// The loop around the per-line work: reads the source in large blocks, finds the line ends in
// place, streams lines longer than a block through a LongLine, and gathers the output into a
// large buffer that goes to the sink in blocks.
class StreamConverter {
 public:
  StreamConverter(const ConversionSettings& settings, const ConvertBuffers& buffers);

  ConversionCounts Run(ByteSource& source, ByteSink& sink, const ProgressFn& progress);

 private:
  void ReadAll(ByteSource& source, ByteSink& sink, const ProgressFn& progress);
  // Treats every whole line in [begin_, end_) and moves begin_ past it.
  void TakeWholeLines(ByteSink& sink);
  void EndLine(const char* data, size_t size, ByteSink& sink);
  // Adds a piece of a line too long for the buffer, as the conversion sees it.
  void FeedLongLine(const char* data, size_t size);
  void WriteOutput(ByteSink& sink);

  ConversionPlan plan_;
  PatternScanner scanner_;
  LineBuilder builder_;
  LongLine long_line_;
  LineTransform transform_;  // form feeds and tabs, applied before every test and cut
  std::string header_;       // written before the first line
  size_t write_size_;
  std::unique_ptr<char[]> input_;  // not zero-filled: a short input touches little of it
  size_t capacity_;
  size_t begin_ = 0;  // first byte not yet taken
  size_t end_ = 0;    // end of the bytes read
  bool skip_lf_ = false;  // the last line ended at a CR: a LF right after it belongs to it
  bool sink_failed_ = false;
  OutputBuffer output_;
  ConversionCounts counts_;
};

}  // namespace colsift
