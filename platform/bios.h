#pragma once

#include <cstdint>

namespace colsift::platform {

// The processor's 16-bit general registers, in and out of a software interrupt.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
};

inline constexpr int kVideoInterrupt = 0x10;
inline constexpr int kEquipmentInterrupt = 0x11;

// The PC BIOS services the display detection asks: interrupt 10h with AX = 1A00h (display
// combination) and with AX = 1200h, BL = 10h (EGA information), and interrupt 11h (equipment
// word). A function the BIOS does not know leaves the registers as they were.
class Bios {
 public:
  virtual ~Bios() = default;
  virtual void Interrupt(int number, Registers& registers) = 0;
};

// What this platform answers in place of a PC BIOS: a VGA whose display is a colour one when
// the console shows colours (display code 8) and a monochrome one otherwise (code 7). There
// EGA information and the equipment word (80x25 colour or monochrome) agree with it.
class EmulatedBios : public Bios {
 public:
  explicit EmulatedBios(bool has_colors) : has_colors_(has_colors) {}
  void Interrupt(int number, Registers& registers) override;

 private:
  bool has_colors_;
};

}  // namespace colsift::platform
