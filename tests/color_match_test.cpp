/*
 * Checks how colours are fitted to what a terminal offers and how they appear in a styled dump.
 * The table feeds TerminalColor a colour, a colour count and the direct flag, and expects the
 * number to use, with -1 for the default colour. The other tests cover the RGB packing, the ends
 * of the palette ranges and the style marks.
 */
#include "widgets/term/detail/color_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

struct ColorCase {
  const char* name;
  Color color;
  int count;
  bool direct;
  int want;
};

class TerminalColorTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(TerminalColorTest, IsTheNearestTheTerminalHas) {
  const ColorCase& c = GetParam();
  EXPECT_EQ(detail::TerminalColor(c.color, c.count, c.direct), c.want);
}

// In the 256 colour palette the cube is 16 + 36r + 6g + b with levels 0 to 5, so a strong red
// gives 16 + 180 = 196. Greys start at 232 with value 8 and rise by 10: 128 is step 12, hence 244.
// In direct mode the number is the RGB value itself, but low numbers still mean the named colours,
// as AnsiDirect shows, so 0x000005 moves up to 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalColorTest,
    ::testing::Values(ColorCase{"DefaultStaysDefault", ColorDefault, 256, false, -1},
                      ColorCase{"NamedAsItself", ColorBrightCyan, 256, false, 14},
                      ColorCase{"PaletteAsItself", 200, 256, false, 200},
                      ColorCase{"RgbToTheCube", ColorRGB(250, 10, 10), 256, false, 196},
                      ColorCase{"RgbGreyToTheGreys", ColorRGB(128, 128, 128), 256, false, 244},
                      ColorCase{"RgbToSixteen", ColorRGB(90, 90, 250), 16, false, 12},
                      ColorCase{"RgbToEight", ColorRGB(250, 10, 10), 8, false, 1},
                      ColorCase{"PaletteToEight", 200, 8, false, 5},
                      ColorCase{"BrightToEight", ColorBrightGreen, 8, false, 2},
                      ColorCase{"RgbDirect", ColorRGB(1, 2, 3), 0x1000000, true, 0x010203},
                      ColorCase{"DarkestBlueDirect", ColorRGB(0, 0, 5), 0x1000000, true, 8},
                      ColorCase{"PaletteDirect", 196, 0x1000000, true, 0xff0000},
                      ColorCase{"AnsiDirect", ColorRed, 0x1000000, true, 1},
                      ColorCase{"OutOfRangeIsDefault", 300, 256, false, -1}),
    [](const ::testing::TestParamInfo<ColorCase>& p) { return std::string(p.param.name); });

TEST(ColorTest, RgbValuesKeepTheirParts) {
  constexpr Color c = ColorRGB(0x12, 0x34, 0x56);
  static_assert(IsRGB(c) && RGBValue(c) == 0x123456);
  static_assert(!IsRGB(ColorBrightWhite) && !IsRGB(ColorDefault));
  EXPECT_EQ(detail::PaletteRGB(16), 0x000000);
  EXPECT_EQ(detail::PaletteRGB(231), 0xffffff);
  EXPECT_EQ(detail::PaletteRGB(232), 0x080808);
}

TEST(ColorTest, DumpStyledShowsColours) {
  MemoryScreen screen(4, 1);
  const CellStyle plain{};
  screen.WriteCell(0, 0, U'a', plain.Foreground(ColorRed));
  screen.WriteCell(1, 0, U'b', plain.Bold(true).Background(ColorRGB(0, 0, 255)));
  screen.WriteCell(2, 0, U'c', plain.Bold(true));
  // A mark appears only where the style changes, and {} returns to plain, here for the untouched
  // last cell.
  EXPECT_EQ(screen.DumpStyled(0, 0, 4, 1),
            std::vector<std::string>{"{fg=1}a{b bg=#0000ff}b{b}c{} "});
}

}  // namespace
}  // namespace widgets
