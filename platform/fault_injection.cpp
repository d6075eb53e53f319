#include "platform/fault_injection.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/error_numbers.h"
#include "platform/run_error.h"

namespace colsift::platform {
namespace {

struct PendingFault {
  bool armed = false;
  int error_number = 0;
  int successes_left = 0;
};

constexpr int kOperationKinds = 4;

std::mutex fault_mutex;
PendingFault pending_faults[kOperationKinds];
// Lets every read and write skip the lock while no test has armed a fault.
std::atomic<bool> any_armed = false;

// The system's description for the failure an injected number stands for, so an injected
// fault reads like the real one in messages.
std::string DetailFor(int error_number) {
  int errno_value = 0;
  switch (error_number) {
    case err::kFileNotFound: errno_value = ENOENT; break;
    case err::kPathNotFound: errno_value = ENOTDIR; break;
    case err::kPermissionDenied: errno_value = EACCES; break;
    case err::kDiskFull: errno_value = ENOSPC; break;
    case err::kTooManyFiles: errno_value = EMFILE; break;
    case err::kBadFileName: errno_value = ENAMETOOLONG; break;
    case err::kPathFileAccessError: errno_value = EISDIR; break;
    case err::kDeviceUnavailable: errno_value = ENODEV; break;
    case err::kDeviceTimeout: errno_value = ETIMEDOUT; break;
    case err::kDeviceFault: errno_value = EPIPE; break;
    case err::kDeviceIoError: errno_value = EIO; break;
    case err::kOutOfMemory: errno_value = ENOMEM; break;
    default: return {};
  }
  return std::strerror(errno_value);
}

}  // namespace

void InjectFault(FileOperation operation, int error_number, int successes_first) {
  std::lock_guard lock(fault_mutex);
  pending_faults[static_cast<int>(operation)] = {true, error_number,
                                                 successes_first < 0 ? 0 : successes_first};
  any_armed.store(true, std::memory_order_release);
}

void ClearInjectedFaults() {
  std::lock_guard lock(fault_mutex);
  for (PendingFault& fault : pending_faults) fault = {};
  any_armed.store(false, std::memory_order_release);
}

void CheckInjectedFault(FileOperation operation) {
  if (!any_armed.load(std::memory_order_acquire)) return;
  int error_number = 0;
  {
    std::lock_guard lock(fault_mutex);
    PendingFault& fault = pending_faults[static_cast<int>(operation)];
    if (!fault.armed) return;
    if (fault.successes_left > 0) {
      --fault.successes_left;
      return;
    }
    error_number = fault.error_number;
    fault = {};  // one failure per injection: the operation after it succeeds again
  }
  throw RunError(error_number, DetailFor(error_number));
}

}  // namespace colsift::platform
