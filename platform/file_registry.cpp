/*
 * Compares each new open with the entries already held and records it under the same lock, so two
 * threads can't both pass the check for one file.
 */
#include "platform/file_registry.h"

#include <mutex>
#include <unordered_map>

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift::platform {
namespace {

struct OpenEntry {
  dev_t device;
  ino_t inode;
  OpenAccess access;
};

std::mutex registry_mutex;
std::unordered_map<int, OpenEntry> open_files;  // by descriptor

}  // namespace

void RegisterOpenFile(int fd, const struct stat& info, OpenAccess access) {
  if (S_ISCHR(info.st_mode)) return;
  std::lock_guard lock(registry_mutex);
  // Entries are keyed by descriptor but clash by file, so the whole table is searched.
  for (const auto& [held_fd, entry] : open_files) {
    if (entry.device != info.st_dev || entry.inode != info.st_ino) continue;
    if (access == OpenAccess::kWrite || entry.access == OpenAccess::kWrite) {
      throw RunError(err::kFileAlreadyOpen, "the file is already open in this run");
    }
  }
  open_files[fd] = {info.st_dev, info.st_ino, access};
}

// Once closed, a descriptor number can be reused by another thread, whose entry a late call would
// erase.
void UnregisterOpenFile(int fd) noexcept {
  std::lock_guard lock(registry_mutex);
  open_files.erase(fd);
}

}  // namespace colsift::platform
