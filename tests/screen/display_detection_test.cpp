/*
 * Checks the steps that choose the display: DetectAdapter asks the BIOS, SettleAdapterCode turns
 * its answer into C or M, and ChooseDisplay combines such a code with the command line.
 * DetectAdapter tries up to three services in a fixed order and stops at the first that answers.
 * FakeBios lets a test choose which services answer and records the calls, so the tests check the
 * order as well as the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/bios.h"
#include "screen/display_detection.h"
#include "screen/virtual_console.h"

namespace colsift {
namespace {

using platform::Registers;

// A BIOS whose three answers a test chooses; an unset answer leaves the registers alone, as a
// BIOS without that service does.
class FakeBios : public platform::Bios {
 public:
  std::optional<uint8_t> display_code;  // answers 1A00h with AL = 1Ah
  std::optional<uint16_t> ega_bx;       // answers 1200h/BL=10h
  uint16_t equipment = 0;
  std::vector<int> calls;               // AH of video calls, 0x11 for the equipment call
  uint16_t noise = 0x5A00;              // upper bytes a BIOS may leave in AX and BX

  void Interrupt(int number, Registers& r) override {
    if (number == platform::kEquipmentInterrupt) {
      calls.push_back(0x11);
      r.ax = equipment;
      return;
    }
    ASSERT_EQ(number, platform::kVideoInterrupt);
    // AH is recorded before an answer overwrites AX. The display code comes back with 5Ah in the
    // upper bytes, so the caller must look at AL and BL alone.
    calls.push_back(r.ax >> 8);
    if (r.ax == 0x1A00 && display_code) {
      r.ax = static_cast<uint16_t>(noise | 0x1A);
      r.bx = static_cast<uint16_t>(noise | *display_code);
    } else if (r.ax == 0x1200 && r.bx == 0x0010 && ega_bx) {
      r.bx = *ega_bx;
    }
  }
};

TEST(DetectAdapter, DisplayCombinationCodeDecides) {
  struct Case {
    uint8_t code;
    const char* adapter;
  } cases[] = {{1, "M"}, {5, "M"}, {7, "M"}, {11, "M"}, {2, "C"},  {4, "C"}, {8, "C"},
               {10, "C"}, {12, "C"}, {0, "C"}, {255, "C"}, {3, "C"}, {6, "C"}};
  for (const Case& c : cases) {
    FakeBios bios;
    bios.display_code = c.code;
    bios.ega_bx = 0x0100;       // would say "M" if it were asked
    bios.equipment = 0x30;
    EXPECT_EQ(DetectAdapter(bios), c.adapter) << int{c.code};
    EXPECT_EQ(bios.calls, std::vector<int>{0x1A}) << int{c.code};
  }
}

// The service counts as present once BX differs from the 0010h passed in: 0110h still has 10h in
// BL, yet it is taken as an answer. BH then decides: 0 gives C, while 1 and 2 give M.
TEST(DetectAdapter, EgaInformationDecidesWithoutDisplayCombination) {
  struct Case {
    uint16_t bx;
    const char* adapter;
  } cases[] = {{0x0003, "C"}, {0x0000, "C"}, {0x0103, "M"}, {0x0110, "M"}, {0x0210, "M"}};
  for (const Case& c : cases) {
    FakeBios bios;
    bios.ega_bx = c.bx;
    bios.equipment = 0x00;  // would say "U"
    EXPECT_EQ(DetectAdapter(bios), c.adapter) << c.bx;
    EXPECT_EQ(bios.calls, (std::vector<int>{0x1A, 0x12})) << c.bx;
  }
}

// Only bits 4 and 5 count: FFCFh has both clear and gives U, 4261h has only bit 5 set and gives C,
// and 00F1h has both set and gives M.
TEST(DetectAdapter, EquipmentWordDecidesWithoutEitherService) {
  struct Case {
    uint16_t equipment;
    const char* adapter;
  } cases[] = {{0x0010, "C"}, {0x0020, "C"}, {0x0030, "M"}, {0x0000, "U"},
               {0xFFCF, "U"}, {0x4261, "C"}, {0x00F1, "M"}};
  for (const Case& c : cases) {
    FakeBios bios;
    bios.equipment = c.equipment;
    EXPECT_EQ(DetectAdapter(bios), c.adapter) << c.equipment;
    EXPECT_EQ(bios.calls, (std::vector<int>{0x1A, 0x12, 0x11})) << c.equipment;
  }
}

TEST(DetectAdapter, EmulatedBiosAnswersFromColourCapability) {
  platform::EmulatedBios colour(true);
  platform::EmulatedBios mono(false);
  EXPECT_EQ(DetectAdapter(colour), "C");
  EXPECT_EQ(DetectAdapter(mono), "M");
  Registers r{.ax = 0x1A00};
  mono.Interrupt(platform::kVideoInterrupt, r);
  EXPECT_EQ(r.ax & 0xFF, 0x1A);
  EXPECT_EQ(r.bx & 0xFF, 7);

  VirtualConsole console;
  console.SetColorDisplay(false);
  auto bios = BiosFor(console);
  EXPECT_EQ(DetectAdapter(bios), "M");
  console.SetColorDisplay(true);
  bios = BiosFor(console);
  EXPECT_EQ(DetectAdapter(bios), "C");
}

// U becomes M where Hercules mode is available and C otherwise. Blanks around an M or a letter
// after it do not change the result.
TEST(SettleAdapterCode, UndeterminedTriesHerculesMode) {
  struct Case {
    const char* detected;
    bool hercules;
    const char* settled;
  } cases[] = {{"C", false, "C"}, {"M", false, "M"}, {" M ", true, "M"}, {"MX", false, "M"},
               {"U", false, "C"}, {"U", true, "M"},  {"", false, "C"}};
  for (const Case& c : cases) {
    VirtualConsole console;
    console.SetHerculesAvailable(c.hercules);
    EXPECT_EQ(SettleAdapterCode(console, c.detected), c.settled) << c.detected;
  }
}

// The switch is an M right after a slash, so /MONO counts and the M in /P=MY.PAR does not. /C does
// not turn a monochrome adapter into a colour one. With shadow character 0 the choice is left to
// DrawBox, which settles on a blank.
TEST(ChooseDisplay, MonochromeSwitchOrDisplayGivesShadeShadows) {
  struct Case {
    const char* code;
    const char* command_line;
    int color_display, shadow_char;
  } cases[] = {{"C", "", 1, 0},           {"C", "/M/P=X.PAR", 0, 176}, {"C", "/P=X.PAR/MONO", 0, 176},
               {"M", "", 0, 176},         {"M", "/C", 0, 176},         {"C", "/C $$Q", 1, 0},
               {"C", "/P=MY.PAR", 1, 0}};
  for (const Case& c : cases) {
    const DisplayChoice choice = ChooseDisplay(c.code, c.command_line);
    EXPECT_EQ(choice.color_display, c.color_display) << c.code << c.command_line;
    EXPECT_EQ(choice.shadow_char, c.shadow_char) << c.code << c.command_line;
  }
}

}  // namespace
}  // namespace colsift
