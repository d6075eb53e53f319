// Questions about file names: does one name a readable file, which entry a name typed in
// capitals means, and whether two names lead to the same file.
#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/posix_io.h"

namespace colsift::platform {
namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return b[i] == '\0';
}

// A name the system would read only up to a zero byte names nothing.
bool Usable(const std::string& name) {
  return !name.empty() && name.find('\0') == std::string::npos;
}

bool Exists(const std::string& name) {
  struct stat info {};
  return ::lstat(name.c_str(), &info) == 0;
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void ProbeReadable(const std::string& name) {
  InputFile probe = InputFile::Open(name);
  probe.Close();
}

std::string ResolveNameIgnoringCase(const std::string& name) {
  if (!Usable(name) || Exists(name)) return name;
  const std::string base = posix::LastComponentOf(name);
  if (base.empty() || base == "." || base == "..") return name;
  const std::string directory = posix::DirectoryOf(name);

  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
  if (!listing) return name;
  std::string match;
  int matches = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (!EqualIgnoringCase(base, entry->d_name)) continue;
    if (base == entry->d_name) return name;
    match = entry->d_name;
    ++matches;
  }
  if (matches != 1) return name;
  // Keep the directory part exactly as it was given.
  const size_t slash = name.rfind('/', name.find_last_not_of('/'));
  return slash == std::string::npos ? match : name.substr(0, slash + 1) + match;
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  struct stat info_a {};
  struct stat info_b {};
  const bool a_exists = Usable(a) && ::stat(a.c_str(), &info_a) == 0;
  const bool b_exists = Usable(b) && ::stat(b.c_str(), &info_b) == 0;
  if (a_exists && b_exists) return SameInode(info_a, info_b);

  // At least one is not there yet: the same last component in the same directory.
  const std::string base_a = posix::LastComponentOf(a);
  if (base_a.empty() || base_a != posix::LastComponentOf(b)) return false;
  const std::string dir_a = posix::DirectoryOf(a);
  const std::string dir_b = posix::DirectoryOf(b);
  struct stat dir_info_a {};
  struct stat dir_info_b {};
  if (Usable(dir_a) && Usable(dir_b) && ::stat(dir_a.c_str(), &dir_info_a) == 0 &&
      ::stat(dir_b.c_str(), &dir_info_b) == 0) {
    return SameInode(dir_info_a, dir_info_b);
  }
  return dir_a == dir_b;
}

bool DescriptorIsFile(int fd, const std::string& name) {
  struct stat open_info {};
  struct stat named_info {};
  return ::fstat(fd, &open_info) == 0 && S_ISREG(open_info.st_mode) && Usable(name) &&
         ::stat(name.c_str(), &named_info) == 0 && SameInode(open_info, named_info);
}

}  // namespace colsift::platform
