#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/replacement_site.h"

namespace colsift::platform {

// A file the program writes under a name, replaced only when the work is whole.
//
// A regular file, or a name that does not exist yet, is written to a new temporary beside it
// (".NAME.XXXXXX" in the same directory) and renamed over the name by Commit, the way `sort -o`
// does: until then an existing file keeps its contents, and Abandon (or the destructor) removes
// the temporary. The existing file is opened for writing first, without emptying it, and held
// until the rename, so a read-only file fails at the open and a file the program holds open is
// refused (55) as before. The temporary takes the existing file's permission bits (and owner
// where the system lets it); a new one gets 0666 less the umask.
//
// The name is opened as a plain open opens it: the kernel follows its symbolic links under its
// own rules (so another user's link in a sticky directory is refused where
// `fs.protected_symlinks` is set), and the file it reaches is the one replaced, found from the
// open descriptor; the link itself stays. A link that leads nowhere yet is followed by creating
// the file it names, which is taken away again when the work does not happen. Whatever the
// rename will need is checked at the open: the directory exists, and a sticky directory lets
// this user replace the file.
//
// Anything else is written in place, as a plain open for writing does: devices, FIFOs and other
// special files, and a regular file with more than one hard link (a rename would split it from
// its other names). Such a file is opened without being emptied.
class ReplacingFile {
 public:
  // How the existing file is held: write-only for outputs, read-write for a parameter file,
  // whose bytes after the record are carried over.
  enum class Access { kWrite, kReadWrite };
  // What Commit makes sure has reached the disk before the rename: nothing; the temporary's
  // bytes (fdatasync) when it replaces an existing file, never for a new name; or the
  // temporary whole (fsync), always. Whenever the temporary is flushed, the directory is
  // flushed after the rename too.
  enum class Flush { kNever, kOverExistingFile, kAlways };

  ReplacingFile() = default;
  // Throws RunError with the error number of the failing open.
  static ReplacingFile Open(const std::string& name, Access access);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&& other) noexcept;
  ~ReplacingFile();  // Abandon()

  bool IsOpen() const noexcept { return fd_ >= 0; }
  // Where the bytes go: the temporary, or the file itself when written in place.
  int Descriptor() const noexcept { return fd_; }
  // Whether the name is replaced by a rename (false: written in place).
  bool Replaces() const noexcept { return !temporary_.empty(); }
  // The existing file the temporary replaces, open as `access` said; -1 when the name was new
  // or the file is written in place.
  int ExistingDescriptor() const noexcept { return existing_fd_; }

  // Gives the name its new contents, flushed as `flush` says. Closes everything. Throws
  // RunError; the name then keeps what it had and the temporary is gone.
  void Commit(Flush flush);
  // The work did not happen: removes the temporary (and a file created for a dangling link)
  // and closes; a file written in place keeps what was written to it. Never throws.
  void Abandon() noexcept;

 private:
  void CloseExisting() noexcept;
  int fd_ = -1;
  int existing_fd_ = -1;
  bool created_for_link_ = false;  // the existing file was made by the open, through a link
  int pending_slot_ = -1;          // this temporary's place in the signal handlers' list
  int created_slot_ = -1;          // the created file's place there
  ReplacementSite site_;           // where the temporary is and what it replaces
  std::string temporary_;          // its name in the site; empty when written in place
};

}  // namespace colsift::platform
