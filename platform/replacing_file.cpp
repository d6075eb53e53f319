#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_registry.h"
#include "platform/pending_temporaries.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"

namespace colsift::platform {
namespace {

constexpr int kMaxSymbolicLinks = 40;
// Room for the leading dot and the ".XXXXXX" suffix within a 255-byte name component.
constexpr size_t kMaxBaseInTemporaryName = 240;
constexpr int kTemporaryNameAttempts = 100;

// Six letters or digits from the system's random source (a counter when it has none), so that
// two runs writing beside the same name never pick the same temporary.
std::string RandomSuffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned fallback = static_cast<unsigned>(::getpid());
  unsigned char bytes[6];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(fallback++ * 131u);
  }
  std::string suffix;
  for (const unsigned char byte : bytes) suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return suffix;
}

// Creates a new file beside `target` with O_EXCL, so nothing that exists is ever opened.
int CreateTemporaryBeside(const std::string& target, mode_t mode, std::string& temporary) {
  const std::string directory = posix::DirectoryOf(target);
  const std::string base = posix::LastComponentOf(target).substr(0, kMaxBaseInTemporaryName);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = directory + "/." + base + "." + RandomSuffix();
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno == EINTR || errno == EEXIST) continue;
    const int saved = errno;
    temporary.clear();
    throw RunError(posix::ErrorNumberForOpen(saved, target), std::strerror(saved));
  }
  temporary.clear();
  ThrowErrno(EEXIST);
}

// `name` with its symbolic links followed, to the file a chain of links ends at, whether or not
// that file exists; `name` itself when it is no link. Gives up after 40 links, as the system does.
std::string FollowSymbolicLinks(const std::string& name) {
  std::string path = name;
  for (int links = 0; links < kMaxSymbolicLinks; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<size_t>(length) >= target.size()) return path;
    target.resize(static_cast<size_t>(length));
    path = target.front() == '/' ? target : posix::DirectoryOf(path) + "/" + target;
  }
  return path;
}

}  // namespace

ReplacingFile ReplacingFile::Open(const std::string& name, Access access) {
  const int access_flags = access == Access::kReadWrite ? O_RDWR : O_WRONLY;
  ReplacingFile file;
  // A name the system can't take is left to the plain open, which refuses it.
  const bool usable_name = !name.empty() && name.find('\0') == std::string::npos;
  file.target_ = usable_name ? FollowSymbolicLinks(name) : name;
  struct stat existing {};
  const bool exists = usable_name && ::stat(file.target_.c_str(), &existing) == 0;
  const bool is_new = usable_name && !exists && errno == ENOENT;
  const bool replaceable =
      is_new || (exists && S_ISREG(existing.st_mode) && existing.st_nlink == 1);
  if (!replaceable) {
    // In place: the open reports what is wrong with the name (a directory, a bad path).
    file.fd_ = posix::OpenOrThrow(name, access_flags | O_CREAT, 0666);
    try {
      RegisterOpenFile(file.fd_, posix::StatOrThrow(file.fd_), OpenAccess::kWrite);
    } catch (...) {
      posix::CloseDescriptor(std::exchange(file.fd_, -1));
      throw;
    }
    return file;
  }
  if (exists) {
    // Proves the file may be written, and claims it against a second role in this run.
    file.existing_fd_ = posix::OpenOrThrow(file.target_, access_flags);
    try {
      RegisterOpenFile(file.existing_fd_, posix::StatOrThrow(file.existing_fd_),
                       OpenAccess::kWrite);
    } catch (...) {
      posix::CloseDescriptor(std::exchange(file.existing_fd_, -1));
      throw;
    }
  }
  // From here on the destructor cleans up whatever has been made.
  file.fd_ = CreateTemporaryBeside(file.target_, exists ? 0600 : 0666, file.temporary_);
  file.pending_slot_ = RememberPendingTemporary(file.temporary_);
  if (exists) {
    // The owner first: changing it clears set-id bits, which the mode then brings back.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      if (::fchown(file.fd_, existing.st_uid, existing.st_gid) != 0) {
        // Not allowed for others' files unless privileged; the mode is what matters.
      }
    }
    if (::fchmod(file.fd_, existing.st_mode & 07777) != 0) ThrowErrno(errno);
  }
  return file;
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      existing_fd_(std::exchange(other.existing_fd_, -1)),
      pending_slot_(std::exchange(other.pending_slot_, -1)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())) {}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    existing_fd_ = std::exchange(other.existing_fd_, -1);
    pending_slot_ = std::exchange(other.pending_slot_, -1);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
  }
  return *this;
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Commit(bool durable) {
  if (fd_ < 0) return;
  if (!Replaces()) {
    UnregisterOpenFile(fd_);
    if (const int error = posix::CloseDescriptor(std::exchange(fd_, -1)); error != 0) {
      ThrowErrno(error);
    }
    return;
  }
  int error = 0;
  if (durable && ::fsync(fd_) != 0) error = errno;
  if (const int close_error = posix::CloseDescriptor(std::exchange(fd_, -1)); error == 0) {
    error = close_error;
  }
  if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    Abandon();
    ThrowErrno(error);
  }
  ForgetPendingTemporary(std::exchange(pending_slot_, -1));
  temporary_.clear();
  if (durable) {
    // The rename itself reaches the disk only with its directory.
    const int directory = ::open(posix::DirectoryOf(target_).c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
      ::fsync(directory);
      posix::CloseDescriptor(directory);
    }
  }
  CloseExisting();
}

void ReplacingFile::Abandon() noexcept {
  if (fd_ >= 0) {
    if (!Replaces()) UnregisterOpenFile(fd_);
    posix::CloseDescriptor(std::exchange(fd_, -1));
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetPendingTemporary(std::exchange(pending_slot_, -1));
    temporary_.clear();
  }
  CloseExisting();
}

void ReplacingFile::CloseExisting() noexcept {
  if (existing_fd_ < 0) return;
  UnregisterOpenFile(existing_fd_);
  posix::CloseDescriptor(std::exchange(existing_fd_, -1));
}

}  // namespace colsift::platform
