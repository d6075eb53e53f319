/*
 * Runs the built program through a shell and checks what its --check option prints and how it
 * exits. Each test places its parameter file and report in a temporary directory, and RunProgram
 * starts the program there and hands back its standard output and wait status. Usage errors are
 * recognised by an empty standard output together with exit code 2.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "report_files.h"

namespace colsift::testing {
namespace {

std::string Slurp(const std::string& path) {
  // A file that can't be opened reads as an empty string, so a missing example appears as a failed
  // check later on.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The built program, run in `dir` with stdin closed; returns its standard output.
std::string RunProgram(const std::string& dir, const std::string& arguments, int& status) {
  // Changing directory first lets the arguments and the parameter file use bare file names.
  // Messages on standard error are discarded and don't appear in the result.
  const std::string command = "cd '" + dir + "' && '" COLSIFT_BINARY "' " + arguments +
                              " </dev/null 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  // This is a wait status, not an exit code: exit code 2 arrives as 512, so failures are read
  // through WEXITSTATUS, while 0 can be compared directly.
  status = ::pclose(pipe);
  return out;
}

class CheckCommand : public ReportFileTest {};

TEST_F(CheckCommand, PrintsTheCheckAndLeavesTheOutputFileAlone) {
  WriteReport(Slurp(COLSIFT_SOURCE_DIR "/examples/DIRLIST.PAR"), "DIRLIST.PAR");
  WriteReport(DirectoryListing(), "DIRLIST.TXT");
  // Planted so that a check that wrote or emptied the output would be noticed.
  const std::string output = WriteReport("earlier output\r\n", "DIRLIST.CSV");
  int status = -1;
  const std::string out = RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("        Lines read                          11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("        Written                              3\n"), std::string::npos);
  EXPECT_NE(out.find("     Suspect Lines: 0\n"), std::string::npos);
  EXPECT_EQ(Slurp(output), "earlier output\r\n");
}

// The code page the run reads in heads the counts, and only when there is one; an unknown
// name is a usage error.
TEST_F(CheckCommand, NamesTheCodePageOfTheRun) {
  WriteReport(Slurp(COLSIFT_SOURCE_DIR "/examples/DIRLIST.PAR"), "DIRLIST.PAR");
  WriteReport(DirectoryListing(), "DIRLIST.TXT");
  int status = -1;
  std::string out = RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check --encoding=cp437", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find(" \n        Code page                 CP437 (DOS)\n        Lines read"),
            std::string::npos)
      << out;
  // With --encoding=bytes there is no code page to name, so the heading must be absent.
  out = RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check --encoding=bytes", status);
  EXPECT_EQ(out.find("Code page"), std::string::npos) << out;
  EXPECT_EQ(RunProgram(files_.PathOf(""), "/P=DIRLIST.PAR --check --encoding=koi8", status), "");
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

TEST_F(CheckCommand, NeedsAParameterFile) {
  int status = -1;
  EXPECT_EQ(RunProgram(files_.PathOf(""), "--check", status), "");
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace colsift::testing
