#pragma once

#include <sys/stat.h>

namespace colsift::platform {

// The files the program holds open, by device and inode, keyed by descriptor. A file held open
// for writing can't be opened again, and a file held open can't be opened again for writing:
// both throw RunError 55. Any number of read-only opens may share a file. Character devices
// (terminals, /dev/null, printers) are never tracked. Safe to use from several threads.
enum class OpenAccess { kRead, kWrite };

// Records `fd`, open on the file `info` describes, or throws 55 when that clashes with an
// open the program already holds. Leaves `fd` open either way.
void RegisterOpenFile(int fd, const struct stat& info, OpenAccess access);

// Forgets `fd`; call before closing it. A descriptor never registered is ignored.
void UnregisterOpenFile(int fd) noexcept;

}  // namespace colsift::platform
