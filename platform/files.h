#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/fault_injection.h"  // the faults tests inject into these files
#include "platform/replacing_file.h"

namespace colsift::platform {

// Every operation here throws RunError with the error number of the failure (53 file not found,
// 76 path not found, 70 permission denied, 61 disk full, 55 file already open, 75 a directory,
// ...). Reads and writes are retried on EINTR; descriptors are close-on-exec; offsets are 64-bit.
//
// Files held open by the program are tracked by device and inode: a regular file held open for
// writing can't be opened again, and a file held open can't be opened again for writing
// (error 55). A second open for reading only is allowed; character devices are exempt.

// A file or device opened for reading.
class InputFile : public ByteSource {
 public:
  InputFile() = default;  // not open
  // Opens `name` read-only. A directory is refused at once (75).
  static InputFile Open(const std::string& name);
  // Standard input, not closed by Close().
  static InputFile StandardInput();

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  ~InputFile() override;  // closes quietly when still open

  size_t Read(char* buffer, size_t capacity) override;
  int64_t SizeHint() const override;  // bytes of a regular file, else -1
  bool CanReadAt() const override;     // a regular file opened by name
  size_t ReadAt(uint64_t offset, char* buffer, size_t capacity) const override;
  bool IsOpen() const noexcept { return fd_ >= 0; }
  void Close();  // no-op when not open

 private:
  explicit InputFile(int fd, bool owned);
  void Release(bool report_failure);
  int fd_ = -1;
  bool owned_ = false;
};

// An output: a file or device opened for writing, or standard output. A named regular file (or
// a name not yet existing) is a replacing file (replacing_file.h): the bytes go to a temporary
// that Close renames over the name, so an existing file keeps its contents until the work is
// done; other names are written in place. A file written in place is emptied when the writing
// starts (the first bytes written, or Close with none), so until then it keeps all it had.
//
// On a failed write the output is cut back to the end of the last whole line written (the last
// line feed), so no partial line is left behind. Writes are collected in a buffer of kBufferSize
// bytes; Flush and Close push them out.
class OutputFile : public ByteSink {
 public:
  OutputFile() = default;
  static OutputFile Create(const std::string& name);
  // Standard output, not closed by Close(). Refused (55) when it is a regular file the program
  // holds open, such as the input.
  static OutputFile StandardOutput();

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile() override;  // Abandon()

  void Write(const char* data, size_t size) override;
  void Flush() override;
  bool IsOpen() const noexcept { return fd_ >= 0; }
  // The work is done: pushes out what is buffered and gives the name its new contents. Throws
  // RunError; a replacing file then leaves the name as it was.
  void Close();
  // The work failed part-way: the whole lines written so far are kept and take the name, as
  // Close would; quiet, since the failure that stopped the work is the one to report.
  void CloseKeepingWholeLines() noexcept;
  // The work did not happen: a replacing file's temporary is removed and the name keeps what it
  // had; an output written in place keeps its whole lines. Never throws.
  void Abandon() noexcept;

  static constexpr size_t kBufferSize = 64 * 1024;

 private:
  int WriteOut(const char* data, size_t size);  // 0 or the errno of a failure
  int StartWriting() noexcept;  // empties a file written in place, once; 0 or the errno
  void CutBackToWholeLines() noexcept;
  [[noreturn]] void FailWrite(int errno_value);
  void PushOutQuietly() noexcept;  // buffered bytes out, whole lines only on failure
  ReplacingFile file_;           // a named output
  int fd_ = -1;                  // where the bytes go: file_'s descriptor or standard output
  bool regular_ = false;         // can be cut back
  bool empty_before_writing_ = false;  // written in place, not emptied yet
  int64_t written_ = 0;          // file offset after the bytes written so far
  int64_t whole_lines_end_ = 0;  // offset just past the last line feed written
  std::vector<char> pending_;    // accepted bytes not yet handed to the system
};

inline constexpr size_t kParameterRecordSize = 1600;
using RecordBytes = std::array<char, kParameterRecordSize>;

// A parameter file opened for access to its 1600-byte records: record 1 at offset 0, record 2
// at offset 1600, and so on.
class RecordFile {
 public:
  RecordFile() = default;
  // For loading: read-only; the file must exist (53).
  static RecordFile OpenForLoading(const std::string& name);
  // For saving: a replacing file (replacing_file.h) that Close renames over the name after it
  // has reached the disk; the bytes of an existing file after the first 1600 are carried over.
  // A failed save leaves the previous file whole, or no file when it was new.
  static RecordFile OpenForSaving(const std::string& name);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // Record 1; bytes missing from a short file read as zero bytes.
  RecordBytes ReadRecord();
  // The first `size` bytes of the file, fewer when it is shorter, in one read. Only for
  // loading.
  std::string ReadPrefix(size_t size);
  // For saving: `size` bytes from `offset` of the file being replaced, as it was when opened
  // (fewer when it is shorter, none when it is new). Read before anything is written there.
  std::string ReadSavedBytes(size_t offset, size_t size);
  // Writes record `index` + 1 at offset `index` * 1600; every byte of an existing file that no
  // written record covers stays as it was. A short write is a failure (61 when the disk is
  // full, else 57). Only for saving.
  void WriteRecord(std::span<const char, kParameterRecordSize> record, size_t index = 0);
  bool IsOpen() const noexcept { return fd_ >= 0; }
  void Close();

 private:
  explicit RecordFile(int fd);
  void Release(bool report_failure);
  void CarryOverFrom(off_t offset);
  int fd_ = -1;            // for loading: the file; for saving: where the record goes
  ReplacingFile saving_;   // for saving
  bool record_written_ = false;
};

// Opens `name` for reading and closes it again, proving that it exists and can be read.
void ProbeReadable(const std::string& name);

// The parameter file name arrives upper-cased from the command line. Returns `name` when such a
// file exists; otherwise the one entry of its directory whose last component equals it ignoring
// letter case; otherwise (none, or several without an exact match) `name` unchanged.
std::string ResolveNameIgnoringCase(const std::string& name);

// Whether `a` and `b` name the same file: the same device and inode when both exist, otherwise
// the same directory and the same last name component.
bool NamesSameFile(const std::string& a, const std::string& b);

// Whether the open descriptor `fd` is the regular file that `name` names.
bool DescriptorIsFile(int fd, const std::string& name);

}  // namespace colsift::platform
