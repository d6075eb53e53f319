#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_stream.h"

namespace colsift::propose {

// The lines a proposal reads: the whole report when it is small, else evenly spaced stretches
// of it, so that the work stays bounded whatever the report's size.
struct ReportSample {
  std::string bytes;  // the stretches, each made of whole lines, one after another
  std::vector<std::string> lines;  // the lines of `bytes`, without their line ends
  // Index in `lines` of the first line of each stretch; a page heading that repeats is looked
  // for within a stretch, never across the gap between two.
  std::vector<size_t> stretch_starts;
  uint64_t report_size = 0;  // bytes of the whole report, when known
  bool whole = true;         // the sample is the whole report
};

// How much of a report a proposal reads.
struct SampleBounds {
  size_t whole_below = size_t{4} << 20;  // a report smaller than this is read whole
  size_t stretches = 48;                 // else this many stretches ...
  size_t stretch_size = size_t{64} << 10;  // ... of this many bytes, spread evenly
};

// Reads the sample of `source`. A source that can be read at any offset and is larger than the
// bound is read in stretches; any other is read from its start up to the bound (a pipe can't
// skip). A stretch after the first starts at the first line start in it; each ends at its last
// line end. Line ends are CR, LF or CR LF; zero bytes are dropped. Throws the source's RunError.
ReportSample ReadSample(ByteSource& source, const SampleBounds& bounds = {});

// Splits `bytes` into lines by the report's line rule (CR, LF, CR LF; zero bytes dropped).
std::vector<std::string> SplitLines(const std::string& bytes);

}  // namespace colsift::propose
