/*
 * Checks how C() maps colour numbers 0 to 31 after BuildColorMap has set the map for a colour or a
 * monochrome display.
 */
#include <gtest/gtest.h>

#include "screen/colour_map.h"

namespace colsift {
namespace {

TEST(ColorMap, ColourDisplayIsTheIdentity) {
  BuildColorMap(0);
  EXPECT_EQ(BuildColorMap(1), 0);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(C(k), k) << k;
}

TEST(ColorMap, MonochromeFoldsOntoBlackWhiteAndBrightWhite) {
  EXPECT_EQ(BuildColorMap(0), 0);
  const int expected[32] = {0,  0,  0,  0,  0,  0,  0,  7,  0,  15, 15, 15, 15, 15, 15, 15,
                            15, 23, 23, 23, 23, 23, 23, 23, 23, 31, 31, 31, 31, 31, 31, 31};
  for (int k = 0; k < 32; ++k) EXPECT_EQ(C(k), expected[k]) << k;
  // The map is shared by the whole program, so the colour map is put back for later tests.
  BuildColorMap(1);
}

TEST(ColorMap, RebuildingAfterMonochromeRestoresIdentity) {
  BuildColorMap(0);
  BuildColorMap(-3);  // any flag other than 0 is colour
  EXPECT_EQ(C(16), 16);
  EXPECT_EQ(C(7), 7);
  EXPECT_EQ(C(8), 8);
}

}  // namespace
}  // namespace colsift
