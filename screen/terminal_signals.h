#pragma once

// The terminal console's signal state: what its handlers need to give the shell its terminal
// back from inside a handler, and Ctrl-Z.
//
// SIGINT, SIGTERM and SIGHUP are recorded by the program's handlers (termination_signals.h); the
// console's waits notice them, restore the terminal and throw SignalExit. If a second one comes
// before that (the program is stuck in something that is no wait), the handler gives back the
// shell's modes with async-signal-safe calls and ends the process itself.
//
// Ctrl-Z is only recorded too; a wait (or a long conversion's progress call) then leaves the
// full screen through the terminal library, stops the program and repaints when the shell
// continues it. A second Ctrl-Z before that finds the program stuck where it can't look, so the
// handler stops it itself with async-signal-safe calls only.
namespace colsift::terminal_signals {

// Notes the shell's terminal modes and SIGTSTP's and SIGWINCH's handlers, before the terminal
// library changes them.
void NoteShellState();
// With terminfo set up: keeps the sequences a handler writes ready, installs the termination
// handlers and, when the shell left Ctrl-Z to its default action, the console's own (a shell
// without job control hands it over ignored, and that stays so).
void Install();
// Puts back every handler NoteShellState found.
void Remove();

// True once for each Ctrl-Z recorded: the caller leaves the full screen, then calls
// StopUntilContinued and SuspendServed.
bool TakeSuspendRequest();
// Stops the whole program as Ctrl-Z does by default; returns once the shell continues it.
void StopUntilContinued();
void SuspendServed();
// True once after the program was continued: the screen is to be painted afresh.
bool TakeRepaintRequest();

}  // namespace colsift::terminal_signals
