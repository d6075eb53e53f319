#include "screen/terminal_console.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include "platform/error_numbers.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"
#include "screen/consoles.h"
#include "screen/cp437.h"
#include "screen/keys.h"
#include "screen/terminal_keys.h"

namespace colsift {
namespace {

// How long a key wait sleeps between looks at the signal flag.
constexpr int kPollMilliseconds = 50;
// Esc is one key once nothing follows it for this long, so a slow link does not split an
// arrow key's sequence into Esc and letters.
constexpr int kEscapeDelayMilliseconds = 100;
// Bytes of an escape sequence the terminal library did not know arrive this close together.
constexpr int kSequenceGapMilliseconds = 25;
// Most keys a pause takes over from the terminal's buffer before it starts to wait.
constexpr int kMaxTypeAhead = 256;
constexpr char kTooSmallNotice[] = "Colsift needs a terminal of at least 80 x 25; please enlarge it";

// --- Signals -------------------------------------------------------------------------------
// SIGINT, SIGTERM and SIGHUP are recorded by the program's handlers (termination_signals.h); the
// console's waits notice them, restore the terminal and throw SignalExit, so every file is closed
// on the way out. If a second signal comes before that (the program is stuck in something that
// is no wait), the handler gives back the shell's modes with async-signal-safe calls and ends the
// process itself.

TerminalConsole* g_active = nullptr;
termios g_shell_modes{};
bool g_have_shell_modes = false;
char g_reset_sequence[256];
size_t g_reset_length = 0;

struct sigaction g_previous_tstp, g_previous_winch;

// Ctrl-Z. The handler only records it; a wait (or a long conversion's progress call) then
// leaves the full screen through the terminal library, stops the program and repaints when the
// shell continues it. A second Ctrl-Z before that finds the program stuck where it can't look,
// so the handler stops it itself with async-signal-safe calls only.
enum SuspendState : int { kRunning = 0, kSuspendAsked = 1, kSuspending = 2 };
std::atomic<int> g_suspend{kRunning};
std::atomic<bool> g_repaint_after_suspend{false};
char g_enter_sequence[128];
size_t g_enter_length = 0;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free flags");

// Async-signal-safe writes of a prepared sequence to the terminal.
void WriteSequence(const char* sequence, size_t length) {
  if (length == 0) return;
  ssize_t ignored = write(STDOUT_FILENO, sequence, length);
  (void)ignored;
}

// From inside a handler: the shell's modes and the main screen, as far as calls that are safe
// there can bring them back.
void LeaveTerminalFromHandler() {
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_modes);
  WriteSequence(g_reset_sequence, g_reset_length);
}

// Stops the whole program as Ctrl-Z does by default; returns once the shell continues it.
void StopUntilContinued();

extern "C" void RecordSuspend(int) {
  int expected = kRunning;
  if (g_suspend.compare_exchange_strong(expected, kSuspendAsked)) return;
  if (expected != kSuspendAsked) return;  // the console is stopping the program right now
  if (!g_suspend.compare_exchange_strong(expected, kSuspending)) return;
  const int saved_errno = errno;
  termios program_modes{};
  const bool have_program_modes = tcgetattr(STDIN_FILENO, &program_modes) == 0;
  LeaveTerminalFromHandler();
  StopUntilContinued();
  if (have_program_modes) tcsetattr(STDIN_FILENO, TCSADRAIN, &program_modes);
  WriteSequence(g_enter_sequence, g_enter_length);
  g_repaint_after_suspend = true;
  g_suspend = kRunning;
  errno = saved_errno;
}

void InstallSuspendHandler() {
  struct sigaction action {};
  action.sa_handler = RecordSuspend;
  sigemptyset(&action.sa_mask);
  // Not blocked while it runs: the stop it raises from inside must take effect.
  action.sa_flags = SA_RESTART | SA_NODEFER;
  sigaction(SIGTSTP, &action, nullptr);
}

void StopUntilContinued() {
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  sigemptyset(&stop_action.sa_mask);
  sigaction(SIGTSTP, &stop_action, nullptr);
  raise(SIGTSTP);
  InstallSuspendHandler();
}

void InstallSignalHandlers() {
  platform::SetLastWordsForSecondSignal(LeaveTerminalFromHandler);
  platform::InstallTerminationHandlers(/*restart_system_calls=*/true);  // the waits poll
}

void RemoveSignalHandlers() {
  platform::RemoveTerminationHandlers();
  platform::SetLastWordsForSecondSignal(nullptr);
}

template <size_t N>
size_t JoinCapabilities(std::initializer_list<const char*> names, char (&sequence)[N]) {
  size_t length = 0;
  for (const char* name : names) {
    const char* cap = tigetstr(name);
    if (cap == nullptr || cap == reinterpret_cast<char*>(-1)) continue;
    const size_t cap_length = std::strlen(cap);
    if (length + cap_length > N) break;
    std::memcpy(sequence + length, cap, cap_length);
    length += cap_length;
  }
  return length;
}

// The handlers' sequences, kept ready since a handler can't ask terminfo: leaving the
// alternate screen with attributes and cursor reset, and entering it again after a stop.
void PrepareSignalSequences() {
  g_reset_length = JoinCapabilities({"rmcup", "sgr0", "cnorm"}, g_reset_sequence);
  g_enter_length = JoinCapabilities({"smcup"}, g_enter_sequence);
}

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
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  sigaction(SIGTSTP, nullptr, &g_previous_tstp);
  sigaction(SIGWINCH, nullptr, &g_previous_winch);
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
    PrepareSignalSequences();
    SetUpColors();
    InstallSignalHandlers();
    // A shell without job control hands Ctrl-Z over ignored; that stays so. Otherwise the
    // console's own handler replaces the terminal library's, which does its work inside the
    // handler, in the middle of whatever the program was drawing.
    g_suspend = kRunning;
    g_repaint_after_suspend = false;
    if (g_previous_tstp.sa_handler == SIG_DFL) InstallSuspendHandler();
    RegisterLastResorts();
    OnResize();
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
  delscreen(AsScreen(screen_));
  screen_ = nullptr;
  RemoveSignalHandlers();
  sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  sigaction(SIGWINCH, &g_previous_winch, nullptr);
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
      Cell& shown = painted_[static_cast<size_t>((row - 1) * kScreenColumns + column - 1)];
      if (painted_valid_ && shown == cell) continue;
      shown = cell;
      const TerminalLook look = LookOf(cell.foreground, cell.background, depth_);
      attr_t attributes = A_NORMAL;
      if (look.bold) attributes |= A_BOLD;
      if (look.blink) attributes |= A_BLINK;
      if (look.reverse) attributes |= A_REVERSE;
      const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437Glyph(cell.code)), L'\0'};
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
  int expected = kSuspendAsked;
  if (g_suspend.compare_exchange_strong(expected, kSuspending)) {
    set_term(AsScreen(screen_));
    endwin();  // shell modes, main screen, cursor shown; the next refresh undoes it
    StopUntilContinued();
    g_repaint_after_suspend = true;
    g_suspend = kRunning;
  }
  if (!g_repaint_after_suspend.exchange(false)) return;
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

std::optional<std::string> TerminalConsole::NextKey(int timeout_ms) {
  wtimeout(stdscr, timeout_ms);
  wint_t character = 0;
  const int kind = wget_wch(stdscr, &character);
  if (kind == ERR) return std::nullopt;
  std::string key;
  if (kind == KEY_CODE_YES) {
    if (character == KEY_RESIZE) {
      OnResize();
      return std::string();
    }
    key = PcKeyFromTerminalKey(static_cast<int>(character));
  } else if (character == 27) {
    key = KeyAfterEscape();
  } else {
    key = PcKeyFromCharacter(static_cast<char32_t>(character));
  }
  if (too_small_) return std::string();  // nobody can see what the key would answer
  return key;
}

std::string TerminalConsole::KeyAfterEscape() {
  // The terminal library has waited the escape delay already: a byte that is here now belongs
  // to a sequence it did not know, which is swallowed whole as one unknown key.
  wtimeout(stdscr, 0);
  wint_t character = 0;
  int kind = wget_wch(stdscr, &character);
  if (kind == ERR) return std::string(1, '\x1b');
  if (kind == KEY_CODE_YES && character == KEY_RESIZE) {
    OnResize();
    return std::string(1, '\x1b');
  }
  if (kind == OK && (character == '[' || character == 'O')) {
    const bool csi = character == '[';
    for (int i = 0; i < 32; ++i) {
      wtimeout(stdscr, kSequenceGapMilliseconds);
      kind = wget_wch(stdscr, &character);
      if (kind != OK) break;
      if (!csi || (character >= 0x40 && character <= 0x7E)) break;  // the final byte
    }
  }
  return ExtendedKey(kUnknownScanCode);
}

std::string TerminalConsole::ReadKey() {
  ThrowIfSignalled();
  Paint();
  if (!pending_.empty()) {
    std::string key = std::move(pending_.front());
    pending_.pop_front();
    return key;
  }
  std::optional<std::string> key = NextKey(0);
  ThrowIfSignalled();
  return key.value_or(std::string());
}

std::string TerminalConsole::WaitForKey() {
  while (true) {
    ThrowIfSignalled();
    Paint();
    if (!pending_.empty()) {
      std::string key = std::move(pending_.front());
      pending_.pop_front();
      return key;
    }
    std::optional<std::string> key = NextKey(kPollMilliseconds);
    ThrowIfSignalled();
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
