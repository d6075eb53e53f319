#include "propose/report_sample.h"

#include <algorithm>

namespace colsift::propose {
namespace {

// Reads up to `size` bytes from `offset`, fewer only at the end of the source.
std::string ReadStretch(const ByteSource& source, uint64_t offset, size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const size_t n = source.ReadAt(offset + got, bytes.data() + got, size - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

// The part of a stretch that holds whole lines: from the first line start (the stretch's own
// start when it is the report's) to just past the last line end (its end at the report's end).
std::string_view WholeLines(std::string_view bytes, bool at_report_start, bool at_report_end) {
  size_t begin = 0;
  if (!at_report_start) {
    const size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) return {};
    begin = end + 1;
    // The LF of a CR LF pair belongs to the line before.
    if (bytes[end] == '\r' && begin < bytes.size() && bytes[begin] == '\n') ++begin;
  }
  size_t end = bytes.size();
  if (!at_report_end) {
    const size_t last = bytes.find_last_of("\r\n");
    if (last == std::string_view::npos || last < begin) return {};
    end = last + 1;
  }
  return bytes.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r') {
        size_t j = i + 1;
        while (j < bytes.size() && bytes[j] == '\0') ++j;
        if (j < bytes.size() && bytes[j] == '\n') i = j;
      }
    } else if (c != '\0') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

ReportSample ReadSample(ByteSource& source, const SampleBounds& bounds) {
  ReportSample sample;
  const int64_t size = source.SizeHint();
  if (size >= 0) sample.report_size = static_cast<uint64_t>(size);
  const size_t spread = bounds.stretches * bounds.stretch_size;
  if (source.CanReadAt() && size >= 0 && static_cast<uint64_t>(size) >= bounds.whole_below &&
      static_cast<uint64_t>(size) > spread) {
    sample.whole = false;
    const uint64_t total = static_cast<uint64_t>(size);
    const uint64_t step = (total - bounds.stretch_size) / std::max<size_t>(bounds.stretches - 1, 1);
    for (size_t k = 0; k < bounds.stretches; ++k) {
      const uint64_t offset = k * step;
      const std::string bytes = ReadStretch(source, offset, bounds.stretch_size);
      const bool at_end = offset + bytes.size() >= total;
      const std::string_view lines = WholeLines(bytes, offset == 0, at_end);
      if (lines.empty()) continue;
      sample.stretch_starts.push_back(sample.lines.size());
      std::vector<std::string> split = SplitLines(std::string(lines));
      sample.lines.insert(sample.lines.end(), split.begin(), split.end());
      sample.bytes.append(lines);
      // Each stretch ends with a whole line, so the next one's bytes start a line.
      if (at_end && !sample.bytes.empty() && sample.bytes.back() != '\n' &&
          sample.bytes.back() != '\r') {
        sample.bytes += "\r\n";
      }
    }
    return sample;
  }
  // Read from the start: the whole report, or as much of a stream as the bound allows.
  const size_t limit = std::max(bounds.whole_below, spread);
  std::string bytes;
  std::vector<char> buffer(size_t{1} << 16);
  while (bytes.size() < limit) {
    const size_t n = source.Read(buffer.data(), std::min(buffer.size(), limit - bytes.size()));
    if (n == 0) break;
    bytes.append(buffer.data(), n);
  }
  const bool ended = bytes.size() < limit;
  if (!ended) sample.whole = false;
  sample.bytes = std::string(WholeLines(bytes, true, ended));
  sample.lines = SplitLines(sample.bytes);
  sample.stretch_starts.push_back(0);
  return sample;
}

}  // namespace colsift::propose
