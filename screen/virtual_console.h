#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <string_view>

#include "screen/model_console.h"

namespace colsift {

// Thrown by a key wait of the VirtualConsole once its key script has run out, so a test that
// expects more input than it scripted fails at once instead of blocking.
class ScriptExhausted : public std::exception {
 public:
  const char* what() const noexcept override { return "key script exhausted"; }
};

// The console of tests: the same screen model as the terminal, with scripted keys and a virtual
// clock. Nothing sleeps: a pause moves the clock on, and ends early when a key arrives during
// it (a key queued at once, before the pause began, does not end it); the key stays queued.
class VirtualConsole : public ModelConsole {
 public:
  // Each byte one key, available at once.
  void QueueText(std::string_view chars);
  // One key as ReadKey returns it (a byte, or ExtendedKey(scan_code)), available at once.
  void QueueKey(std::string key);
  // One key that arrives `seconds` of virtual time from now (never before the keys queued
  // ahead of it).
  void QueueKeyAfter(double seconds, std::string key);
  size_t KeysLeft() const { return keys_.size(); }

  // A row as UTF-8 glyphs, trailing blanks trimmed.
  std::string RowText(int row) const;
  // A row's 80 code page 437 bytes.
  std::string RowBytes(int row) const;
  // Rows 1 to 25 as RowText, joined by "\n".
  std::string ScreenText() const;
  // A row's colours as runs "fg/bg*count" separated by blanks, e.g. "0/7*24 30/7*3 0/7*53".
  std::string RowColors(int row) const;
  uint8_t CharAt(int row, int column) const { return model_.At(row, column).code; }
  int ForegroundAt(int row, int column) const { return model_.At(row, column).foreground; }
  int BackgroundAt(int row, int column) const { return model_.At(row, column).background; }

  int BeepCount() const { return beeps_; }
  // Virtual time that has passed in pauses and key waits.
  double ElapsedSeconds() const { return now_; }
  // What HasColors answers (default: colours).
  void SetColorDisplay(bool colors) { colors_ = colors; }
  // Whether the Hercules graphics trial succeeds (default: it fails, as on a terminal).
  void SetHerculesAvailable(bool available) { hercules_ = available; }

  // A key that has arrived, or "" (and a little virtual time passes, so a polling loop waiting
  // for a later key gets there). Throws ScriptExhausted when no key is left at all.
  std::string ReadKey() override;
  // The next key, moving the clock to its arrival. Throws ScriptExhausted when none is left.
  std::string WaitForKey() override;
  void Pause(int seconds) override;
  void Beep() override { ++beeps_; }
  void SelectHerculesGraphics() override;
  void SelectTextMode() override {}
  bool HasColors() const override { return colors_; }

 private:
  struct ScriptedKey {
    std::string key;
    double arrival;
  };

  std::deque<ScriptedKey> keys_;
  double now_ = 0;
  int beeps_ = 0;
  bool colors_ = true;
  bool hercules_ = false;
};

}  // namespace colsift
