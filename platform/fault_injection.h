#pragma once

#include "platform/files.h"

namespace colsift::platform {

// Counts one operation of `operation`'s kind and throws the RunError a test injected for it,
// when this is the operation the test asked to fail. Safe to call from several threads.
void CheckInjectedFault(FileOperation operation);

}  // namespace colsift::platform
