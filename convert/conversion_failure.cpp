/*
 * Rethrows a caught exception and sorts it by type into one RunError, so a catch-all handler such
 * as TryMakeSharedPlan's has a single kind to throw.
 */
#include "convert/conversion_failure.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "platform/error_numbers.h"
#include "platform/termination_signals.h"

namespace colsift {

RunError ConversionFailure(const std::exception_ptr& failure) {
  try {
    // The pointer must not be null: rethrowing a null one is undefined.
    std::rethrow_exception(failure);
  } catch (const RunError& error) {
    return error;
  } catch (const SignalExit&) {
    throw;
  } catch (const std::bad_alloc&) {
    return RunError(err::kOutOfMemory, std::strerror(ENOMEM));
  } catch (const std::system_error& error) {
    // Only these categories carry errno values; an iostream failure's code 1 would otherwise read
    // as EPERM.
    if (error.code().category() == std::generic_category() ||
        error.code().category() == std::system_category()) {
      return RunError(ErrorNumberFromErrno(error.code().value()),
                      std::strerror(error.code().value()));
    }
    return RunError(err::kIllegalFunctionCall, error.what());
  } catch (const std::exception& error) {
    // Must follow the handlers above, whose standard types derive from std::exception.
    return RunError(err::kIllegalFunctionCall, error.what());
  } catch (...) {
    return RunError(err::kIllegalFunctionCall, "unknown failure");
  }
}

}  // namespace colsift
