#include "screen/terminal_signals.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

#include "platform/termination_signals.h"
#include "screen/terminal_keys.h"

namespace colsift::terminal_signals {
namespace {

termios g_shell_modes{};
bool g_have_shell_modes = false;
char g_reset_sequence[256];
size_t g_reset_length = 0;
char g_enter_sequence[128];
size_t g_enter_length = 0;

struct sigaction g_previous_tstp, g_previous_winch;

enum SuspendState : int { kRunning = 0, kSuspendAsked = 1, kSuspending = 2 };
std::atomic<int> g_suspend{kRunning};
std::atomic<bool> g_repaint_after_suspend{false};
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

template <size_t N>
size_t AppendSequence(const char* text, char (&sequence)[N], size_t length) {
  const size_t text_length = std::strlen(text);
  if (length + text_length > N) return length;
  std::memcpy(sequence + length, text, text_length);
  return length + text_length;
}

}  // namespace

void NoteShellState() {
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  sigaction(SIGTSTP, nullptr, &g_previous_tstp);
  sigaction(SIGWINCH, nullptr, &g_previous_winch);
}

void Install() {
  // The handlers' sequences, kept ready since a handler can't ask terminfo: leaving the
  // alternate screen with attributes and cursor reset, and entering it again after a stop.
  g_reset_length = JoinCapabilities({"rmcup", "sgr0", "cnorm"}, g_reset_sequence);
  g_enter_length = JoinCapabilities({"smcup"}, g_enter_sequence);
  // Bracketed paste off for the shell, and on again for the program.
  g_reset_length = AppendSequence(kBracketedPasteOff, g_reset_sequence, g_reset_length);
  g_enter_length = AppendSequence(kBracketedPasteOn, g_enter_sequence, g_enter_length);
  platform::SetLastWordsForSecondSignal(LeaveTerminalFromHandler);
  platform::InstallTerminationHandlers();
  g_suspend = kRunning;
  g_repaint_after_suspend = false;
  if (g_previous_tstp.sa_handler == SIG_DFL) InstallSuspendHandler();
}

void Remove() {
  platform::RemoveTerminationHandlers();
  platform::SetLastWordsForSecondSignal(nullptr);
  sigaction(SIGTSTP, &g_previous_tstp, nullptr);
  sigaction(SIGWINCH, &g_previous_winch, nullptr);
}

bool TakeSuspendRequest() {
  int expected = kSuspendAsked;
  return g_suspend.compare_exchange_strong(expected, kSuspending);
}

void StopUntilContinued() {
  struct sigaction stop_action {};
  stop_action.sa_handler = SIG_DFL;
  sigemptyset(&stop_action.sa_mask);
  sigaction(SIGTSTP, &stop_action, nullptr);
  raise(SIGTSTP);
  InstallSuspendHandler();
}

void SuspendServed() {
  g_repaint_after_suspend = true;
  g_suspend = kRunning;
}

bool TakeRepaintRequest() { return g_repaint_after_suspend.exchange(false); }

}  // namespace colsift::terminal_signals
