/*
 * Reduces a colour to a number the terminal can show: TerminalColor passes on what already fits
 * and works out the rest with PaletteRGB and NearestColor.
 */
#include "widgets/term/detail/color_match.h"

namespace widgets::detail {

namespace {

constexpr std::int32_t kAnsi[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                    0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                    0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
constexpr std::int32_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Squared distance over the three channels; it is only compared, so no root is needed.
std::int64_t Distance(std::int32_t a, std::int32_t b) {
  std::int64_t sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::int64_t d = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

}  // namespace

std::int32_t PaletteRGB(int index) {
  if (index < 0 || index > 255) return 0;
  if (index < 16) return kAnsi[index];
  if (index < 232) {
    // Index 208 gives i = 192 and the levels at 5, 2 and 0, so 0xff8700.
    const int i = index - 16;
    return (kCubeLevels[i / 36] << 16) | (kCubeLevels[i / 6 % 6] << 8) | kCubeLevels[i % 6];
  }
  const std::int32_t grey = 8 + 10 * (index - 232);
  return (grey << 16) | (grey << 8) | grey;
}

int NearestColor(std::int32_t rgb, int count) {
  const int from = count >= 256 ? 16 : 0;
  const int to = count >= 256 ? 256 : count >= 16 ? 16 : 8;
  int best = from;
  for (int i = from; i < to; ++i) {
    // Strictly less, so on a tie the lower number stays.
    if (Distance(PaletteRGB(i), rgb) < Distance(PaletteRGB(best), rgb)) best = i;
  }
  return best;
}

int TerminalColor(Color c, int count, bool direct) {
  if (c == ColorDefault || (!IsRGB(c) && (c < 0 || c > 255))) return -1;
  // Numbers below 8 mean the same in both modes. With 8 colours, 9 does not fit: its 0xff0000
  // comes out as 1.
  if (!IsRGB(c) && (c < 8 || (!direct && c < count))) return c;
  const std::int32_t rgb = IsRGB(c) ? RGBValue(c) : PaletteRGB(c);
  // Direct colour numbers below 8 are the ANSI colours: the darkest blues
  // move up to 8, which looks the same.
  if (direct) return rgb < 8 ? 8 : rgb;
  return NearestColor(rgb, count);
}

}  // namespace widgets::detail
