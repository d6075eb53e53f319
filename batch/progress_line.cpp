/*
 * Formats how far a run has come and keeps that text as a single line on the terminal. Show draws
 * over its previous line, and shown_ remembers that one is on the screen, so WriteLine can wipe it
 * before printing and the next Show brings it back.
 */
#include "batch/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace colsift::batch {
namespace {

// Waiting this long before the first drawing keeps short runs quiet.
constexpr double kQuietSeconds = 1.0;

// Units step by 1000: 1234567 is divided twice and gives "1.2 MB". The last unit takes whatever is
// left, however large.
std::string Bytes(double bytes) {
  const char* units[] = {"B", "kB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 1000 && unit < 4) {
    bytes /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
  return text;
}

std::string Duration(double seconds) {
  // Rounded to the nearest second before splitting, so 59.6 gives "1:00" and 3725 gives "1:02:05".
  const auto total = static_cast<uint64_t>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu",
                  static_cast<unsigned long long>(total / 3600),
                  static_cast<unsigned long long>(total / 60 % 60),
                  static_cast<unsigned long long>(total % 60));
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(total / 60),
                  static_cast<unsigned long long>(total % 60));
  }
  return text;
}

}  // namespace

std::string ProgressText(const RunProgress& p) {
  std::string text = "colsift: " + std::to_string(p.files_done) + "/" + std::to_string(p.files) +
                     " files, " + Bytes(static_cast<double>(p.bytes_done)) + " of " +
                     Bytes(static_cast<double>(p.bytes));
  if (p.bytes_done == 0 || p.seconds <= 0) return text;
  const double rate = static_cast<double>(p.bytes_done) / p.seconds;
  text += ", " + Bytes(rate) + "/s";
  // The total covers only inputs of known size, so the bytes done can pass it; the unsigned
  // difference would then wrap to a huge time.
  if (p.bytes > p.bytes_done) {
    text += ", " + Duration(static_cast<double>(p.bytes - p.bytes_done) / rate) + " left";
  }
  return text;
}

ProgressLine::ProgressLine(bool wanted) : active_(wanted && ::isatty(STDERR_FILENO) != 0) {}

ProgressLine::~ProgressLine() { Erase(); }

void ProgressLine::Show(const RunProgress& progress) {
  if (!active_ || progress.seconds < kQuietSeconds) return;
  // Cut to the width of a narrow terminal so the line never wraps.
  std::string text = ProgressText(progress).substr(0, 79);
  // The carriage return goes back to the line's start, and the escape sequence clears what a
  // longer earlier text left behind.
  std::fprintf(stderr, "\r%s\033[K", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::WriteLine(const std::string& line) {
  Erase();
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void ProgressLine::Erase() {
  // Without a drawn line nothing is written, so no escape sequences end up in a redirected
  // standard error.
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

}  // namespace colsift::batch
