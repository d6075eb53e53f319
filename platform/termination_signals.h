#pragma once

#include <exception>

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
// a read that the signal interrupted). If a second one comes before that, the program is stuck
// somewhere it can't look: the handler runs the last words set below, removes the temporaries of
// outputs not yet replaced and ends the process at once with 128 + n.
//
// `restart_system_calls`: with it, reads and writes carry on after the signal (the terminal
// console polls for it); without it, a read blocked on a pipe returns and the read throws
// SignalExit, so an unattended run fed by a slow producer still stops. A signal that was
// ignored when the program started (nohup, a shell's background job) stays ignored.
void InstallTerminationHandlers(bool restart_system_calls);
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

}  // namespace colsift::platform
