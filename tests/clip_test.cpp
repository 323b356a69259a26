/*
 * Checks that drawing on a MemoryScreen under a ScopedClip changes only the cells inside the clip.
 * A test clears the screen, opens a clip for the length of a scope, writes past its edges and
 * compares Dump with the rows expected. The clip belongs to the screen, so it also binds helpers
 * that only receive the screen, and leaving the scope brings back what was there before. The
 * parameterized part repeats the wide character cases for three write calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/term_screen.h"

namespace widgets {
namespace {

using Rows = std::vector<std::string>;

// Every kind of write, across a clip of columns 2..5 and rows 1..2 of a 8x4
// screen: only the cells inside change, and a wide character an edge
// halves leaves a blank in the half inside.
TEST(Clip, EveryWriteKeepsInside) {
  MemoryScreen screen(8, 4);
  screen.ClearCells();
  {
    // A clip's right and bottom are exclusive, while FillCells takes inclusive corners: 6 ends the
    // clip at column 5, but 7 fills through column 7.
    const ScopedClip clip(screen, {2, 1, 6, 3});
    screen.FillCells(0, 0, 7, 3, U'#', StyleDefault);
  }
  EXPECT_EQ(screen.Dump(), (Rows{"        ", "  ####  ", "  ####  ", "        "}));
  screen.ClearCells();
  {
    const ScopedClip clip(screen, {2, 1, 6, 3});
    // Letters keep the columns they would have without a clip: a and b are lost at columns 0 and
    // 1, and c lands on column 2.
    screen.WriteAscii(0, 1, "abcdefgh", StyleDefault);
    for (std::int64_t x = 0; x < 8; ++x) screen.WriteCell(x, 2, U'x', StyleDefault);
    screen.WriteCell(3, 0, U'y', StyleDefault);
    screen.WriteCell(3, 3, U'y', StyleDefault);
  }
  EXPECT_EQ(screen.Dump(), (Rows{"        ", "  cdef  ", "  xxxx  ", "        "}));
}

struct WideCase {
  std::string name;
  std::int64_t x;  // where the wide character is written, clip columns 2..5
  // The whole row afterwards: dots were filled before the clip, dashes under it. The wide
  // character is one character here but two columns, so "..-界-.." spans all 8.
  std::string row;
};

class ClipWide : public ::testing::TestWithParam<WideCase> {};

TEST_P(ClipWide, HalvedShowsABlankInside) {
  const WideCase& c = GetParam();
  for (int kind = 0; kind < 3; ++kind) {
    MemoryScreen screen(8, 1);
    screen.ClearCells();
    screen.FillCells(0, 0, 7, 0, U'.', StyleDefault);
    {
      const ScopedClip clip(screen, {2, 0, 6, 1});
      screen.FillCells(2, 0, 5, 0, U'-', StyleDefault);
      if (kind == 0) screen.WriteCell(c.x, 0, U'界', StyleDefault);
      if (kind == 1) screen.WriteWideCell(c.x, 0, U'界', StyleDefault);
      if (kind == 2) screen.WriteCluster(c.x, 0, "界", StyleDefault);
    }
    EXPECT_EQ(screen.Dump(), Rows{c.row}) << "write kind " << kind;
  }
}

// At x 5 the character needs columns 5 and 6: column 5 turns blank and column 6 keeps its dot. At
// x 1 it needs 1 and 2, so the blank is at column 2.
INSTANTIATE_TEST_SUITE_P(Edges, ClipWide,
                         ::testing::Values(WideCase{"Inside", 3, "..-界-.."},
                                           WideCase{"CutByTheRightEdge", 5, "..--- .."},
                                           WideCase{"CutByTheLeftEdge", 1, ".. ---.."},
                                           WideCase{"Outside", 6, "..----.."}),
                         testing::CaseName());

TEST(Clip, NestedClipsMeetAndTheOldOneComesBack) {
  MemoryScreen screen(6, 1);
  screen.ClearCells();
  EXPECT_FALSE(screen.CurrentClip().has_value());
  {
    const ScopedClip outer(screen, {1, 0, 4, 1});
    {
      const ScopedClip inner(screen, {3, 0, 6, 1});
      // The inner clip is cut down to its overlap with the outer one: left is max(1, 3), right is
      // min(4, 6), which leaves column 3 alone, where "abcdef" has its d.
      EXPECT_EQ(screen.CurrentClip(), (CellRect{3, 0, 4, 1}));
      screen.WriteAscii(0, 0, "abcdef", StyleDefault);
    }
    EXPECT_EQ(screen.CurrentClip(), (CellRect{1, 0, 4, 1}));
  }
  EXPECT_FALSE(screen.CurrentClip().has_value());
  EXPECT_EQ(screen.Dump(), Rows{"   d  "});
}

TEST(Clip, DrawTextStopsAtTheClipAndSkipsRowsOutside) {
  MemoryScreen screen(10, 3);
  screen.ClearCells();
  const ScopedClip clip(screen, {0, 1, 4, 2});
  EXPECT_EQ(screen.DrawArea(), (CellRect{0, 1, 4, 2}));
  helpers::DrawText(0, 0, "above", StyleDefault, screen);
  // Three letters fit in columns 1 to 3, and the result is the column after them, 1 + 3 = 4.
  EXPECT_EQ(helpers::DrawText(1, 1, "long text", StyleDefault, screen), 4);
  helpers::DrawTextPadded(0, 2, "below", 8, StyleDefault, screen);
  EXPECT_EQ(screen.Dump(), (Rows{"          ", " lon      ", "          "}));
}

TEST(Clip, AnEmptyClipDrawsNothing) {
  MemoryScreen screen(4, 2);
  screen.ClearCells();
  // Left 3 lies beyond right 1. Such a clip counts as empty; its edges are not swapped.
  const ScopedClip clip(screen, {3, 0, 1, 2});
  screen.FillCells(0, 0, 3, 1, U'#', StyleDefault);
  screen.WriteAscii(0, 0, "abcd", StyleDefault);
  screen.WriteCell(2, 1, U'界', StyleDefault);
  EXPECT_EQ(screen.Dump(), (Rows{"    ", "    "}));
}

TEST(Clip, FarCoordinatesDoNotOverflow) {
  MemoryScreen screen(4, 1);
  screen.ClearCells();
  const std::int64_t far = std::numeric_limits<std::int64_t>::max();
  // The width of this clip, far - (-far), does not fit in 64 bits, so clipping by right minus left
  // would overflow. Only "xy" reaches the screen; the other two writes end far to the left of
  // column 0.
  const ScopedClip clip(screen, {-far, 0, far, 1});
  screen.WriteAscii(-far + 1, 0, "abcd", StyleDefault);
  screen.WriteAscii(2, 0, "xy", StyleDefault);
  screen.FillCells(-far, 0, -far + 2, 0, U'#', StyleDefault);
  EXPECT_EQ(screen.Dump(), Rows{"  xy"});
}

}  // namespace
}  // namespace widgets
