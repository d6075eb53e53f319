#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// The share of the input read so far as the four cells the status box shows, "  0%" to
// "100%"; empty when the size is unknown (negative) or zero.
std::string PercentCells(uint64_t done, int64_t total);

// What a headless run writes to a terminal on standard error to show `percent` (PercentCells):
// one line, started with a carriage return so each update overwrites the last.
std::string HeadlessProgressLine(std::string_view percent);
// Blanks over a line of `width` characters written by HeadlessProgressLine, the cursor back
// at its start.
std::string HeadlessProgressClear(size_t width);

// Shows how far a conversion has got while it runs, on the calling thread only.
class ConversionProgress {
 public:
  enum class Display {
    kNone,       // nobody is looking
    kStatusBox,  // the percentage inside the status box, row 23, columns 56 to 59
    kErrorLine,  // one line on a terminal's standard error (a headless run)
  };
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using LineWriter = std::function<void(std::string_view)>;

  // `total` is the input's size, negative when unknown. By default time is the steady clock
  // and the line goes to standard error.
  ConversionProgress(Console& console, Display display, int64_t total, Clock clock = {},
                     LineWriter write_line = {});
  // Clears the headless line, so whatever follows (an error message) starts on a clean line.
  ~ConversionProgress();
  ConversionProgress(const ConversionProgress&) = delete;
  ConversionProgress& operator=(const ConversionProgress&) = delete;

  // Shows `done` bytes of the total: at most ten times a second, and only when the text changes.
  void Update(uint64_t done);
  // Clears the headless line now; nothing else changes on the screen.
  void Finish();

  static constexpr std::chrono::milliseconds kInterval{100};

 private:
  void Show(const std::string& percent);

  Console& console_;
  Display display_;
  int64_t total_;
  Clock clock_;
  LineWriter write_line_;
  bool shown_once_ = false;
  std::chrono::steady_clock::time_point last_shown_{};
  std::string last_text_;
  size_t line_width_ = 0;  // characters of the headless line on the terminal, 0 when none
};

// How a conversion shows progress: in the status box when the screen is drawn, else on
// standard error when that is a terminal, else not at all.
ConversionProgress::Display ChooseProgressDisplay(bool headless, bool error_is_terminal);

}  // namespace colsift
