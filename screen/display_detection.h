#pragma once

#include <string>
#include <string_view>

#include "platform/bios.h"
#include "screen/console.h"

namespace colsift {

// The display class from the BIOS: "C" colour, "M" monochrome, "U" undetermined.
std::string DetectAdapter(platform::Bios& bios);

// Settles a detected code to "C" or "M" (blanks trimmed, first character kept). "U" tries the
// Hercules graphics mode and back: "M" when both switches work, otherwise "C" with the failure
// absorbed.
std::string SettleAdapterCode(Console& console, std::string_view detected);

// The BIOS this platform has for a console: it answers from whether the console shows colours
// (a headless console counts as colour).
platform::EmulatedBios BiosFor(const Console& console);

// The display choice of the command line. `command_line` is already upper-cased: "/M" anywhere
// in it forces monochrome.
struct DisplayChoice {
  int color_display;  // ColorDisplay: 1 colour, 0 monochrome
  int shadow_char;    // 176 on a monochrome display, else 0 (DrawBox then uses blanks)
};
DisplayChoice ChooseDisplay(std::string_view adapter_code, std::string_view command_line);

}  // namespace colsift
