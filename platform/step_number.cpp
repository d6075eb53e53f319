/*
 * Holds one step number for the whole program, initially 0.
 */
#include "core/step_number.h"

namespace colsift {
namespace {
int step_in_force = 0;
}

int CurrentStep() noexcept { return step_in_force; }
void SetStep(int step) noexcept { step_in_force = step; }

}  // namespace colsift
