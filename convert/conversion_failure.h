#pragma once

#include <exception>

#include "platform/run_error.h"

namespace colsift {

// Whatever ended a conversion, as the RunError that error recovery reports: a RunError as it
// is; out of memory as error 7 with the system's reason ("Cannot allocate memory"); a system
// error by its errno; any other failure (a library's) as error 5 with its own words. Never
// throws but for SignalExit, which is no failure and is rethrown as it is.
RunError ConversionFailure(const std::exception_ptr& failure);

}  // namespace colsift
