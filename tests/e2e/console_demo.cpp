// A small program that drives the terminal console the way the real program does, so a script
// can check it in a real terminal: it draws a shadowed box, a framed prompt with marked text and
// some code page 437 glyphs, waits for a key and prints the key's bytes after the terminal has
// been restored.
//   console_demo          wait for a key
//   console_demo work     no key wait: busy work that only calls CheckForSignal
//   console_demo stuck    as work, after eight seconds that look for nothing at all
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "screen/boxes.h"
#include "screen/colour_map.h"
#include "screen/consoles.h"
#include "screen/line_editor.h"

namespace {

using namespace colsift;

void DrawDemo(Console& console) {
  BuildColorMap(console.HasColors() ? 1 : 0);
  console.SetColors(C(7), C(1));
  console.ClearWindow();
  DrawBox(console, 1, 30, 6, 52, kBoxDouble, C(1), C(14), 1);
  console.SetColors(C(11), C(1));
  console.MoveCursor(2, 34);
  console.WriteText("C O L S I F T");
  console.MoveCursor(4, 34);
  console.WriteText("\x18\x19\x1a\x1b \xf9 \x10\x11 \x82");
  DrawBox(console, 22, 1, 24, 80, kBoxSingle, C(7), C(0), 0);
  console.MoveCursor(23, 3);
  PrintMarked(console, C(14), "Demo: press {any key} to end", C(0));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  try {
    std::unique_ptr<Console> console = OpenTerminalConsole();
    DrawDemo(*console);
    if (mode == "work" || mode == "stuck") {
      console->Pause(0);  // paints the screen
      if (mode == "stuck") std::this_thread::sleep_for(std::chrono::seconds(8));
      for (int i = 0; i < 3000; ++i) {
        CheckForSignal();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return 0;
    }
    const std::string key = WaitKey(*console, "");
    console.reset();
    std::printf("demo key:");
    for (unsigned char byte : key) std::printf(" %d", byte);
    std::printf("\n");
    return 0;
  } catch (const TerminalUnavailable& unavailable) {
    std::fprintf(stderr, "console_demo: %s\n", unavailable.what());
    return 1;
  } catch (const SignalExit& signal) {
    std::printf("demo ended by signal\n");
    return signal.ExitStatus();
  }
}
