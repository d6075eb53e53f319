#pragma once

// Runs the built program (COLSIFT_BINARY) as a user's shell would, with its standard streams on
// files, never on a terminal.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace colsift::testing {

// How a run of the program ended: its exit status (128 + the signal when one ended it) and
// what it wrote to standard output and standard error.
struct ProgramOutcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Starts the program in `dir` with `arguments`, standard input from `input` (opened in `dir`),
// standard output and error to the files .stdout and .stderr there; returns its pid.
inline pid_t StartProgram(const std::filesystem::path& dir,
                          const std::vector<std::string>& arguments,
                          const std::string& input = "/dev/null") {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int in_fd = ::open(input.c_str(), O_RDONLY);
    const int out_fd = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0) ::_exit(121);
    ::dup2(in_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(err_fd, 2);
    std::string program = COLSIFT_BINARY;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv{program.data()};
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(122);
  }
  return pid;
}

// Waits for a program StartProgram started; its exit status, 128 + the signal that ended it.
inline int WaitForProgram(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// StartProgram and WaitForProgram, with what the program wrote read back.
inline ProgramOutcome RunProgram(const std::filesystem::path& dir,
                                 const std::vector<std::string>& arguments,
                                 const std::string& input = "/dev/null") {
  ProgramOutcome outcome;
  outcome.status = WaitForProgram(StartProgram(dir, arguments, input));
  outcome.out = ReadFileBytes(dir / ".stdout");
  outcome.err = ReadFileBytes(dir / ".stderr");
  return outcome;
}

}  // namespace colsift::testing
