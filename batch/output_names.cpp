/*
 * Derives an input's output name from a directory, a template or a fixed name, and builds keys
 * that tell whether two names mean one file. The keys come from the file system as it stands at
 * the call, so creating a missing file changes its key.
 */
#include "batch/output_names.h"

#include <sys/stat.h>

#include <string_view>

namespace colsift::batch {
namespace {

// An inode number is unique only within its device, so both are needed; the colon keeps 1:23 apart
// from 12:3.
std::string KeyOf(const struct stat& info) {
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

struct NameParts {
  std::string dir;   // "" when the name has none
  std::string base;
};

// The root keeps its slash: "/a.txt" splits into "/" and "a.txt", since an empty directory would
// mean that the name has none.
NameParts Split(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {"", name};
  return {name.substr(0, slash == 0 ? 1 : slash), name.substr(slash + 1)};
}

// The extension's dot in `base`, npos for none (a leading dot starts a hidden name).
size_t ExtensionDot(const std::string& base) {
  const size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

}  // namespace

std::string OutputNameFor(const std::string& input, size_t number,
                          const std::optional<std::string>& output_dir,
                          const std::string& fixed, std::string* error) {
  const NameParts parts = Split(input);
  const size_t dot = ExtensionDot(parts.base);
  const std::string name = parts.base.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : parts.base.substr(dot + 1);
  if (output_dir) {
    std::string dir = *output_dir;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + name + ".csv";
  }
  if (fixed.find('{') == std::string::npos && fixed.find('}') == std::string::npos) return fixed;
  std::string out;
  for (size_t i = 0; i < fixed.size(); ++i) {
    const char c = fixed[i];
    // Doubled braces are tested before placeholders, so "{{name}}" comes out as the text "{name}".
    if ((c == '{' || c == '}') && i + 1 < fixed.size() && fixed[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '}') {
      if (error) *error = "a \"}\" in --output stands alone (write }} for one)";
      return {};
    }
    if (c != '{') {
      out += c;
      continue;
    }
    const size_t close = fixed.find('}', i);
    // An unclosed brace gives an empty key, which matches no placeholder and so ends in the error
    // below.
    const std::string_view key =
        close == std::string::npos ? std::string_view{} : std::string_view(fixed).substr(i + 1, close - i - 1);
    if (key == "name") {
      out += name;
    } else if (key == "base") {
      out += parts.base;
    } else if (key == "ext") {
      out += ext;
    } else if (key == "dir") {
      // The "." keeps "{dir}/x" relative; an empty text would turn it into "/x" at the root.
      out += parts.dir.empty() ? "." : parts.dir;
    } else if (key == "n") {
      out += std::to_string(number);
    } else {
      if (error) {
        *error = "--output knows {name}, {base}, {ext}, {dir} and {n}, not " +
                 fixed.substr(i, close == std::string::npos ? std::string::npos : close - i + 1);
      }
      return {};
    }
    i = close;
  }
  return out;
}

std::string FileKey(const std::string& name) {
  struct stat info {};
  // stat follows symbolic links, so a link and its target get the same key.
  if (::stat(name.c_str(), &info) == 0) return KeyOf(info);
  const NameParts parts = Split(name);
  const std::string dir = parts.dir.empty() ? "." : parts.dir;
  if (::stat(dir.c_str(), &info) == 0) return KeyOf(info) + "/" + parts.base;
  // The "?" keeps a bare name from equaling a key made of numbers.
  return "?" + name;
}

std::string DescriptorKey(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return KeyOf(info);
}

}  // namespace colsift::batch
