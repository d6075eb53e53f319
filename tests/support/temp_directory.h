/*
 * Gives tests real files to work on and puts the process back as it was through destructors. A
 * test makes a scratch directory, may enter it, and fills or inspects it with the free functions,
 * which take full paths. The working directory is shared by the whole process, so declare a
 * WorkingDirectory after the TempDirectory it enters: it is then destroyed first and leaves before
 * the removal.
 */
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

namespace colsift::testing {

// A fresh directory removed with everything in it when the test ends.
class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "colsift-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so `pattern` holds the real name only
    // after this call.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDirectory() {
    // The error_code overload reports a filesystem error here instead of throwing, which would
    // terminate the program from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, while the other object may still be
  // using it.
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Makes `dir` the working directory for the scope and gives the previous one back after it.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads through to end of file, zero bytes included; a file that can't be opened gives an empty
  // string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies files of the shipped example (DIRLIST.PAR, DIRLIST.TXT) into `dir`.
inline void CopyExampleFiles(const std::filesystem::path& dir,
                             std::initializer_list<const char*> names) {
  const std::filesystem::path examples = std::filesystem::path(COLSIFT_SOURCE_DIR) / "examples";
  // copy_file throws if the target already exists, so each name can be copied into `dir` once.
  for (const char* name : names) std::filesystem::copy_file(examples / name, dir / name);
}

}  // namespace colsift::testing
