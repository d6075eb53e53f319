/*
 * Turns the first SIGINT, SIGTERM or SIGHUP into a number that ordinary code polls. The handler
 * only stores it in g_pending_signal, and ThrowIfTerminationSignalled later raises the exception
 * outside the handler, where the stack can unwind. Until ClearTerminationSignal resets the number,
 * the next handled signal ends the process from within the handler.
 */
#include "platform/termination_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "platform/pending_temporaries.h"

namespace colsift::platform {
namespace {

constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHandledCount = sizeof(kHandledSignals) / sizeof(kHandledSignals[0]);

volatile std::sig_atomic_t g_pending_signal = 0;
std::atomic<void (*)()> g_last_words{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free, "read inside a signal handler");

struct sigaction g_previous[kHandledCount];
bool g_replaced[kHandledCount];
bool g_installed = false;

extern "C" void RecordTerminationSignal(int signal_number) {
  if (g_pending_signal != 0) {
    if (void (*last_words)() = g_last_words.load()) last_words();
    RemovePendingTemporariesFromHandler();
    // _exit runs no atexit functions or static destructors, which must not run inside a signal
    // handler. The status is the second signal's: SIGINT followed by SIGTERM gives 143.
    _exit(128 + signal_number);
  }
  g_pending_signal = signal_number;
}

}  // namespace

void InstallTerminationHandlers(bool restart_system_calls) {
  struct sigaction action {};
  action.sa_handler = RecordTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart_system_calls ? SA_RESTART : 0;
  for (int i = 0; i < kHandledCount; ++i) {
    // Only the first call saves the old handlers. A repeated call, say with another restart flag,
    // would otherwise save this program's handler as the one to put back.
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

}  // namespace colsift::platform
