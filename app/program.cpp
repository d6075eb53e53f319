#include "app/program.h"

#include <cstdio>

namespace colsift {

int RunProgram(int /*argc*/, char** /*argv*/) {
  std::fputs("colsift: not built yet\n", stderr);
  return 1;
}

}  // namespace colsift
