#include "platform/replacement_site.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/error_numbers.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"

namespace colsift::platform {
namespace {

constexpr int kMaxSymbolicLinks = 40;

// The path the kernel knows the open file by; empty when it can't say (no /proc, or the file
// has lost its name).
std::string PathOfDescriptor(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string path(4096, '\0');
  const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
  if (length <= 0 || static_cast<size_t>(length) >= path.size() || path.front() != '/') return {};
  path.resize(static_cast<size_t>(length));
  return path;
}

// `name` with its symbolic links followed, as a guess where the descriptor's own path is not to
// be had; only ever believed once the file found there is the one that was opened.
std::string FollowSymbolicLinks(const std::string& name) {
  std::string path = name;
  for (int links = 0; links < kMaxSymbolicLinks; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return path;
    target.resize(static_cast<size_t>(length));
    path = target.front() == '/' ? target : posix::DirectoryOf(path) + "/" + target;
  }
  return path;
}

// Opens a directory to work in: readable when it may be read, so it can be flushed; else only
// as a place (a directory that may be written and searched but not listed).
int OpenDirectory(const std::string& directory) {
  for (const int flags : {O_RDONLY, O_PATH}) {
    int fd;
    do {
      fd = ::open(directory.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EACCES) return fd;
  }
  return -1;
}

bool HasCapability(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
  return (data[capability / 32].effective & (1u << (capability % 32))) != 0;
}

// The rule a sticky directory (such as /tmp) sets on renaming over a file in it: allowed to
// the file's owner, the directory's owner and whoever may override file ownership.
bool MayReplaceIn(const struct stat& directory, const struct stat& file) {
  if ((directory.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = ::geteuid();
  return file.st_uid == user || directory.st_uid == user || HasCapability(CAP_FOWNER);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ReplacementSite::ReplacementSite(int directory_fd, std::string directory, std::string name)
    : directory_fd_(directory_fd), directory_(std::move(directory)), name_(std::move(name)) {}

ReplacementSite ReplacementSite::OfOpenFile(int fd, const struct stat& info,
                                            const std::string& name) {
  for (const std::string& path : {PathOfDescriptor(fd), FollowSymbolicLinks(name)}) {
    if (path.empty()) continue;
    std::string directory = posix::DirectoryOf(path);
    const int directory_fd = OpenDirectory(directory);
    if (directory_fd < 0) continue;
    ReplacementSite site(directory_fd, std::move(directory), posix::LastComponentOf(path));
    if (!site.Holds(site.name_, info)) continue;
    struct stat directory_info {};
    if (::fstat(directory_fd, &directory_info) != 0) ThrowErrno(errno);
    // Refused now rather than by the rename once the whole conversion has run.
    if (!MayReplaceIn(directory_info, info)) ThrowErrno(EPERM);
    return site;
  }
  throw RunError(err::kPathFileAccessError, "the file is no longer at the name it was opened by");
}

ReplacementSite ReplacementSite::OfNewName(const std::string& name) {
  // `new.csv/` names a directory that does not exist: no file can be renamed there.
  if (!name.empty() && name.back() == '/') ThrowErrno(EISDIR);
  std::string directory = posix::DirectoryOf(name);
  const int directory_fd = OpenDirectory(directory);
  if (directory_fd < 0) {
    const int saved = errno;
    throw RunError(posix::ErrorNumberForOpen(saved, name), std::strerror(saved));
  }
  return ReplacementSite(directory_fd, std::move(directory), posix::LastComponentOf(name));
}

ReplacementSite::ReplacementSite(ReplacementSite&& other) noexcept
    : directory_fd_(std::exchange(other.directory_fd_, -1)),
      directory_(std::move(other.directory_)),
      name_(std::move(other.name_)) {}

ReplacementSite& ReplacementSite::operator=(ReplacementSite&& other) noexcept {
  if (this != &other) {
    if (directory_fd_ >= 0) posix::CloseDescriptor(directory_fd_);
    directory_fd_ = std::exchange(other.directory_fd_, -1);
    directory_ = std::move(other.directory_);
    name_ = std::move(other.name_);
  }
  return *this;
}

ReplacementSite::~ReplacementSite() {
  if (directory_fd_ >= 0) posix::CloseDescriptor(directory_fd_);
}

bool ReplacementSite::Holds(const std::string& entry, const struct stat& info) const noexcept {
  struct stat found {};
  return directory_fd_ >= 0 &&
         ::fstatat(directory_fd_, entry.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(found, info);
}

void ReplacementSite::SyncDirectory() const noexcept {
  // A directory open only as a place can't be flushed; its rename still stands.
  if (directory_fd_ >= 0) ::fsync(directory_fd_);
}

}  // namespace colsift::platform
