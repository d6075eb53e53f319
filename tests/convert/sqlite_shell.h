#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/temp_directory.h"

namespace colsift::testing {

// The sqlite3 command-line shell, driven with a script the way a user imports a file.
class SqliteShell {
 public:
  static bool Available() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

  // A path in the shell's own directory, for the files to import.
  std::string Path(const std::string& name) const { return dir_.Path(name); }

  // Runs `script` against the shell's database; returns what it printed, errors included.
  std::string Run(const std::string& script) const {
    std::ofstream(Path("script.sql"), std::ios::binary) << script;
    const std::string command = "sqlite3 '" + Path("test.db") + "' < '" + Path("script.sql") +
                                "' > '" + Path("printed.txt") + "' 2>&1";
    if (std::system(command.c_str()) != 0) return "(sqlite3 failed)\n" + Printed();
    return Printed();
  }

 private:
  std::string Printed() const { return ReadFileBytes(Path("printed.txt")); }

  TempDirectory dir_;
};

}  // namespace colsift::testing
