// PrintMarked with any text, colours, mode and starting place: it never writes outside the
// screen, and it leaves the cursor and every cell's colours within their limits. A value out
// of range may be refused with a RunError; nothing else may escape.
#include "fuzz/console_checks.h"
#include "platform/run_error.h"
#include "screen/boxes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace colsift;
  fuzz::FuzzBytes in(data, size);
  VirtualConsole console;
  const int top = 1 + in.Below(kScreenRows);
  console.SetTextWindow(top, top + in.Below(kScreenRows - top + 1));
  const int row = 1 + in.Below(kScreenRows);
  const int column = 1 + in.Below(kScreenColumns);
  const int highlight = in.Below(40) - 4;  // a few out of range on either side
  const int normal = in.Below(40) - 4;
  const int background = in.Below(8);
  const char* const modes[] = {"", "N", "n", "X"};
  const char* mode = modes[in.Below(4)];
  try {
    console.SetColors(7, background);
    console.MoveCursor(row, column);
    PrintMarked(console, highlight, in.Rest(), normal, mode);
  } catch (const RunError&) {
  }
  fuzz::CheckConsole(console);
  return 0;
}
