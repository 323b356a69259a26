#pragma once

#include <cstdint>

#include "widgets/term/cell_style.h"

/// @file
/// How a Color becomes a colour number the terminal takes.

namespace widgets::detail {

/// The 0xRRGGBB value of palette colour `index` (0..255) as xterm shows it by
/// default: the 16 ANSI colours, the 6x6x6 cube, the 24 greys.
std::int32_t PaletteRGB(int index);

/// The colour number of the first `count` palette colours (8, 16 or 256)
/// nearest to `rgb`; with 256, one of the cube or the greys, which unlike
/// the first 16 a theme does not change.
int NearestColor(std::int32_t rgb, int count);

/// The colour number that shows `c` on a terminal with `count` colours:
/// -1 for the default; an RGB value as itself where `direct` (a terminal
/// whose colour numbers are 24-bit values above its first 8), else the
/// nearest that the terminal has. A palette colour the terminal lacks
/// becomes its nearest too, never the default.
int TerminalColor(Color c, int count, bool direct);

}  // namespace widgets::detail
