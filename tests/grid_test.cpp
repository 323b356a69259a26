#include "widgets/term/grid.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "widgets/term/memory_screen.h"

namespace widgets {
// Readable runs in failure messages.
inline void PrintTo(const PresentedRun& r, std::ostream* os) {
  *os << "{y " << r.y << ", x " << r.x << ", width " << r.width << "}";
}

namespace {

using Lines = std::vector<std::string>;
using Runs = std::vector<PresentedRun>;

const CellStyle kBold = StyleDefault.Bold(true);

// A frame the way the application loop draws one: clear, a box with a
// line of text in every row, present.
void DrawFrame(MemoryScreen& screen, const std::vector<std::string>& rows) {
  screen.ClearCells();
  const auto [w, h] = screen.Dimensions();
  for (std::int64_t y = 0; y < h; ++y) {
    screen.WriteCell(0, y, U'│', StyleDefault);
    screen.WriteCell(w - 1, y, U'│', StyleDefault);
    const std::string& text = rows[static_cast<std::size_t>(y)];
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.WriteCell(1 + static_cast<std::int64_t>(i), y, static_cast<char32_t>(text[i]),
                       StyleDefault);
    }
  }
  screen.Present();
}

TEST(GridTest, AFrameWithOneChangedRowHandsOnOnlyThatRow) {
  MemoryScreen screen(12, 4);
  std::vector<std::string> rows = {"alpha", "beta", "gamma", "delta"};
  DrawFrame(screen, rows);
  // The first frame: in every row the text, and the right edge.
  EXPECT_EQ(screen.LastPresented().size(), 8u);

  DrawFrame(screen, rows);
  EXPECT_EQ(screen.LastPresented(), Runs{});  // the same frame again: nothing

  rows[2] = "gamMa";
  DrawFrame(screen, rows);
  EXPECT_EQ(screen.LastPresented(), (Runs{{2, 4, 1}}));  // one cell
  EXPECT_EQ(screen.Dump(), (Lines{"│alpha     │", "│beta      │", "│gamMa     │", "│delta     │"}));
}

// A panel fills its inside with blanks and writes its text over them: the
// cells that end as they were shown are not handed over again.
TEST(GridTest, OverdrawThatEndsAsShownHandsOnNothing) {
  MemoryScreen screen(6, 2);
  const auto frame = [&](std::string_view text) {
    screen.ClearCells();
    for (std::int64_t y = 0; y < 2; ++y) {
      for (std::int64_t x = 0; x < 6; ++x) screen.WriteCell(x, y, U'.', StyleDefault);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.WriteCell(static_cast<std::int64_t>(i), 1, static_cast<char32_t>(text[i]), kBold);
    }
    screen.Present();
  };
  frame("log");
  frame("log");
  EXPECT_EQ(screen.LastPresented(), Runs{});
  frame("lag");  // only the cell whose final value differs
  EXPECT_EQ(screen.LastPresented(), (Runs{{1, 1, 1}}));
  EXPECT_EQ(screen.Dump(), (Lines{"......", "lag..."}));
}

TEST(GridTest, CellsAFrameDoesNotWriteTurnBlank) {
  MemoryScreen screen(14, 2);
  std::vector<std::string> rows = {"longer text", "x"};
  DrawFrame(screen, rows);
  rows[0] = "short";
  DrawFrame(screen, rows);
  // "longe" became "short", 'r' a blank; " text" lost its letters.
  EXPECT_EQ(screen.LastPresented(), (Runs{{0, 1, 6}, {0, 8, 4}}));
  EXPECT_EQ(screen.Dump(), (Lines{"│short       │", "│x           │"}));
  // Read before Present, too.
  screen.ClearCells();
  EXPECT_EQ(screen.At(0, 0), (Cell{U' ', StyleDefault}));
}

TEST(GridTest, AWriteOfTheSameCellChangesNothing) {
  MemoryScreen screen(3, 2);
  screen.WriteCell(1, 1, U'a', kBold);
  screen.Present();
  screen.WriteCell(1, 1, U'a', kBold);
  screen.Present();
  EXPECT_EQ(screen.LastPresented(), Runs{});
  screen.WriteCell(1, 1, U'a', StyleDefault);  // a style is a change
  screen.WriteCell(2, 1, U'b', StyleDefault);
  screen.Present();
  EXPECT_EQ(screen.LastPresented(), (Runs{{1, 1, 2}}));
}

TEST(GridTest, ANewBlankStyleReachesEveryCell) {
  MemoryScreen screen(3, 2);
  screen.Present();
  screen.SetDefaultStyle(kBold);
  screen.ClearCells();
  screen.Present();
  EXPECT_EQ(screen.LastPresented(), (Runs{{0, 0, 3}, {1, 0, 3}}));
  EXPECT_EQ(screen.At(2, 1), (Cell{U' ', kBold}));
}

// The grid numbers its frames in a few bits; a cell written long ago must
// not look as if this frame wrote it when the numbers come round again.
TEST(GridTest, ACellLeftAloneForManyFramesStaysBlank) {
  MemoryScreen screen(3, 1);
  screen.WriteCell(0, 0, U'x', StyleDefault);
  for (int frame = 0; frame < 1000; ++frame) {
    screen.ClearCells();
    screen.WriteCell(2, 0, U'y', StyleDefault);
    ASSERT_EQ(screen.Dump(), Lines{"  y"}) << frame;
    screen.Present();
  }
  screen.ClearCells();
  screen.Present();
  EXPECT_EQ(screen.LastPresented(), (Runs{{0, 2, 1}}));
}

TEST(GridTest, AResizeHandsOnEveryCell) {
  MemoryScreen screen(2, 2);
  screen.Present();
  screen.Resize(3, 1);
  screen.Present();
  EXPECT_EQ(screen.LastPresented(), (Runs{{0, 0, 3}}));
}

TEST(GridTest, TakeChangesGivesTheRunsCells) {
  Grid grid(5, 1);
  grid.TakeChanges([](std::int64_t, std::int64_t, std::span<const Grid::Slot>) {});
  grid.Write(1, 0, U'a', kBold);
  grid.Write(2, 0, U'b', StyleDefault);
  grid.Write(7, 0, U'c', StyleDefault);  // outside
  std::string seen;
  grid.TakeChanges([&](std::int64_t y, std::int64_t x, std::span<const Grid::Slot> run) {
    seen += std::to_string(y) + "," + std::to_string(x) + ":";
    for (const Grid::Slot& s : run) seen += static_cast<char>(s.ch);
  });
  EXPECT_EQ(seen, "0,1:ab");
  EXPECT_EQ(grid.At(1, 0), (Cell{U'a', kBold}));
}

// A fill over every shape of cell leaves plain cells of the fill.
TEST(GridTest, AFillReplacesClustersAndWideCharacters) {
  Grid grid(6, 1);
  grid.WriteCluster(0, 0, "e\u0301", kBold);
  grid.Write(2, 0, U'世', kBold);
  grid.Write(4, 0, U'a', kBold);
  grid.TakeChanges([](std::int64_t, std::int64_t, std::span<const Grid::Slot>) {});
  grid.Clear(StyleDefault);
  grid.FillRow(0, 0, 5, U'x', StyleDefault);
  for (std::int64_t x = 0; x < 6; ++x) EXPECT_EQ(grid.At(x, 0), (Cell{U'x', StyleDefault})) << x;
  std::string seen;
  grid.TakeChanges([&](std::int64_t, std::int64_t x, std::span<const Grid::Slot> run) {
    seen += std::to_string(x) + ":" + std::to_string(run.size());
  });
  EXPECT_EQ(seen, "0:6");
}

// A write that covers only one half of a wide character blanks the other
// half, whichever kind of write it is; halves wholly inside are overwritten.
TEST(GridTest, PartialWritesOverWideCharactersBlankTheCutHalves) {
  struct Case {
    const char* name;
    void (*write)(Grid&);
    const char* row;  // what the row shows after it
  };
  const Case cases[] = {
      {"fill from a continuation", [](Grid& g) { g.FillRow(0, 1, 2, U'x', StyleDefault); },
       " xx   "},
      {"fill up to a first half", [](Grid& g) { g.FillRow(0, 2, 3, U'x', StyleDefault); },
       "世xx  "},
      {"fill of one cell", [](Grid& g) { g.FillRow(0, 3, 3, U'x', StyleDefault); }, "世 x  "},
      {"ASCII from a continuation", [](Grid& g) { g.WriteAscii(1, 0, "ab", StyleDefault); },
       " ab   "},
      {"ASCII up to a first half", [](Grid& g) { g.WriteAscii(2, 0, "ab", StyleDefault); },
       "世ab  "},
      {"ASCII over both whole", [](Grid& g) { g.WriteAscii(0, 0, "abcd", StyleDefault); },
       "abcd  "},
      {"wide over two halves", [](Grid& g) { g.Write(1, 0, U'日', StyleDefault); }, " 日   "},
      {"a rectangle", [](Grid& g) { g.FillRect(1, 0, 1, 0, U'x', StyleDefault); }, " x世  "},
  };
  for (const Case& c : cases) {
    Grid grid(6, 1);
    grid.Write(0, 0, U'世', StyleDefault);
    grid.Write(2, 0, U'世', StyleDefault);
    c.write(grid);
    std::string row;
    for (std::int64_t x = 0; x < 6; ++x) row += grid.At(x, 0).text;
    EXPECT_EQ(row, c.row) << c.name;
  }
}

// The pool of long clusters starts again after many distinct ones: a cell
// the terminal shows with a cluster of the old pool is handed over again,
// though the new cluster there may get the same number.
TEST(GridTest, APoolThatStartsAgainHandsItsCellsOverAgain) {
  MemoryScreen screen(2, 1);
  screen.WriteCluster(0, 0, "e\u0301", StyleDefault);
  screen.Present();
  for (int i = 0; i < 5000; ++i) {
    screen.WriteCluster(1, 0, "a\u0301" + std::to_string(i), StyleDefault);  // distinct
  }
  screen.Present();
  screen.ClearCells();  // the pool is over its limit: it starts again
  screen.WriteCluster(0, 0, "o\u0301", StyleDefault);
  screen.Present();
  EXPECT_EQ(screen.At(0, 0).text, "o\u0301");
  ASSERT_FALSE(screen.LastPresented().empty());
  EXPECT_EQ(screen.LastPresented()[0].y, 0);
  EXPECT_EQ(screen.LastPresented()[0].x, 0);
}

// A row's writes are played when it is read: reading in the middle of a
// frame, writing on for ever without a Clear, or resizing between writes
// leaves the cells that the writes made, in order.
TEST(GridTest, CellsFollowTheWritesHoweverOftenTheyAreRead) {
  Grid grid(6, 2);
  grid.WriteAscii(0, 0, "abcdef", StyleDefault);
  EXPECT_EQ(grid.At(1, 0).text, "b");  // read half-way
  grid.Write(1, 0, U'世', kBold);
  EXPECT_EQ(grid.At(0, 0).text, "a");
  EXPECT_EQ(grid.At(1, 0), (Cell{U'世', kBold}));
  EXPECT_EQ(grid.At(3, 0).text, "d");

  // Many writes into one row in one frame: still the last of each cell.
  constexpr int kWrites = 100000;
  for (int i = 0; i < kWrites; ++i) {
    grid.Write(i % 6, 1, static_cast<char32_t>(U'a' + i % 26), StyleDefault);
  }
  for (int x = 0; x < 6; ++x) {
    const int last = x + (kWrites - 1 - x) / 6 * 6;  // the last write into cell x
    EXPECT_EQ(grid.At(x, 1).ch, static_cast<char32_t>(U'a' + last % 26)) << x;
  }

  // A resize keeps the cells; the frame's later writes go over them.
  grid.Resize(4, 2, StyleDefault);
  grid.Write(3, 0, U'z', StyleDefault);
  EXPECT_EQ(grid.At(0, 0).text, "a");
  EXPECT_EQ(grid.At(1, 0), (Cell{U'世', kBold}));
  EXPECT_EQ(grid.At(3, 0).text, "z");

  // The next frame with the same writes in one row and new ones in the other.
  grid.TakeChanges([](std::int64_t, std::int64_t, std::span<const Grid::Slot>) {});
  grid.Clear(StyleDefault);
  grid.WriteAscii(0, 0, "abcd", StyleDefault);
  std::string seen;
  grid.TakeChanges([&](std::int64_t y, std::int64_t x, std::span<const Grid::Slot> run) {
    seen += std::to_string(y) + "," + std::to_string(x) + ":" + std::to_string(run.size()) + " ";
  });
  EXPECT_EQ(seen, "0,1:3 1,0:4 ");  // "世z" became "bcd"; the other row turned blank
}

// WriteWide calls side by side are kept as one write; the cells must be
// those that one Write per character gives, in every order of writes.
TEST(GridTest, WideCharactersSideBySideGiveTheCellsOfSingleWrites) {
  const CellStyle red = StyleDefault.Foreground(ColorRed);
  struct Step {
    std::int64_t x;
    char32_t ch;
    CellStyle style;
  };
  const std::vector<std::vector<Step>> cases = {
      {{0, U'日', {}}, {2, U'本', {}}, {4, U'語', {}}},
      {{0, U'日', {}}, {2, U'本', red}, {4, U'語', red}},  // a new style, a new run
      {{1, U'日', {}}, {3, U'本', {}}, {2, U'x', {}}},     // a narrow one cuts the run
      {{4, U'日', {}}, {6, U'本', {}}, {8, U'語', {}}},    // the last one crosses the edge
      {{0, U'日', {}}, {4, U'本', {}}, {6, U'語', {}}},    // a gap
      {{2, U'日', {}}, {0, U'本', {}}, {4, U'語', {}}},    // backwards
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Grid wide(9, 1), single(9, 1);
    for (int frame = 0; frame < 2; ++frame) {  // the second frame repeats the writes
      wide.Clear(StyleDefault);
      single.Clear(StyleDefault);
      for (const Step& s : cases[i]) {
        if (s.ch == U'x') {
          wide.Write(s.x, 0, s.ch, s.style);
        } else {
          wide.WriteWide(s.x, 0, s.ch, s.style);
        }
        single.Write(s.x, 0, s.ch, s.style);
      }
      for (std::int64_t x = 0; x < 9; ++x) {
        EXPECT_EQ(wide.At(x, 0), single.At(x, 0))
            << "case " << i << " frame " << frame << " x " << x;
      }
    }
  }
}

}  // namespace
}  // namespace widgets
