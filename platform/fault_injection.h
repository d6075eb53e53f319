#pragma once

namespace colsift::platform {

// Faults injected by tests: the next operations of the kind fail with the given error number.
enum class FileOperation { kOpen, kRead, kWrite, kClose };
// Fails the operation that comes after `successes_first` successful ones of that kind.
void InjectFault(FileOperation operation, int error_number, int successes_first = 0);
void ClearInjectedFaults();

// Counts one operation of `operation`'s kind and throws the RunError a test injected for it,
// when this is the operation the test asked to fail. Safe to call from several threads.
void CheckInjectedFault(FileOperation operation);

}  // namespace colsift::platform
