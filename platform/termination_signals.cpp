#include "platform/termination_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/pending_temporaries.h"

namespace colsift::platform {
namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHandledCount = sizeof(kHandledSignals) / sizeof(kHandledSignals[0]);

// Written by the handlers and read by every thread of the run (workers of a batch look at it
// too), so an atomic rather than a volatile sig_atomic_t, which is safe for one thread only.
std::atomic<int> g_pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "written inside a signal handler");
std::atomic<void (*)()> g_last_words{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read inside a signal handler");

// Set with the rename of the run's output; read by the handlers.
std::atomic<bool> g_output_replaced{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read inside a signal handler");
std::atomic<bool> g_run_output_commit{false};
std::atomic<void (*)()> g_after_rename{nullptr};

struct sigaction g_previous[kHandledCount];
bool g_replaced[kHandledCount];
bool g_installed = false;

sigset_t HandledSet() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kHandledSignals) sigaddset(&set, signal_number);
  return set;
}

// The note, built without allocating so that a handler can write it too.
constexpr char kNoteStart[] = "colsift: signal ";
constexpr char kNoteEnd[] = " came after the output was replaced; it is kept\n";
constexpr size_t kNoteCapacity = sizeof kNoteStart + sizeof kNoteEnd + 12;

size_t FormatNote(int signal_number, char (&note)[kNoteCapacity]) noexcept {
  size_t length = 0;
  for (const char c : kNoteStart) {
    if (c != '\0') note[length++] = c;
  }
  char digits[12];
  size_t count = 0;
  unsigned value = static_cast<unsigned>(signal_number);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && count < sizeof digits);
  while (count > 0) note[length++] = digits[--count];
  for (const char c : kNoteEnd) {
    if (c != '\0') note[length++] = c;
  }
  return length;
}

extern "C" void RecordTerminationSignal(int signal_number) {
  if (g_pending_signal != 0) {
    if (void (*last_words)() = g_last_words.load()) last_words();
    RemovePendingTemporariesFromHandler();
    if (g_output_replaced.load()) {
      // The new output is in place already: ending with 128 + n would say it was left as it was.
      char note[kNoteCapacity];
      const ssize_t ignored =
          ::write(STDERR_FILENO, note, FormatNote(g_pending_signal.load(), note));
      (void)ignored;
      _exit(0);
    }
    _exit(128 + signal_number);
  }
  g_pending_signal = signal_number;
}

}  // namespace

void InstallTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordTerminationSignal;
  // One handler at a time: a second signal of another kind waits until the first is recorded.
  action.sa_mask = HandledSet();
  // No SA_RESTART: a read, write or open blocked on a pipe or FIFO returns EINTR, so the loop
  // around it sees the signal instead of waiting on.
  action.sa_flags = 0;
  for (int i = 0; i < kHandledCount; ++i) {
    if (!g_installed) {
      sigaction(kHandledSignals[i], nullptr, &g_previous[i]);
      // A signal ignored when the program started stays ignored: `nohup` and background jobs
      // of a shell rely on that.
      g_replaced[i] = g_previous[i].sa_handler != SIG_IGN;
    }
    if (g_replaced[i]) sigaction(kHandledSignals[i], &action, nullptr);
  }
  g_installed = true;
}

void RemoveTerminationHandlers() {
  if (!g_installed) return;
  for (int i = 0; i < kHandledCount; ++i) {
    if (g_replaced[i]) sigaction(kHandledSignals[i], &g_previous[i], nullptr);
  }
  g_installed = false;
}

int PendingTerminationSignal() noexcept { return g_pending_signal; }

void ClearTerminationSignal() noexcept { g_pending_signal = 0; }

void ThrowIfTerminationSignalled() {
  if (const int signal_number = g_pending_signal; signal_number != 0) {
    throw SignalExit(signal_number);
  }
}

void SetLastWordsForSecondSignal(void (*last_words)()) noexcept { g_last_words = last_words; }

TerminationSignalsHeld::TerminationSignalsHeld() noexcept {
  const sigset_t handled = HandledSet();
  pthread_sigmask(SIG_BLOCK, &handled, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

// ---- The run's output ----

RunOutputCommit::RunOutputCommit() noexcept { g_run_output_commit = true; }

RunOutputCommit::~RunOutputCommit() { g_run_output_commit = false; }

int RenameIntoPlace(const std::function<int()>& rename) {
  if (!g_run_output_commit.load()) return rename();
  int error = 0;
  {
    // A signal that comes meanwhile waits until the mark is set, so that no handler can see
    // the rename done and the output not yet marked replaced.
    const TerminationSignalsHeld held;
    ThrowIfTerminationSignalled();
    error = rename();
    if (error == 0) g_output_replaced = true;
  }
  if (void (*after_rename)() = g_after_rename.load(); after_rename != nullptr && error == 0) {
    after_rename();
  }
  return error;
}

bool RunOutputReplaced() noexcept { return g_output_replaced.load(); }

void ForgetRunOutputReplaced() noexcept { g_output_replaced = false; }

std::string OutputKeptNote(int signal_number) {
  char note[kNoteCapacity];
  return std::string(note, FormatNote(signal_number, note));
}

void HoldSignalsOnceOutputReplaced() noexcept {
  if (!g_output_replaced.load()) return;
  const sigset_t handled = HandledSet();
  pthread_sigmask(SIG_BLOCK, &handled, nullptr);
}

int SignalAfterOutputReplaced() noexcept {
  if (!g_output_replaced.load()) return 0;
  if (const int recorded = g_pending_signal; recorded != 0) return recorded;
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0) return 0;
  for (const int signal_number : kHandledSignals) {
    if (sigismember(&pending, signal_number) == 1) return signal_number;
  }
  return 0;
}

void SetAfterRunOutputRenameForTesting(void (*after_rename)()) noexcept {
  g_after_rename = after_rename;
}

}  // namespace colsift::platform
