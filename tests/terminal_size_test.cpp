// The part of a terminal the surface uses, whatever size the terminal or
// LINES/COLUMNS report.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "widgets/term/detail/terminal_size.h"

namespace widgets::detail {
namespace {

// The width is cut first, to 32767, then the height to what the cell limit leaves: at width 80,
// 26214 rows make 2097120 cells and fit, while 32768 rows are too many. The largest inputs must
// not overflow on the way, and a zero width must still give a height.
TEST(TerminalSize, AHugeTerminalIsCutToItsTopLeftPart) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t w, h, wantW, wantH;
  };
  const Case cases[] = {
      {80, 24, 80, 24},         {0, 0, 0, 0},
      {-5, -1, 0, 0},           {40000, 24, 32767, 24},
      {65535, 24, 32767, 24},   {80, 32768, 80, 26214},
      {8193, 8192, 8193, 255},  {10000, 10000, 10000, 209},
      {1448, 1448, 1448, 1448}, {kMax, kMax, 32767, 64},
      {1, kMax, 1, 32767},      {0, kMax, 0, 32767},
  };
  for (const Case& c : cases) {
    const auto [w, h] = ClampTerminalSize(c.w, c.h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    EXPECT_LE(w * h, kMaxTerminalCells);
  }
}

// Only plain digits above zero count; a sign, a space or a trailing letter gives no value. Too
// large a number becomes 32767, even one that does not fit in 64 bits.
TEST(TerminalSize, LinesAndColumnsAreReadAsPositiveNumbers) {
  const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
      {"80", 80},       {"30000", 30000}, {"32767", 32767},
      {"32768", 32767}, {"0", {}},        {"99999999999999999999999", 32767},
      {"", {}},         {"-1", {}},       {"12x", {}},
      {" 80", {}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseTerminalSide(text), want) << text;
}

}  // namespace
}  // namespace widgets::detail
