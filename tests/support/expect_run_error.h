#pragma once

#include <gtest/gtest.h>

#include "platform/run_error.h"
#include "core/step_number.h"

namespace colsift::testing {

// Runs `action`, expecting a RunError with `error_number` while `step` is in force.
template <typename Action>
void ExpectFailure(Action action, int error_number, int step) {
  try {
    action();
    ADD_FAILURE() << "expected error " << error_number << " at step " << step;
  } catch (const RunError& e) {
    EXPECT_EQ(e.ErrorNumber(), error_number);
    EXPECT_EQ(CurrentStep(), step);
  }
}

}  // namespace colsift::testing
