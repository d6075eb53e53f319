#include "app/program.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/quit_program.h"
#include "platform/termination_signals.h"
#include "screen/consoles.h"

namespace colsift {
namespace {

void WriteError(const std::string& message) {
  std::fprintf(stderr, "colsift: %s\n", message.c_str());
}

// Nothing may be drawn when a script or a pipe is on either end, or when asked for quiet.
bool WantsHeadless(const CommandLine& line) {
  return line.quiet || line.check || line.propose || line.many_inputs_run ||
         line.UsesStandardStreams() ||
         !isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO);
}

constexpr const char* kNeedsTerminal =
    "an interactive run needs a terminal; for an unattended run name a parameter file "
    "(--params=FILE or /P=FILE)";

}  // namespace

int RunProgram(int argc, char** argv) {
  // A closed pipe shows up as a failed write (EPIPE), handled like any other failure.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) shows up as a failed write (EFBIG), reported as a full disk
  // with the whole lines kept, instead of ending the program in the middle of a line.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return kExitSuccess;
    case CommandLine::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return kExitSuccess;
    case CommandLine::Action::kUsageError:
      WriteError(line.usage_error);
      std::fputs("Try 'colsift --help' for more information.\n", stderr);
      return kExitUsage;
    case CommandLine::Action::kRun:
      break;
  }

  std::unique_ptr<Console> console;
  if (WantsHeadless(line)) {
    if (!line.batch_run) {
      WriteError(kNeedsTerminal);
      return kExitFailure;
    }
  } else {
    try {
      console = OpenTerminalConsole();
    } catch (const TerminalUnavailable& unavailable) {
      // An unattended run can do without a screen; an interactive one can't.
      if (!line.batch_run) {
        WriteError(unavailable.what());
        return kExitFailure;
      }
    }
  }
  if (!console) console = MakeHeadlessConsole();
  const std::unique_ptr<RunPages> pages = MakeEditorPages();
  const int status = RunProgramWith(line, *console, *pages);
  // A replaced output stays: from here to the end no signal may end the program with 128 + n,
  // not even once the console has put the previous handlers back.
  platform::HoldSignalsOnceOutputReplaced();
  console.reset();  // the terminal is the shell's again before the note
  if (const int signal_number = platform::SignalAfterOutputReplaced(); signal_number != 0) {
    std::fputs(platform::OutputKeptNote(signal_number).c_str(), stderr);
  }
  return status;
}

}  // namespace colsift
