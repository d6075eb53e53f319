#include "screen/terminal_console.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <langinfo.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "screen/consoles.h"
#include "screen/cp437.h"
#include "screen/terminal_keys.h"
#include "screen/terminal_signals.h"

namespace colsift {
namespace {

// How long a key wait sleeps between looks at the signal flag.
constexpr int kPollMilliseconds = 50;
// Esc is one key once nothing follows it for this long, so a slow link does not split an
// arrow key's sequence into Esc and letters.
constexpr int kEscapeDelayMilliseconds = 100;
// Most keys a pause takes over from the terminal's buffer before it starts to wait.
constexpr int kMaxTypeAhead = 256;
constexpr char kTooSmallNotice[] = "Colsift needs a terminal of at least 80 x 25; please enlarge it";

TerminalConsole* g_active = nullptr;

void RestoreActiveAtExit() {
  if (g_active != nullptr) g_active->Restore();
}

std::terminate_handler g_previous_terminate = nullptr;

void RestoreActiveThenTerminate() {
  RestoreActiveAtExit();
  if (g_previous_terminate != nullptr) g_previous_terminate();
  std::abort();
}

void RegisterLastResorts() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  std::atexit(RestoreActiveAtExit);
  g_previous_terminate = std::set_terminate(RestoreActiveThenTerminate);
}

// ncursesw needs a character set that has the box glyphs. A terminal whose locale names none
// (LANG unset, as under cron or a bare tmux) is taken to be UTF-8, which every current
// terminal speaks.
void SetUpLocale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
}

// Writes a terminal mode switch past the terminal library, which has none for it.
void WriteToTerminal(const char* sequence) {
  std::fflush(stdout);
  size_t left = std::strlen(sequence);
  while (left > 0) {
    const ssize_t written = write(STDOUT_FILENO, sequence, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    sequence += written;
    left -= static_cast<size_t>(written);
  }
}

SCREEN* AsScreen(void* screen) { return static_cast<SCREEN*>(screen); }

short PairOf(const TerminalLook& look, TerminalDepth depth) {
  if (depth == TerminalDepth::kColors16) {
    return static_cast<short>(1 + look.foreground + 16 * look.background);
  }
  if (depth == TerminalDepth::kColors8) {
    // Pair 0 is fixed as the default colours, set to white on black: fg 7 on bg 0 lands there.
    const int pair = look.background * 8 + (look.foreground ^ 7);
    return static_cast<short>(pair < COLOR_PAIRS ? pair : 0);
  }
  return 0;
}

}  // namespace

TerminalConsole::TerminalConsole() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw TerminalUnavailable("TERM is not set, so the terminal can't be driven");
  }
  if (std::strcmp(term, "dumb") == 0) {
    throw TerminalUnavailable("TERM is dumb, so the terminal can't show full screens");
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    throw TerminalUnavailable("standard input and output must be a terminal");
  }
  if (g_active != nullptr) throw TerminalUnavailable("the terminal is already in use");

  SetUpLocale();
  terminal_signals::NoteShellState();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    throw TerminalUnavailable(std::string("the terminal type ") + term + " is not known");
  }
  screen_ = screen;
  open_ = true;
  platform::ClearTerminationSignal();
  g_active = this;
  try {
    set_term(screen);
    cbreak();  // signals stay on: Ctrl-C, Ctrl-Z
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(kEscapeDelayMilliseconds);
    define_key(kPasteStartSequence, kPasteStartKeyCode);
    define_key(kPasteEndSequence, kPasteEndKeyCode);
    SetUpColors();
    // The console's Ctrl-Z handler replaces the terminal library's, which does its work inside
    // the handler, in the middle of whatever the program was drawing.
    terminal_signals::Install();
    RegisterLastResorts();
    OnResize();
    // Pastes come bracketed from here on; every way out (Restore, the signal handlers' last
    // words, a stop for the shell) switches it off again.
    WriteToTerminal(kBracketedPasteOn);
  } catch (...) {
    Restore();
    throw;
  }
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() {
  if (!open_) return;
  open_ = false;
  set_term(AsScreen(screen_));
  flushinp();  // keys typed ahead must not reach the shell
  endwin();
  WriteToTerminal(kBracketedPasteOff);
  delscreen(AsScreen(screen_));
  screen_ = nullptr;
  terminal_signals::Remove();
  if (g_active == this) g_active = nullptr;
}

void TerminalConsole::SetUpColors() {
  if (!has_colors()) {
    depth_ = TerminalDepth::kMonochrome;
    return;
  }
  start_color();
  if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
    depth_ = TerminalDepth::kColors16;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        init_pair(static_cast<short>(1 + fg + 16 * bg), static_cast<short>(fg),
                  static_cast<short>(bg));
      }
    }
    return;
  }
  depth_ = TerminalDepth::kColors8;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 8; ++fg) {
      const int pair = bg * 8 + (fg ^ 7);
      if (pair > 0 && pair < COLOR_PAIRS) {
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
      }
    }
  }
}

void TerminalConsole::Paint() {
  if (!open_ || too_small_) return;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = model_.At(row, column);
      // Compared as shown: a wide character's second cell shows differently when the cell
      // before it changes.
      const PaintedCell now{model_.ShownCharacter(row, column), cell.foreground, cell.background};
      PaintedCell& shown = painted_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
      if (painted_valid_ && shown == now) continue;
      shown = now;
      if (now.glyph == 0) continue;  // covered by the wide character painted before it
      const TerminalLook look = LookOf(cell.foreground, cell.background, depth_);
      attr_t attributes = A_NORMAL;
      if (look.bold) attributes |= A_BOLD;
      if (look.blink) attributes |= A_BLINK;
      if (look.reverse) attributes |= A_REVERSE;
      const wchar_t glyph[2] = {static_cast<wchar_t>(now.glyph), L'\0'};
      cchar_t character;
      setcchar(&character, glyph, attributes, PairOf(look, depth_), nullptr);
      mvwadd_wch(stdscr, row - 1, column - 1, &character);
    }
  }
  painted_valid_ = true;
  wmove(stdscr, model_.CursorRow() - 1, std::min(model_.CursorColumn(), kScreenColumns) - 1);
  wrefresh(stdscr);
}

void TerminalConsole::OnResize() {
  int rows = 0;
  int width = 0;
  getmaxyx(stdscr, rows, width);
  too_small_ = rows < kScreenRows || width < kScreenColumns;
  painted_valid_ = false;
  wclear(stdscr);  // the next refresh repaints the whole terminal
  if (too_small_) {
    wattrset(stdscr, A_NORMAL);
    mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, std::max(width, 1));
    wrefresh(stdscr);
    return;
  }
  Paint();
}

void TerminalConsole::ServiceSuspend() {
  if (!open_) return;
  if (terminal_signals::TakeSuspendRequest()) {
    set_term(AsScreen(screen_));
    endwin();  // shell modes, main screen, cursor shown; the next refresh undoes it
    WriteToTerminal(kBracketedPasteOff);
    terminal_signals::StopUntilContinued();
    // The shell may have switched it off for the program it continues.
    WriteToTerminal(kBracketedPasteOn);
    terminal_signals::SuspendServed();
  }
  if (!terminal_signals::TakeRepaintRequest()) return;
  // The terminal may have been used, or resized, while the program was stopped.
  clearok(curscr, TRUE);
  OnResize();
}

void TerminalConsole::ThrowIfSignalled() {
  ServiceSuspend();
  const int signal_number = platform::PendingTerminationSignal();
  if (signal_number == 0) return;
  Restore();
  throw SignalExit(signal_number);
}

std::optional<std::string> TerminalConsole::TakeKey(int timeout_ms) {
  ThrowIfSignalled();
  Paint();
  if (!pending_.empty()) {
    std::string key = std::move(pending_.front());
    pending_.pop_front();
    return key;
  }
  std::optional<std::string> key = NextKey(timeout_ms);
  ThrowIfSignalled();
  return key;
}

std::string TerminalConsole::ReadKey() { return TakeKey(0).value_or(std::string()); }

std::string TerminalConsole::WaitForKey() {
  while (true) {
    std::optional<std::string> key = TakeKey(kPollMilliseconds);
    if (key && !key->empty()) return *key;
  }
}

void TerminalConsole::Pause(int seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(std::max(seconds, 0));
  // Keys typed before the pause began (during an earlier one, say) are queued, not counted:
  // only a key pressed while this pause runs ends it.
  for (int i = 0; i < kMaxTypeAhead; ++i) {
    std::optional<std::string> key = NextKey(0);
    if (!key) break;
    if (!key->empty()) pending_.push_back(std::move(*key));
  }
  while (true) {
    ThrowIfSignalled();
    Paint();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return;
    std::optional<std::string> key =
        NextKey(static_cast<int>(std::min<long long>(left, kPollMilliseconds)));
    ThrowIfSignalled();
    if (key && !key->empty()) {
      pending_.push_back(std::move(*key));  // the key that ends a pause stays queued
      return;
    }
  }
}

void TerminalConsole::Beep() {
  if (open_) beep();
}

void TerminalConsole::SelectHerculesGraphics() { throw RunError(err::kIllegalFunctionCall); }

std::unique_ptr<Console> OpenTerminalConsole() { return std::make_unique<TerminalConsole>(); }

void CheckForSignal() {
  if (g_active != nullptr) g_active->ServiceSuspend();
  const int signal_number = platform::PendingTerminationSignal();
  if (signal_number == 0) return;
  if (g_active != nullptr) g_active->Restore();
  throw SignalExit(signal_number);
}

}  // namespace colsift
