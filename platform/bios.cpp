#include "platform/bios.h"

namespace colsift::platform {
namespace {

constexpr uint8_t kVgaColorDisplay = 8;
constexpr uint8_t kVgaMonochromeDisplay = 7;
constexpr uint16_t kEquipmentColor80 = 0x20;
constexpr uint16_t kEquipmentMonochrome80 = 0x30;

}  // namespace

void EmulatedBios::Interrupt(int number, Registers& registers) {
  if (number == kVideoInterrupt && registers.ax == 0x1A00) {
    // Display combination: AL = 1Ah says the function exists, BL the active display.
    registers.ax = 0x001A;
    registers.bx = has_colors_ ? kVgaColorDisplay : kVgaMonochromeDisplay;
  } else if (number == kVideoInterrupt && (registers.ax >> 8) == 0x12 &&
             (registers.bx & 0xFF) == 0x10) {
    // EGA information: BH = 0 for a colour mode, 1 for a monochrome one; BL = 3 (256 KB).
    registers.bx = has_colors_ ? 0x0003 : 0x0103;
  } else if (number == kEquipmentInterrupt) {
    registers.ax = has_colors_ ? kEquipmentColor80 : kEquipmentMonochrome80;
  }
}

}  // namespace colsift::platform
