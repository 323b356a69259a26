/*
 * Exercises MemoryScreen, a grid of styled cells kept in memory together with a queue of input
 * events. The tests build a small screen, change it through WriteCell, WriteCluster, ClearCells or
 * Resize, and read it back through At for one cell or through Dump and DumpStyled for whole rows.
 * PostKey, PostRune and Resize feed one queue, which NextEvent drains in order. End closes the
 * screen to writes and events while leaving its cells readable. Later groups cover clusters that
 * take two columns, and sizes or coordinates near the integer limits.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "tests/test_support.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/utf8_codec.h"

namespace widgets {
namespace {

using Lines = std::vector<std::string>;

const CellStyle kBold = StyleDefault.Bold(true);

TEST(MemoryScreenTest, StartsBlankWithItsSize) {
  MemoryScreen screen(4, 2);
  EXPECT_EQ(screen.Dimensions(), (std::pair<std::int64_t, std::int64_t>{4, 2}));
  EXPECT_EQ(screen.Dump(), (Lines{"    ", "    "}));
  EXPECT_EQ(screen.At(3, 1), (Cell{U' ', StyleDefault}));
}

TEST(MemoryScreenTest, WriteCellSetsCharacterAndStyle) {
  MemoryScreen screen(4, 2);
  screen.WriteCell(3, 1, U'é', kBold);
  EXPECT_EQ(screen.At(3, 1), (Cell{U'é', kBold}));
  EXPECT_EQ(screen.Dump(), (Lines{"    ", "   é"}));
}

// The pairs {4, 0} and {0, 3} are the first column and row past a 4x3 grid, so they catch an
// off-by-one. The INT64 extremes catch an index computed before the bounds check.
TEST(MemoryScreenTest, WriteOutsideTheGridChangesNothing) {
  const std::pair<std::int64_t, std::int64_t> outside[] = {
      {-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-1, -1}, {INT64_MIN, 0}, {0, INT64_MAX}};
  for (const auto& [x, y] : outside) {
    MemoryScreen screen(4, 3);
    screen.WriteCell(x, y, U'#', kBold);
    EXPECT_EQ(screen.Dump(), (Lines{"    ", "    ", "    "})) << x << "," << y;
    // Dump shows characters only, so a stray write that changed just a style would pass the check
    // above. This loop looks at the style of every cell.
    for (std::int64_t row = 0; row < 3; ++row) {
      for (std::int64_t col = 0; col < 4; ++col) EXPECT_EQ(screen.At(col, row).style, StyleDefault);
    }
  }
}

TEST(MemoryScreenTest, NothingIsWrittenAfterEnd) {
  MemoryScreen screen(3, 1);
  ASSERT_FALSE(screen.Begin().has_value());
  screen.WriteCell(0, 0, U'a', StyleDefault);
  screen.End();
  screen.End();  // twice is fine
  screen.WriteCell(1, 0, U'b', StyleDefault);
  EXPECT_TRUE(screen.Ended());
  // The cells stay readable after End: 'a', written before it, is still there, and 'b' never
  // arrived.
  EXPECT_EQ(screen.Dump(), (Lines{"a  "}));
}

TEST(MemoryScreenTest, ClearCellsUsesTheDefaultStyle) {
  MemoryScreen screen(2, 1);
  screen.WriteCell(0, 0, U'x', StyleDefault);
  const CellStyle dim = StyleDefault.Dim(true);
  screen.SetDefaultStyle(dim);
  EXPECT_EQ(screen.At(1, 0).style, StyleDefault);  // only ClearCells applies it
  screen.ClearCells();
  EXPECT_EQ(screen.At(0, 0), (Cell{U' ', dim}));
  EXPECT_EQ(screen.At(1, 0), (Cell{U' ', dim}));
}

// Cells keep their column and row, not their place in storage. In the 3x2 grid 'z' is the sixth
// cell, which would be the start of row 1 once rows are five wide, yet it must stay at (2, 1).
TEST(MemoryScreenTest, ResizeKeepsWhatFitsAndQueuesSizeEvent) {
  MemoryScreen screen(3, 2);
  screen.WriteCell(0, 0, U'a', kBold);
  screen.WriteCell(2, 1, U'z', StyleDefault);
  screen.Resize(5, 3);
  EXPECT_EQ(screen.Dimensions(), (std::pair<std::int64_t, std::int64_t>{5, 3}));
  EXPECT_EQ(screen.Dump(), (Lines{"a    ", "  z  ", "     "}));
  EXPECT_EQ(screen.At(0, 0).style, kBold);
  screen.WriteCell(4, 2, U'e', StyleDefault);
  EXPECT_EQ(screen.At(4, 2).ch, U'e');

  screen.Resize(2, 1);
  EXPECT_EQ(screen.Dump(), (Lines{"a "}));
  screen.WriteCell(2, 0, U'!', StyleDefault);  // now outside
  // Three columns are asked for on purpose. A '!' stored past the new width of 2 would show up
  // here, while clipping gives just "a ".
  EXPECT_EQ(screen.Dump(0, 0, 3, 1), (Lines{"a "}));

  // Each Resize queues an event of its own. The two are not merged, so the reader sees 5x3 first
  // and then 2x1.
  ASSERT_EQ(screen.PendingEvents(), 2u);
  const Event first = screen.NextEvent();
  ASSERT_TRUE(std::holds_alternative<SizeEvent>(first));
  EXPECT_EQ(std::get<SizeEvent>(first).width, 5);
  EXPECT_EQ(std::get<SizeEvent>(first).height, 3);
  const Event second = screen.NextEvent();
  ASSERT_TRUE(std::holds_alternative<SizeEvent>(second));
  EXPECT_EQ(std::get<SizeEvent>(second).width, 2);
  EXPECT_EQ(std::get<SizeEvent>(second).height, 1);
}

// Each side is raised to 0 separately, so -3 by 2 becomes 0 by 2 and keeps its height. The write
// at (0, 0) has no cell to land in and must be ignored.
TEST(MemoryScreenTest, NegativeSizesBecomeEmpty) {
  MemoryScreen screen(-3, 2);
  EXPECT_EQ(screen.Dimensions(), (std::pair<std::int64_t, std::int64_t>{0, 2}));
  screen.WriteCell(0, 0, U'x', StyleDefault);
  screen.Resize(2, -1);
  EXPECT_EQ(screen.Dimensions(), (std::pair<std::int64_t, std::int64_t>{2, 0}));
  EXPECT_TRUE(screen.Dump().empty());
}

// An empty queue answers with std::monostate instead of waiting. Key events and the size event
// share one queue, so the Resize comes out between the two keys posted around it.
TEST(MemoryScreenTest, EventsComeOldestFirstThenNone) {
  MemoryScreen screen(1, 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEvent()));
  screen.PostRune(U'a', ModAlt);
  screen.PostKey(KeyEnter);
  screen.Resize(2, 2);
  screen.PostKey(KeyCtrlC, 3, ModCtrl);

  const Event a = screen.NextEvent();
  ASSERT_TRUE(std::holds_alternative<KeyEvent>(a));
  EXPECT_EQ(std::get<KeyEvent>(a).key, KeyRune);
  EXPECT_EQ(std::get<KeyEvent>(a).ch, U'a');
  EXPECT_EQ(std::get<KeyEvent>(a).mod, ModAlt);
  const Event enter = screen.NextEvent();
  ASSERT_TRUE(std::holds_alternative<KeyEvent>(enter));
  EXPECT_EQ(std::get<KeyEvent>(enter).key, KeyEnter);
  // PostKey was given only a key code here, so the character falls back to 0 and the modifiers to
  // ModNone.
  EXPECT_EQ(std::get<KeyEvent>(enter).ch, 0u);
  EXPECT_EQ(std::get<KeyEvent>(enter).mod, ModNone);
  EXPECT_TRUE(std::holds_alternative<SizeEvent>(screen.NextEvent()));
  const Event ctrlC = screen.NextEvent();
  ASSERT_TRUE(std::holds_alternative<KeyEvent>(ctrlC));
  EXPECT_EQ(std::get<KeyEvent>(ctrlC).key, KeyCtrlC);
  EXPECT_EQ(std::get<KeyEvent>(ctrlC).mod, ModCtrl);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEvent()));
  EXPECT_EQ(screen.PendingEvents(), 0u);
}

// End also cuts off events that were queued before it: the KeyEsc posted earlier is not delivered.
TEST(MemoryScreenTest, NoEventAfterEnd) {
  MemoryScreen screen(1, 1);
  screen.PostKey(KeyEsc);
  screen.End();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(screen.NextEvent()));
}

TEST(MemoryScreenTest, PresentAndResyncAreCounted) {
  MemoryScreen screen(1, 1);
  screen.Present();
  screen.Present();
  screen.Resync();
  EXPECT_EQ(screen.PresentCount(), 2);
  EXPECT_EQ(screen.ResyncCount(), 1);
}

TEST(MemoryScreenTest, DumpOfARegionIsClippedToTheGrid) {
  MemoryScreen screen(3, 2);
  screen.WriteCell(0, 0, U'a', StyleDefault);
  screen.WriteCell(1, 0, U'─', StyleDefault);
  screen.WriteCell(2, 1, U'c', StyleDefault);
  struct Case {
    std::int64_t x, y, width, height;
    Lines want;
  };
  // A dump that made one line per requested row would need over a trillion of them, so the height
  // has to be clipped to the grid before lines are built.
  constexpr std::int64_t k2To40 = std::int64_t{1} << 40;
  // Rows outside the grid vanish from the result, while a row inside it with no columns left gives
  // an empty string. That is why {0, 0, 3, 0} yields no lines and {2, 0, -5, 1} yields one empty
  // line. With x at INT64_MAX - 1 and width 3, x + width would overflow, so clipping cannot rely
  // on that plain sum.
  const Case cases[] = {
      {1, 0, 2, 2, {"─ ", " c"}},
      {-1, -1, 5, 4, {"a─ ", "  c"}},
      {0, 0, 3, 0, {}},
      {0, 0, 0, 1, {""}},
      {0, 0, INT64_MAX, 1, {"a─ "}},
      {0, 0, 1, k2To40, {"a", " "}},
      {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, {}},
      {INT64_MIN, 0, INT64_MAX, 1, {""}},
      {-2, 1, INT64_MAX, INT64_MAX, {"  c"}},
      {INT64_MAX - 1, INT64_MAX, 3, 1, {}},
      {INT64_MIN, 0, 2, 1, {""}},
      {2, 0, -5, 1, {""}},
  };
  // The cells all have the default style, so DumpStyled adds no markers and must match Dump
  // exactly.
  for (const Case& c : cases) {
    EXPECT_EQ(screen.Dump(c.x, c.y, c.width, c.height), c.want)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
    EXPECT_EQ(screen.DumpStyled(c.x, c.y, c.width, c.height), c.want)
        << c.x << "," << c.y << " " << c.width << "x" << c.height;
  }
}

// A marker appears only where the style differs from the cell before, so bold 'a' and 'b' share
// one "{b}" and "{}" marks the return to the default. No closing marker is added at the end of a
// line, as after 'e'. The letters have a fixed order whatever order the style was built in:
// Strikethrough then Bold still reads "{bs}".
TEST(MemoryScreenTest, DumpStyledMarksStyleRuns) {
  MemoryScreen screen(6, 2);
  screen.WriteCell(1, 0, U'a', kBold);
  screen.WriteCell(2, 0, U'b', kBold);
  screen.WriteCell(3, 0, U'c', StyleDefault);
  screen.WriteCell(4, 0, U'd', StyleDefault.Dim(true).Italic(true));
  screen.WriteCell(5, 0, U'e', StyleDefault.Bold(true).Dim(true).Reverse(true).Italic(true));
  screen.WriteCell(0, 1, U'x', StyleDefault.Reverse(true));
  screen.WriteCell(2, 1, U'u', StyleDefault.Underline(true));
  screen.WriteCell(3, 1, U's', StyleDefault.Strikethrough(true).Bold(true));
  EXPECT_EQ(screen.DumpStyled(0, 0, 6, 2),
            (Lines{" {b}ab{}c{di}d{bdri}e", "{r}x{} {u}u{bs}s{}  "}));
  // Each line starts in the default style again.
  EXPECT_EQ(screen.DumpStyled(2, 0, 2, 2), (Lines{"{b}b{}c", "{u}u{bs}s"}));
}

}  // namespace
}  // namespace widgets

namespace widgets {
namespace {

// One cluster written into a row of four cells: what the row reads as, and
// the widths of its cells.
struct ClusterCase {
  // Becomes part of the generated test's name, so it must be unique and contain only characters
  // googletest accepts there, with no spaces.
  const char* name;
  std::string cluster;
  std::int64_t x;
  std::string row;
  // One entry per column, four in all, since the test indexes it with 0 to 3. A 2 marks the first
  // half of a wide character and the 0 after it the second half.
  std::vector<int> widths;
  // The first code point of the cluster only; for the flag that is the first of its two regional
  // indicators, while text holds both.
  char32_t first;
  std::string text;  // what the cell holds
};

// googletest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

class ClusterCellTest : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(ClusterCellTest, HoldsTheWholeClusterInItsWidth) {
  const ClusterCase& c = GetParam();
  MemoryScreen screen(4, 1);
  screen.WriteCluster(c.x, 0, c.cluster, kBold);
  EXPECT_EQ(screen.Dump(), Lines{c.row});
  for (std::int64_t x = 0; x < 4; ++x) {
    EXPECT_EQ(screen.At(x, 0).width, c.widths[static_cast<std::size_t>(x)]) << "cell " << x;
  }
  const Cell cell = screen.At(c.x, 0);
  EXPECT_EQ(cell.ch, c.first);
  EXPECT_EQ(cell.text, c.text);
}

// A cell of width 0 adds nothing to the dump, so the Cjk row is three characters for four columns.
// The joined emoji sequence is one cluster and takes two columns in total, not two for each emoji.
// At column 3 a wide character would need a column 4, so a blank is stored instead, and a byte
// that is not valid UTF-8 is stored as U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClusterCellTest,
    ::testing::Values(
        ClusterCase{"Ascii", "a", 1, " a  ", {1, 1, 1, 1}, U'a', "a"},
        ClusterCase{"Cjk", "中", 1, " 中 ", {1, 2, 0, 1}, U'中', "中"},
        ClusterCase{"Combining", "e\u0301", 0, "e\u0301   ", {1, 1, 1, 1}, U'e', "e\u0301"},
        ClusterCase{"Emoji", "😀", 2, "  😀", {1, 1, 2, 0}, U'😀', "😀"},
        ClusterCase{
            "ZwjSequence", "👩‍💻", 0, "👩‍💻  ", {2, 0, 1, 1}, U'👩', "👩‍💻"},
        ClusterCase{"Flag", "🇯🇵", 1, " 🇯🇵 ", {1, 2, 0, 1}, U'🇯', "🇯🇵"},
        ClusterCase{"WideAtTheRightEdgeIsABlank", "中", 3, "    ", {1, 1, 1, 1}, U' ', " "},
        ClusterCase{"InvalidByte", "\xff", 0, "\uFFFD   ", {1, 1, 1, 1}, U'\uFFFD', "\uFFFD"}),
    [](const ::testing::TestParamInfo<ClusterCase>& p) { return std::string(p.param.name); });

// Each row starts with a wide character in columns 1 and 2. Overwriting one half must blank the
// other, or the row would keep a lead without its second column or a continuation without its
// lead. In row 2 the new character covers columns 2 and 3, so only column 1 becomes a blank.
TEST(MemoryScreenTest, WritingEitherHalfOfAWideCharacterBlanksTheOther) {
  MemoryScreen screen(5, 3);
  for (std::int64_t y = 0; y < 3; ++y) screen.WriteCluster(1, y, "中", kBold);
  screen.WriteCell(1, 0, U'x', StyleDefault);     // the first half
  screen.WriteCell(2, 1, U'y', StyleDefault);     // the second half
  screen.WriteCluster(2, 2, "文", StyleDefault);  // over the second half, and one more
  EXPECT_EQ(screen.Dump(), (Lines{" x   ", "  y  ", "  文 "}));
  EXPECT_EQ(screen.At(2, 0), (Cell{U' ', kBold}));  // the blank keeps the style
  EXPECT_EQ(screen.At(1, 1), (Cell{U' ', kBold}));
  EXPECT_EQ(screen.At(1, 2), (Cell{U' ', kBold}));
  EXPECT_EQ(screen.At(3, 2), Cell::Continuation(StyleDefault));
}

TEST(MemoryScreenTest, WriteCellOfAWideCharacterIsItsCluster) {
  MemoryScreen screen(3, 1);
  screen.WriteCell(0, 0, U'日', kBold);
  EXPECT_EQ(screen.At(0, 0), (Cell{U'日', kBold}));
  EXPECT_EQ(screen.At(0, 0), (Cell{std::string_view("日"), kBold}));
  EXPECT_EQ(screen.At(0, 0).width, 2);
  EXPECT_EQ(screen.Dump(), Lines{"日 "});
}

// The character sits in columns 1 and 2, and each of the first two regions contains one half of
// it. Printing it whole there would make a two-column region three columns wide, so a space stands
// in.
TEST(MemoryScreenTest, DumpShowsHalfAWideCharacterAtTheRegionsEdgeAsASpace) {
  MemoryScreen screen(4, 1);
  screen.WriteCell(0, 0, U'a', StyleDefault);
  screen.WriteCluster(1, 0, "中", StyleDefault);
  screen.WriteCell(3, 0, U'b', StyleDefault);
  EXPECT_EQ(screen.Dump(2, 0, 2, 1), Lines{" b"});
  EXPECT_EQ(screen.Dump(0, 0, 2, 1), Lines{"a "});
  EXPECT_EQ(screen.DumpStyled(0, 0, 4, 1), Lines{"a中b"});
}

// The new frame writes only column 1, where the second half used to be. Column 0 must stay the
// plain blank that ClearCells left, with width 1.
TEST(MemoryScreenTest, AWideCharacterAFrameDoesNotDrawAgainIsGone) {
  MemoryScreen screen(4, 1);
  screen.WriteCluster(0, 0, "中", StyleDefault);
  screen.Present();
  screen.ClearCells();
  screen.WriteCell(1, 0, U'x', StyleDefault);
  screen.Present();
  EXPECT_EQ(screen.Dump(), Lines{" x  "});
  EXPECT_EQ(screen.At(0, 0).width, 1);
}

TEST(MemoryScreenTest, ManyDistinctClustersKeepWorking) {
  // More clusters than the pool keeps across a frame: it starts again.
  MemoryScreen screen(2, 1);
  // Two marks from the 112 code points starting at U+0300 are picked by the remainder and the
  // quotient of mark, which makes all 5000 clusters different. The first mark, 768, is 6 * 112 +
  // 96, giving U+0360 and U+0306.
  for (char32_t mark = 0x300; mark < 0x300 + 5000; ++mark) {
    std::string cluster = "e";
    unicode::AppendUtf8(cluster, 0x300 + (mark % 0x70));
    unicode::AppendUtf8(cluster, 0x300 + (mark / 0x70 % 0x70));
    screen.ClearCells();
    screen.WriteCluster(0, 0, cluster, StyleDefault);
    screen.Present();
    // Read after Present, so the text must outlive the end of the frame. ASSERT stops at the first
    // mismatch instead of reporting thousands.
    ASSERT_EQ(screen.At(0, 0).text, cluster);
  }
}

}  // namespace
}  // namespace widgets

namespace widgets {
namespace {

TEST(MemoryScreenTest, RefusesASizeItCannotHold) {
  // 2^32 by 2^32 is 2^64, which wraps to 0 in 64 bits, so a check on the bare product would let it
  // through. The last pair has two sides that are each allowed and still has to be refused for its
  // area.
  const std::pair<std::int64_t, std::int64_t> huge[] = {
      {std::int64_t{1} << 32, std::int64_t{1} << 32},
      {INT64_MAX, 2},
      {2, INT64_MAX},
      {Grid::kMaxSide + 1, 1},
      {Grid::kMaxSide, Grid::kMaxSide}};
  for (const auto& [w, h] : huge) {
    EXPECT_THROW(MemoryScreen(w, h), std::length_error) << w << "x" << h;
    MemoryScreen screen(3, 2);
    screen.WriteCell(1, 1, U'a', kBold);
    EXPECT_THROW(screen.Resize(w, h), std::length_error) << w << "x" << h;
    // Nothing changed: the size, the cells, no size event.
    EXPECT_EQ(screen.Dimensions(), (std::pair<std::int64_t, std::int64_t>{3, 2}));
    EXPECT_EQ(screen.At(1, 1), (Cell{U'a', kBold}));
    EXPECT_EQ(screen.PendingEvents(), 0u);
    screen.WriteCell(INT64_MAX, INT64_MAX, U'x', kBold);
    screen.WriteCluster(-1, INT64_MIN, "中", kBold);
    screen.WriteCluster(2, 1, "中", kBold);  // the right edge: a blank
    EXPECT_EQ(screen.Dump(), (Lines{"   ", " a "}));
  }
  // The limit on a side is inclusive: kMaxSide itself works as long as the other side is small.
  EXPECT_NO_THROW(MemoryScreen(Grid::kMaxSide, 1));
}

}  // namespace
}  // namespace widgets
