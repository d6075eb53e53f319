#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "screen/console.h"

namespace colsift {

// The console of tests: the same screen model as the terminal, with scripted keys and a virtual
// clock. A key wait after the script has run out fails the test at once (throws
// ScriptExhausted) instead of blocking.
class ScriptExhausted : public std::exception {
 public:
  const char* what() const noexcept override { return "key script exhausted"; }
};

class VirtualConsole;  // defined by the screen toolkit; the interface below is what tests use:
//   void QueueText(std::string_view chars);      each byte one key
//   void QueueKey(std::string key);              one key as ReadKey returns it (ExtendedKey(72))
//   size_t KeysLeft() const;
//   std::string RowText(int row) const;          UTF-8 glyphs, trailing blanks trimmed
//   std::string RowBytes(int row) const;         80 code page 437 bytes
//   std::string ScreenText() const;              rows 1-25 as RowText joined by "\n"
//   uint8_t CharAt(int row, int column) const;
//   int ForegroundAt(int row, int column) const;
//   int BackgroundAt(int row, int column) const;
//   int BeepCount() const;
//   double ElapsedSeconds() const;               virtual time spent in pauses
//   void SetColorDisplay(bool colors);           what HasColors answers

}  // namespace colsift
