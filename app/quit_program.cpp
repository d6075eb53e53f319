#include "app/quit_program.h"

#include "platform/run_error.h"
#include "screen/colour_map.h"

namespace colsift {

// The text window turns black under the title before the whole screen is cleared.
constexpr int kClosingFg = 7;
constexpr int kClosingBg = 0;

void CloseScreen(Console& console) {
  // A screen no one sees needs no closing sequence.
  if (console.IsHeadless()) return;
  try {
    console.SetColors(C(kClosingFg), C(kClosingBg));
    console.ClearWindow();
    console.Pause(1);
    console.ResetTextWindow();
    console.ClearWindow();
  } catch (const RunError&) {
    // The screen failing on the way out changes nothing about how the run ended.
  }
}

void QuitProgram(Console& console, int status) {
  CloseScreen(console);
  throw ProgramExit(status);
}

}  // namespace colsift
