#include "core/step_number.h"

namespace colsift {
namespace {
// One a thread: the files of a run of many inputs convert on threads of their own, each in its
// own step.
thread_local int step_in_force = 0;
}

int CurrentStep() noexcept { return step_in_force; }
void SetStep(int step) noexcept { step_in_force = step; }

}  // namespace colsift
