#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_events.h"
#include "platform/file_registry.h"
#include "platform/pending_temporaries.h"
#include "platform/posix_io.h"
#include "platform/run_error.h"
#include "platform/termination_signals.h"

namespace colsift::platform {
namespace {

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

// Creates a new file in the site's directory with O_EXCL, so nothing that exists is ever
// opened; `temporary` gets its name there. Failures are reported for `name`.
int CreateTemporaryIn(const ReplacementSite& site, mode_t mode, const std::string& name,
                      std::string& temporary) {
  const std::string base = site.Name().substr(0, kMaxBaseInTemporaryName);
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    temporary = "." + base + "." + RandomSuffix();
    const int fd = ::openat(site.DirectoryDescriptor(), temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno == EINTR || errno == EEXIST) continue;
    const int saved = errno;
    temporary.clear();
    throw RunError(posix::ErrorNumberForOpen(saved, name), std::strerror(saved));
  }
  temporary.clear();
  ThrowErrno(EEXIST);
}

enum class NameState { kNew, kDanglingLink, kOther };

// What the name stands for before it is opened. Anything but a new name or a link to nothing
// is left to the open, which also reports what is wrong with the name.
NameState StateOf(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return NameState::kOther;
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) {
    return errno == ENOENT ? NameState::kNew : NameState::kOther;
  }
  if (S_ISLNK(info.st_mode) && ::stat(name.c_str(), &info) != 0 && errno == ENOENT) {
    return NameState::kDanglingLink;
  }
  return NameState::kOther;
}

}  // namespace

ReplacingFile ReplacingFile::Open(const std::string& name, Access access) {
  const int access_flags = access == Access::kReadWrite ? O_RDWR : O_WRONLY;
  ReplacingFile file;
  const NameState state = StateOf(name);
  if (state == NameState::kNew) {
    file.site_ = ReplacementSite::OfNewName(name);
    file.fd_ = CreateTemporaryIn(file.site_, 0666, name, file.temporary_);
    file.pending_slot_ = RememberPendingTemporary(file.site_.PathOf(file.temporary_));
    return file;
  }
  // The kernel follows the name's links, or refuses them; a link to nothing is followed by
  // creating what it names.
  const int fd =
      posix::OpenOrThrow(name, access_flags | (state == NameState::kDanglingLink ? O_CREAT : 0));
  struct stat existing {};
  try {
    existing = posix::StatOrThrow(fd);
    // Claims the file against a second role in this run.
    RegisterOpenFile(fd, existing, OpenAccess::kWrite);
  } catch (...) {
    posix::CloseDescriptor(fd);
    throw;
  }
  if (!S_ISREG(existing.st_mode) || existing.st_nlink > 1) {
    file.fd_ = fd;  // in place
    return file;
  }
  // From here on the destructor cleans up whatever has been made.
  file.existing_fd_ = fd;
  file.site_ = ReplacementSite::OfOpenFile(fd, existing, name);
  if (state == NameState::kDanglingLink) {
    file.created_for_link_ = true;
    file.created_slot_ = RememberPendingTemporary(file.site_.PathOf(file.site_.Name()));
  }
  file.fd_ = CreateTemporaryIn(file.site_, 0600, name, file.temporary_);
  file.pending_slot_ = RememberPendingTemporary(file.site_.PathOf(file.temporary_));
  // The owner first: changing it clears set-id bits, which the mode then brings back.
  if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
    if (::fchown(file.fd_, existing.st_uid, existing.st_gid) != 0) {
      // Not allowed for others' files unless privileged; the mode is what matters.
    }
  }
  if (::fchmod(file.fd_, existing.st_mode & 07777) != 0) ThrowErrno(errno);
  return file;
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      existing_fd_(std::exchange(other.existing_fd_, -1)),
      created_for_link_(std::exchange(other.created_for_link_, false)),
      pending_slot_(std::exchange(other.pending_slot_, -1)),
      created_slot_(std::exchange(other.created_slot_, -1)),
      site_(std::move(other.site_)),
      temporary_(std::exchange(other.temporary_, std::string())) {}

ReplacingFile& ReplacingFile::operator=(ReplacingFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    existing_fd_ = std::exchange(other.existing_fd_, -1);
    created_for_link_ = std::exchange(other.created_for_link_, false);
    pending_slot_ = std::exchange(other.pending_slot_, -1);
    created_slot_ = std::exchange(other.created_slot_, -1);
    site_ = std::move(other.site_);
    temporary_ = std::exchange(other.temporary_, std::string());
  }
  return *this;
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Commit(Flush flush) {
  if (fd_ < 0) return;
  if (!Replaces()) {
    UnregisterOpenFile(fd_);
    if (const int error = posix::CloseDescriptor(std::exchange(fd_, -1)); error != 0) {
      ThrowErrno(error);
    }
    return;
  }
  // A new name has nothing to lose to a crash after the rename; a replaced file has.
  const bool over_existing = existing_fd_ >= 0 && !created_for_link_;
  const bool flushing =
      flush == Flush::kAlways || (flush == Flush::kOverExistingFile && over_existing);
  int error = 0;
  if (flushing) {
    const bool whole = flush == Flush::kAlways;
    if ((whole ? ::fsync(fd_) : ::fdatasync(fd_)) != 0) {
      error = errno;
    } else {
      NoteFileEvent(whole ? FileEvent::kFlushAll : FileEvent::kFlushData);
    }
  }
  if (const int close_error = posix::CloseDescriptor(std::exchange(fd_, -1)); error == 0) {
    error = close_error;
  }
  if (error == 0) {
    // Once renamed, the file made for a link is the output: a handler must not remove it.
    ForgetPendingTemporary(std::exchange(created_slot_, -1));
    const int directory = site_.DirectoryDescriptor();
    try {
      error = RenameIntoPlace([&] {
        return ::renameat(directory, temporary_.c_str(), directory, site_.Name().c_str()) == 0
                   ? 0
                   : errno;
      });
    } catch (const SignalExit&) {
      Abandon();  // stopped before the rename: the name keeps what it had
      throw;
    }
    if (error == 0) NoteFileEvent(FileEvent::kRename);
  }
  if (error != 0) {
    Abandon();
    ThrowErrno(error);
  }
  ForgetPendingTemporary(std::exchange(pending_slot_, -1));
  temporary_.clear();
  created_for_link_ = false;
  if (flushing) {
    // The rename itself reaches the disk only with its directory.
    site_.SyncDirectory();
    NoteFileEvent(FileEvent::kFlushDirectory);
  }
  CloseExisting();
  site_ = ReplacementSite();
}

void ReplacingFile::Abandon() noexcept {
  if (fd_ >= 0) {
    if (!Replaces()) UnregisterOpenFile(fd_);
    posix::CloseDescriptor(std::exchange(fd_, -1));
  }
  if (!temporary_.empty()) {
    ::unlinkat(site_.DirectoryDescriptor(), temporary_.c_str(), 0);
    ForgetPendingTemporary(std::exchange(pending_slot_, -1));
    temporary_.clear();
  }
  if (created_for_link_) {
    // Taken away only while the name still holds the very file the open made.
    struct stat created {};
    if (::fstat(existing_fd_, &created) == 0 && site_.Holds(site_.Name(), created)) {
      ::unlinkat(site_.DirectoryDescriptor(), site_.Name().c_str(), 0);
    }
    ForgetPendingTemporary(std::exchange(created_slot_, -1));
    created_for_link_ = false;
  }
  CloseExisting();
  site_ = ReplacementSite();
}

void ReplacingFile::CloseExisting() noexcept {
  if (existing_fd_ < 0) return;
  UnregisterOpenFile(existing_fd_);
  posix::CloseDescriptor(std::exchange(existing_fd_, -1));
}

}  // namespace colsift::platform
