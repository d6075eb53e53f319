#pragma once

#include <sys/stat.h>

#include <string>

namespace colsift::platform {

// Where a replacing file's temporary is made and what it is renamed over: the directory of the
// file that was actually opened, held open so that the temporary and the rename stay in it even
// when a directory on the way is renamed meanwhile, and the file's last name component in it.
//
// The file is found from its open descriptor, never by reading the links of the name again: the
// kernel has already followed them under its own rules (`fs.protected_symlinks`, the search
// permissions of each directory), and the site is the file those rules led to.
class ReplacementSite {
 public:
  ReplacementSite() = default;

  // The site of the regular file open as `fd` (described by `info`) under `name`. Refused with
  // RunError when the file can't be found again by its name in its directory, or when its
  // directory would refuse the rename over it (a sticky directory and a file that belongs to
  // neither this user nor the directory's owner, without the privilege to override that).
  static ReplacementSite OfOpenFile(int fd, const struct stat& info, const std::string& name);
  // The site of `name`, which does not exist: its directory must exist and be a directory, and
  // the name must not end in a slash (only a directory could take it). Throws RunError.
  static ReplacementSite OfNewName(const std::string& name);

  ReplacementSite(ReplacementSite&& other) noexcept;
  ReplacementSite& operator=(ReplacementSite&& other) noexcept;
  ReplacementSite(const ReplacementSite&) = delete;
  ReplacementSite& operator=(const ReplacementSite&) = delete;
  ~ReplacementSite();

  bool IsOpen() const noexcept { return directory_fd_ >= 0; }
  int DirectoryDescriptor() const noexcept { return directory_fd_; }
  // The file's last name component in the directory.
  const std::string& Name() const noexcept { return name_; }
  // The path of `entry` in the directory, for what can only take a path.
  std::string PathOf(const std::string& entry) const { return directory_ + "/" + entry; }

  // Whether the directory entry `entry` is still the file `info` describes.
  bool Holds(const std::string& entry, const struct stat& info) const noexcept;
  // Flushes the directory, so that a rename in it reaches the disk. Quiet: the rename has been
  // made either way.
  void SyncDirectory() const noexcept;

 private:
  ReplacementSite(int directory_fd, std::string directory, std::string name);
  int directory_fd_ = -1;
  std::string directory_;
  std::string name_;
};

}  // namespace colsift::platform
