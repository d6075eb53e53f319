#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

// Thin wrappers over the system calls the file layer is built on: EINTR retried, failures
// turned into RunError with the program's error numbers. A terminating signal
// (termination_signals.h) ends every wait here: a call it interrupts (EINTR) is not retried.
namespace colsift::platform::posix {

// Opens `name` with close-on-exec and 64-bit offsets added to `flags`; throws SignalExit when a
// signal interrupts it (an open of a FIFO waits for its other end). A name that is empty or
// holds a zero byte is refused as a bad file name (64) rather than handed to the system, which
// would read it only up to the zero byte.
int OpenOrThrow(const std::string& name, int flags, mode_t mode = 0666);

// The error number for an open of `name` that failed with `errno_value`: a missing file whose
// directory does not exist either is "path not found", not "file not found".
int ErrorNumberForOpen(int errno_value, const std::string& name);

// fstat of an open descriptor; throws on failure.
struct stat StatOrThrow(int fd);

// Reads up to `capacity` bytes, retrying on EINTR; returns 0 only at the end. Throws RunError,
// or SignalExit when a signal interrupts it.
size_t ReadSome(int fd, char* buffer, size_t capacity);

// Writes all `size` bytes, retrying on EINTR and after short writes. Returns 0 when every byte
// was written, else the errno of the failure; `written` tells how many bytes made it. EINTR
// means a terminating signal is recorded (none is written after one): the writing stops, and
// ThrowErrno(EINTR) throws SignalExit for it.
int WriteAll(int fd, const char* data, size_t size, size_t& written);

// Closes `fd`; returns 0 or the errno of the failure. EINTR is not retried: the descriptor is
// released either way.
int CloseDescriptor(int fd);

// The directory part of `name` ("." when it has none) and its last component, trailing
// slashes ignored.
std::string DirectoryOf(const std::string& name);
std::string LastComponentOf(const std::string& name);

}  // namespace colsift::platform::posix
