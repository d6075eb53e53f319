#include "app/quit_program.h"

#include "platform/run_error.h"
#include "screen/colour_map.h"

namespace colsift {

void QuitProgram(Console& console, int status) {
  try {
    console.SetColors(C(7), C(0));
    console.ClearWindow();
    console.Pause(1);
    console.ResetTextWindow();
    console.ClearWindow();
  } catch (const RunError&) {
    // The screen failing on the way out changes nothing about how the run ended.
  }
  throw ProgramExit(status);
}

}  // namespace colsift
