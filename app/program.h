#pragma once

namespace colsift {

// Runs the whole program and returns its exit status: 0 after a finished conversion or an Esc,
// 1 after a failure, 2 for a usage error.
int RunProgram(int argc, char** argv);

}  // namespace colsift
