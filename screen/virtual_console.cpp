#include "screen/virtual_console.h"

#include <algorithm>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "screen/cp437.h"

namespace colsift {
namespace {

// How much virtual time one empty ReadKey poll takes.
constexpr double kPollSeconds = 0.01;

}  // namespace

void VirtualConsole::QueueText(std::string_view chars) {
  for (char c : chars) QueueKey(std::string(1, c));
}

void VirtualConsole::QueueKey(std::string key) { QueueKeyAfter(0, std::move(key)); }

void VirtualConsole::QueueKeyAfter(double seconds, std::string key) {
  double arrival = now_ + seconds;
  if (!keys_.empty()) arrival = std::max(arrival, keys_.back().arrival);
  keys_.push_back({std::move(key), arrival});
}

std::string VirtualConsole::ReadKey() {
  if (keys_.empty()) throw ScriptExhausted();
  if (keys_.front().arrival > now_) {
    now_ += kPollSeconds;
    return "";
  }
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  return key;
}

std::string VirtualConsole::WaitForKey() {
  if (keys_.empty()) throw ScriptExhausted();
  now_ = std::max(now_, keys_.front().arrival);
  return ReadKey();
}

void VirtualConsole::Pause(int seconds) {
  // Only a key that arrives while the pause runs ends it; keys that were waiting already when
  // it began (typed during an earlier pause, say) stay queued and let the pause run its time.
  const double start = now_;
  const double end = start + std::max(seconds, 0);
  const auto arriving = std::find_if(keys_.begin(), keys_.end(),
                                     [start](const ScriptedKey& k) { return k.arrival > start; });
  now_ = (arriving != keys_.end() && arriving->arrival < end) ? arriving->arrival : end;
}

void VirtualConsole::SelectHerculesGraphics() {
  if (!hercules_) throw RunError(err::kIllegalFunctionCall);
}

std::string VirtualConsole::RowBytes(int row) const {
  std::string bytes;
  for (int column = 1; column <= kScreenColumns; ++column) {
    bytes += static_cast<char>(model_.At(row, column).code);
  }
  return bytes;
}

std::string VirtualConsole::RowText(int row) const {
  std::string text;
  size_t shown = 0;  // the length of the text up to its last glyph that is not a blank
  for (int column = 1; column <= kScreenColumns; ++column) {
    const char32_t glyph = model_.ShownCharacter(row, column);
    if (glyph == 0) continue;  // covered by a wide character
    AppendUtf8(text, glyph);
    if (glyph != U' ') shown = text.size();
  }
  text.resize(shown);
  return text;
}

std::string VirtualConsole::ScreenText() const {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) text += '\n';
    text += RowText(row);
  }
  return text;
}

std::string VirtualConsole::RowColors(int row) const {
  std::string runs;
  int column = 1;
  while (column <= kScreenColumns) {
    const Cell& first = model_.At(row, column);
    int count = 0;
    while (column <= kScreenColumns && model_.At(row, column).foreground == first.foreground &&
           model_.At(row, column).background == first.background) {
      ++count;
      ++column;
    }
    if (!runs.empty()) runs += ' ';
    runs += std::to_string(first.foreground) + "/" + std::to_string(first.background) + "*" +
            std::to_string(count);
  }
  return runs;
}

}  // namespace colsift
