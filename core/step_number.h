#pragma once

#include <exception>

namespace colsift {

// The number of the stage in force. Error recovery reads it to decide what a failure means.
int CurrentStep() noexcept;
void SetStep(int step) noexcept;

// Sets a stage's number for the lifetime of the scope and gives the caller's number back when
// the scope ends normally. When the scope is left by an exception the failing stage's number
// stays in force, so the handler that catches the failure still sees where it happened.
class StepScope {
 public:
  explicit StepScope(int step) noexcept
      : saved_(CurrentStep()), exceptions_(std::uncaught_exceptions()) {
    SetStep(step);
  }
  ~StepScope() {
    if (std::uncaught_exceptions() == exceptions_) SetStep(saved_);
  }
  StepScope(const StepScope&) = delete;
  StepScope& operator=(const StepScope&) = delete;

 private:
  int saved_;
  int exceptions_;
};

}  // namespace colsift
