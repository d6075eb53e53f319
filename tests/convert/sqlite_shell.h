#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace colsift::testing {

// The sqlite3 command-line shell, driven with a script the way a user imports a file.
class SqliteShell {
 public:
  SqliteShell() {
    std::string pattern = (std::filesystem::temp_directory_path() / "colsift-sqlite-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ~SqliteShell() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  SqliteShell(const SqliteShell&) = delete;
  SqliteShell& operator=(const SqliteShell&) = delete;

  static bool Available() { return std::system("command -v sqlite3 >/dev/null 2>&1") == 0; }

  // A path in the shell's own directory, for the files to import.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs `script` against the shell's database; returns what it printed, errors included.
  std::string Run(const std::string& script) const {
    std::ofstream(Path("script.sql"), std::ios::binary) << script;
    const std::string command = "sqlite3 '" + Path("test.db") + "' < '" + Path("script.sql") +
                                "' > '" + Path("printed.txt") + "' 2>&1";
    if (std::system(command.c_str()) != 0) return "(sqlite3 failed)\n" + Printed();
    return Printed();
  }

 private:
  std::string Printed() const {
    std::ifstream in(Path("printed.txt"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir_;
};

}  // namespace colsift::testing
