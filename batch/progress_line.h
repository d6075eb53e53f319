#pragma once

#include <cstdint>
#include <string>

namespace colsift::batch {

// Where a run of many inputs stands.
struct RunProgress {
  uint64_t files_done = 0;
  uint64_t files = 0;
  uint64_t bytes_done = 0;
  uint64_t bytes = 0;  // of all inputs whose size is known
  double seconds = 0;  // since the run started
};

// "colsift: 12/1000 files, 240 MB of 2.0 GB, 80.0 MB/s, 0:23 left": no rate and no time left
// before anything was read.
std::string ProgressText(const RunProgress& progress);

// The line that shows the progress on standard error while it is a terminal: redrawn in place
// and erased at the end. Does nothing when standard error is not a terminal (or `wanted` is
// off). Not thread-safe: one thread draws it, and failures are written through WriteLine.
class ProgressLine {
 public:
  explicit ProgressLine(bool wanted);
  ~ProgressLine();
  void Show(const RunProgress& progress);
  // Writes a whole line of its own (a failure) above the progress.
  void WriteLine(const std::string& line);
  void Erase();

 private:
  bool shown_ = false;
  bool active_ = false;
};

}  // namespace colsift::batch
