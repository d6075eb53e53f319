#include "platform/run_error.h"

#include <cerrno>
#include <cstring>

#include "platform/error_numbers.h"
#include "platform/termination_signals.h"

namespace colsift {

// what() reads "error 5" without a detail and "error 5 (text)" with one. The base class is built
// first, so it reads detail before detail_ takes it over.
RunError::RunError(int error_number, std::string detail)
    : std::runtime_error("error " + std::to_string(error_number) +
                         (detail.empty() ? std::string() : " (" + detail + ")")),
      error_number_(error_number),
      detail_(std::move(detail)) {}

int ErrorNumberFromErrno(int errno_value) noexcept {
  switch (errno_value) {
    case ENOENT: return err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::kDiskFull;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case ENAMETOOLONG: return err::kBadFileName;
    case EISDIR:
    case ELOOP: return err::kPathFileAccessError;
    case EBADF: return err::kBadFileNameOrNumber;
    case EBUSY:
    case ETXTBSY: return err::kFileAlreadyOpen;
    case ENXIO:
    case ENODEV: return err::kDeviceUnavailable;
    case ETIMEDOUT: return err::kDeviceTimeout;
    case EPIPE: return err::kDeviceFault;
    case ENOMEM: return err::kOutOfMemory;
    case EINVAL: return err::kIllegalFunctionCall;
    case EIO:
    // A value without a case of its own, 0 included, ends here like EIO.
    default: return err::kDeviceIoError;
  }
}

void ThrowErrno(int errno_value) {
  // A call cut short by a terminating signal is no failure of the file: the run ends for the
  // signal, and whoever catches SignalExit leaves the output as a stopped run leaves it.
  if (errno_value == EINTR) platform::ThrowIfTerminationSignalled();
  throw RunError(ErrorNumberFromErrno(errno_value), std::strerror(errno_value));
}

}  // namespace colsift
