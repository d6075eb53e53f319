#include "screen/display_detection.h"

#include <cstdint>

#include "platform/run_error.h"
#include "text/text_trim.h"

namespace colsift {
namespace {

constexpr int kLightShade = 176;

std::string FromDisplayCode(uint8_t code) {
  switch (code) {
    case 1:   // monochrome display adapter
    case 5:   // EGA, monochrome display
    case 7:   // VGA, monochrome analogue display
    case 11:  // MCGA, monochrome analogue display
      return "M";
    default:  // CGA, EGA/VGA/MCGA colour, and every code not known (0 and 255 included)
      return "C";
  }
}

}  // namespace

std::string DetectAdapter(platform::Bios& bios) {
  platform::Registers display{.ax = 0x1A00};
  bios.Interrupt(platform::kVideoInterrupt, display);
  if ((display.ax & 0xFF) == 0x1A) return FromDisplayCode(static_cast<uint8_t>(display.bx & 0xFF));

  platform::Registers ega{.ax = 0x1200, .bx = 0x0010};
  bios.Interrupt(platform::kVideoInterrupt, ega);
  if (ega.bx != 0x0010) return (ega.bx >> 8) == 0 ? "C" : "M";

  platform::Registers equipment{};
  bios.Interrupt(platform::kEquipmentInterrupt, equipment);
  switch (equipment.ax & 0x30) {
    case 0x10:
    case 0x20:
      return "C";
    case 0x30:
      return "M";
    default:
      return "U";
  }
}

std::string SettleAdapterCode(Console& console, std::string_view detected) {
  const std::string_view trimmed = TrimSpaces(detected);
  const std::string code = trimmed.empty() ? "" : std::string(1, trimmed.front());
  if (code == "C" || code == "M") return code;
  // Undetermined: a Hercules card is the one adapter that can switch to its graphics mode.
  try {
    console.SelectHerculesGraphics();
    console.SelectTextMode();
    return "M";
  } catch (const RunError&) {
    return "C";
  }
}

platform::EmulatedBios BiosFor(const Console& console) {
  return platform::EmulatedBios(console.IsHeadless() || console.HasColors());
}

DisplayChoice ChooseDisplay(std::string_view adapter_code, std::string_view command_line) {
  if (adapter_code == "M" || command_line.find("/M") != std::string_view::npos) {
    return {0, kLightShade};
  }
  if (adapter_code == "C") return {1, 0};
  return {0, 0};  // an unsettled code: nothing chosen yet
}

}  // namespace colsift
