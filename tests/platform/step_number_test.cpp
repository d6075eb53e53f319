/*
 * Checks that StepScope restores the caller's step on a normal return but leaves the innermost
 * step in force when an exception unwinds it, so a handler still sees which stage failed.
 */
#include "core/step_number.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace colsift {
namespace {

TEST(StepScope, GivesTheCallersNumberBackOnReturn) {
  SetStep(60);
  {
    StepScope scope(3000);
    EXPECT_EQ(CurrentStep(), 3000);
  }
  EXPECT_EQ(CurrentStep(), 60);
}

TEST(StepScope, KeepsTheFailingStageInForceWhenLeftByAFailure) {
  SetStep(60);
  try {
    StepScope outer(6000);
    StepScope inner(9000);
    throw std::runtime_error("cell failed");
  } catch (const std::runtime_error&) {
    EXPECT_EQ(CurrentStep(), 9000);
  }
  SetStep(0);
}

}  // namespace
}  // namespace colsift
