#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "screen/model_console.h"
#include "screen/terminal_look.h"

namespace colsift {

// The console on a real terminal through ncursesw. The screen model is painted at every key
// read and pause, sending only the cells that changed since the last paint, each as its
// Unicode glyph. A terminal larger than 80x25 shows the screen at its top-left; a smaller one
// shows a one-line notice until it is resized (keys typed meanwhile are dropped).
// Create it through OpenTerminalConsole (consoles.h).
class TerminalConsole : public ModelConsole {
 public:
  // Throws TerminalUnavailable when stdin/stdout is no terminal or TERM is unset or dumb.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  std::string ReadKey() override;
  std::string WaitForKey() override;
  void Pause(int seconds) override;
  void Beep() override;
  void SelectHerculesGraphics() override;
  void SelectTextMode() override {}
  bool HasColors() const override { return depth_ != TerminalDepth::kMonochrome; }

  // Leaves the full screen: queued keys dropped, modes, colours and cursor as they were found.
  // Safe to call more than once.
  void Restore();

  // When Ctrl-Z was pressed: leaves the full screen, stops the program for the shell and
  // repaints everything once it is continued. Called by every wait and by CheckForSignal.
  void ServiceSuspend();

 private:
  void SetUpColors();
  void Paint();
  void PaintAll();
  void OnResize();
  // Throws SignalExit (after Restore) when a terminating signal has been recorded.
  void ThrowIfSignalled();
  // A key within `timeout_ms`: nullopt when none came, "" when what came is no key.
  std::optional<std::string> NextKey(int timeout_ms);
  // A key queued during a pause at once, else NextKey(timeout_ms); the screen painted and
  // signals acted on before and after the wait.
  std::optional<std::string> TakeKey(int timeout_ms);
  std::string KeyAfterEscape();
  // The rest of a paste once its start was read: one key (PastedKey), or "" when it held no
  // text.
  std::string ReadPaste();

  // What each terminal cell was last painted with: the glyph shown and the colours.
  struct PaintedCell {
    char32_t glyph = 0;
    uint8_t foreground = 0;
    uint8_t background = 0;
    friend bool operator==(const PaintedCell&, const PaintedCell&) = default;
  };
  std::array<PaintedCell, kScreenRows * kScreenColumns> painted_{};
  bool painted_valid_ = false;
  bool too_small_ = false;
  bool open_ = false;
  TerminalDepth depth_ = TerminalDepth::kMonochrome;
  std::deque<std::string> pending_;
  void* screen_ = nullptr;  // the ncurses SCREEN, kept opaque so this header needs no ncurses
};

}  // namespace colsift
