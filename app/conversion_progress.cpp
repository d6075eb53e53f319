/*
 * Shows a running conversion's percentage, either in the status box through the console or as one
 * line that rewrites itself on standard error. Update drops calls that come too soon or would
 * change nothing, and passes the rest to Show. Show remembers the width of the headless line so
 * that Finish can blank it out.
 */
#include "app/conversion_progress.h"

#include <cstdio>

#include "screen/colour_map.h"
#include "screen/palette.h"

namespace colsift {
namespace {

constexpr int kPercentRow = 23;
constexpr int kPercentColumn = 56;
constexpr std::string_view kLineLabel = "Processing Input File: ";

void WriteToStandardError(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Pads to four cells: 50 of 200 gives 25 and so " 25%". The percentage is at most 100, even if
// done passes total, so the padding can't go below zero.
std::string PercentCells(uint64_t done, int64_t total) {
  if (total <= 0) return "";
  const uint64_t size = static_cast<uint64_t>(total);
  uint64_t percent = 100;
  if (done < size) {
    // Exact for any 63-bit size, where done * 100 no longer fits 64 bits.
    __extension__ using Wide = unsigned __int128;
    percent = static_cast<uint64_t>(Wide{done} * 100 / size);  // below 100 while done < size
  }
  std::string cells = std::to_string(percent) + "%";
  return std::string(4 - cells.size(), ' ') + cells;
}

std::string HeadlessProgressLine(std::string_view percent) {
  std::string line = "\r";
  line += kLineLabel;
  line += percent;
  return line;
}

std::string HeadlessProgressClear(size_t width) {
  return "\r" + std::string(width, ' ') + "\r";
}

ConversionProgress::Display ChooseProgressDisplay(bool headless, bool error_is_terminal) {
  using Display = ConversionProgress::Display;
  if (!headless) return Display::kStatusBox;
  return error_is_terminal ? Display::kErrorLine : Display::kNone;
}

// An unknown or zero size turns the display off, as there is no percentage to show.
ConversionProgress::ConversionProgress(Console& console, Display display, int64_t total,
                                       Clock clock, LineWriter write_line)
    : console_(console),
      display_(total > 0 ? display : Display::kNone),
      total_(total),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      write_line_(write_line ? std::move(write_line) : LineWriter(&WriteToStandardError)) {}

ConversionProgress::~ConversionProgress() { Finish(); }

void ConversionProgress::Update(uint64_t done) {
  if (display_ == Display::kNone) return;
  const auto now = clock_();
  // shown_once_ lets the first call through, whatever time the clock gives.
  if (shown_once_ && now - last_shown_ < kInterval) return;
  const std::string percent = PercentCells(done, total_);
  // Returning before last_shown_ is set means the next change of text needn't wait for a new
  // interval.
  if (percent == last_text_) return;
  shown_once_ = true;
  last_shown_ = now;
  last_text_ = percent;
  Show(percent);
}

void ConversionProgress::Show(const std::string& percent) {
  if (display_ == Display::kStatusBox) {
    console_.SetColors(C(kInfoLineFg), C(kInfoLineBg));
    console_.MoveCursor(kPercentRow, kPercentColumn);
    console_.WriteText(percent);
    // A pause of no time puts the cells on the terminal and leaves typed keys queued.
    console_.Pause(0);
    return;
  }
  const std::string line = HeadlessProgressLine(percent);
  write_line_(line);
  line_width_ = line.size() - 1;  // the carriage return takes no column
}

void ConversionProgress::Finish() {
  // A width of 0 means no line is there, so the destructor's call after an earlier Finish writes
  // nothing.
  if (line_width_ == 0) return;
  write_line_(HeadlessProgressClear(line_width_));
  line_width_ = 0;
}

}  // namespace colsift
