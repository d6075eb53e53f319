#pragma once

#include <signal.h>

#include <exception>
#include <functional>
#include <string>

namespace colsift {

// Thrown where the work notices that SIGINT, SIGTERM or SIGHUP arrived, so that the stack unwinds
// and every file is left in order (an output being replaced keeps its old contents). The program
// ends with ExitStatus() (130, 143, 129).
class SignalExit : public std::exception {
 public:
  explicit SignalExit(int signal_number) : signal_number_(signal_number) {}
  int SignalNumber() const noexcept { return signal_number_; }
  int ExitStatus() const noexcept { return 128 + signal_number_; }
  const char* what() const noexcept override { return "ended by a signal"; }

 private:
  int signal_number_;
};

}  // namespace colsift

namespace colsift::platform {

// The terminating signals the program handles itself: the handlers only record the signal, and
// the run looks at it where it can stop cleanly (key waits, pauses, the conversion's progress,
// and every read, write and open that waits on a pipe, a FIFO or a device: the handlers are
// installed without SA_RESTART, so such a call returns EINTR and its loop throws SignalExit).
// If a second one comes before that, the program is stuck somewhere it can't look: the handler
// runs the last words set below, removes the temporaries of outputs not yet replaced and ends
// the process at once, with 128 + n, or with 0 and a note once the run's output is replaced.
// A signal that was ignored when the program started (nohup, a shell's background job) stays
// ignored.
void InstallTerminationHandlers();
// Puts back the handlers that were in place before InstallTerminationHandlers.
void RemoveTerminationHandlers();

// The signal recorded and not yet acted on, or 0.
int PendingTerminationSignal() noexcept;
// Forgets a recorded signal (a new console starts from a clean slate).
void ClearTerminationSignal() noexcept;
// Throws SignalExit when a signal is pending.
void ThrowIfTerminationSignalled();

// Async-signal-safe work for the second signal before the process ends (the terminal console
// gives back the shell's modes). Null for none.
void SetLastWordsForSecondSignal(void (*last_words)()) noexcept;

// While alive, the handled signals are blocked on the calling thread; threads started meanwhile
// keep them blocked for good, so a signal always reaches the thread that waits on the files.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld() noexcept;
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// ---- The run's output and the exit status ----
//
// 128 + n says that the output was left as it was. Once the run's output has been renamed into
// place that is no longer so: a signal after that point ends the run with 0 and one line on
// standard error (OutputKeptNote) instead.

// Marks the commit that gives the run's output its contents (the end of a finished
// conversion): while one is alive, RenameIntoPlace decides what a signal means.
class RunOutputCommit {
 public:
  RunOutputCommit() noexcept;
  ~RunOutputCommit();
  RunOutputCommit(const RunOutputCommit&) = delete;
  RunOutputCommit& operator=(const RunOutputCommit&) = delete;
};

// Runs `rename`, which renames a temporary over a name and returns 0 or the errno of the
// failure, and returns what it returned. Within a RunOutputCommit the look at the recorded
// signal, the rename and the mark that the output is replaced are one step for the handlers
// (the signals are held meanwhile): a signal recorded before it throws SignalExit and nothing is
// renamed; one that comes after finds the output replaced.
int RenameIntoPlace(const std::function<int()>& rename);

// Whether this run's output has been renamed into place. Async-signal-safe.
bool RunOutputReplaced() noexcept;
// A new run starts with its output untouched.
void ForgetRunOutputReplaced() noexcept;

// "colsift: signal N came after the output was replaced; it is kept" and a line feed.
std::string OutputKeptNote(int signal_number);

// For the end of the program, before the handlers are removed: when the output was replaced,
// blocks the signals for the rest of the process, so that none can end it with 128 + n.
void HoldSignalsOnceOutputReplaced() noexcept;
// The signal that came after the output was replaced (recorded, or held back since), else 0.
int SignalAfterOutputReplaced() noexcept;

// Runs `after_rename` right after the run output's rename, with the signals let through again
// (a test raises one there). Null for none.
void SetAfterRunOutputRenameForTesting(void (*after_rename)()) noexcept;

}  // namespace colsift::platform
