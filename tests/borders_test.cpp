/*
 * Draws fills, boxes and titled boxes on small in-memory screens and compares them with pictures
 * written as text. The drawing tests start from a Dotted screen, whose '.' cells show what was
 * left alone; Dump checks the shape and ExpectDrawnIn the style. Corners are inclusive and Fill
 * takes them in either order. That explains the odd pictures of narrow boxes: where no cell lies
 * between two corners, the edge or the inside is filled backwards, over the corners' cells and
 * sometimes beyond them. A change to how Fill orders its corners would change those pictures too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/memory_screen.h"

namespace widgets::helpers {
namespace {

using Lines = std::vector<std::string>;

// Must differ from StyleDefault, the style of the dots, or a cell drawn in the wrong style could
// not be told from a right one.
const CellStyle kStyle = StyleDefault.Reverse(true);

// A screen filled with '.' so that untouched cells show.
struct Dotted : MemoryScreen {
  // The background is laid with Fill itself, so a change that breaks Fill shows up in nearly every
  // test here.
  Dotted(std::int64_t w, std::int64_t h) : MemoryScreen(w, h) {
    Fill(0, 0, w - 1, h - 1, U'.', StyleDefault, *this);
  }
};

// Every cell that was drawn (no longer an untouched '.') is in `style`.
void ExpectDrawnIn(const MemoryScreen& screen, CellStyle style) {
  // Passes on a screen where nothing was drawn, so it adds to a check of the picture and cannot
  // replace one.
  const auto [w, h] = screen.Dimensions();
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      const Cell c = screen.At(x, y);
      if (c != Cell{U'.', StyleDefault}) {
        EXPECT_EQ(c.style, style) << x << "," << y;
      }
    }
  }
}

TEST(FillTest, CornersInEitherOrder) {
  const Lines want = {"......", ".xxxx.", ".xxxx.", ".xxxx.", "......"};
  // The same two corners of a 4x3 area, named in all four ways.
  const std::int64_t corners[][4] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {4, 1, 1, 3}, {1, 3, 4, 1}};
  for (const auto& c : corners) {
    Dotted screen(6, 5);
    Fill(c[0], c[1], c[2], c[3], U'x', kStyle, screen);
    EXPECT_EQ(screen.Dump(), want) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    ExpectDrawnIn(screen, kStyle);
  }
}

TEST(FillTest, SameCornerWritesOneCell) {
  Dotted screen(3, 3);
  Fill(1, 1, 1, 1, U'x', kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"...", ".x.", "..."}));
}

TEST(FillTest, CellsOutsideTheGridAreDropped) {
  Dotted screen(3, 3);
  // Clipped, not shifted: of columns -2 to 1 and rows -5 to 0 only (0,0) and (1,0) are on the
  // grid. The next fill keeps just (2,2), and the third lies wholly to the right.
  Fill(-2, -5, 1, 0, U'x', kStyle, screen);
  Fill(2, 2, 9, 9, U'y', kStyle, screen);
  Fill(5, 0, 7, 2, U'z', kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"xx.", "...", "..y"}));
  // The width of this area does not fit in an int64, and walking its cells would never end, so
  // Fill has to clip to the grid before it loops.
  Fill(INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX, U'w', kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"www", "www", "www"}));
}

TEST(ValidateBorderTest, CompletesWithSpacesOnACopy) {
  const BorderSet four = {U'a', U'b', U'c', U'd'};
  const BorderSet got = ValidateBorder(four);
  ASSERT_EQ(got.size(), BRD_SLOTS);
  EXPECT_EQ(BorderSet(got.begin(), got.begin() + 4), four);
  for (std::size_t i = 4; i < BRD_SLOTS; ++i) EXPECT_EQ(got[i], U' ') << i;
  EXPECT_EQ(four.size(), 4u);

  EXPECT_EQ(ValidateBorder({}), BorderSet(BRD_SLOTS, U' '));
  // A set that already has enough runes comes back as it is, neither cut nor padded.
  const BorderSet seventeen(17, U'#');
  EXPECT_EQ(ValidateBorder(seventeen), seventeen);
  EXPECT_EQ(ValidateBorder(BRD_SIMPLE), BorderSet(BRD_SIMPLE.begin(), BRD_SIMPLE.end()));
}

TEST(BorderSetsTest, DifferOnlyInCorners) {
  for (std::size_t i = 0; i < BRD_SLOTS; ++i) {
    const bool corner = i == BRD_NE || i == BRD_SE || i == BRD_SW || i == BRD_NW;
    // Checks both ways at once: corners must differ between the two sets, and all other slots must
    // be equal.
    EXPECT_EQ(BRD_SIMPLE[i] != BRD_CSIMPLE[i], corner) << i;
  }
}

TEST(BorderTest, SimpleAndRoundedBox) {
  Dotted screen(10, 5);
  Border(0, 0, 9, 4, BRD_SIMPLE, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"┌────────┐",  //
                                  "│........│",  //
                                  "│........│",  //
                                  "│........│",  //
                                  "└────────┘"}));
  ExpectDrawnIn(screen, kStyle);

  Dotted rounded(10, 5);
  Border(0, 0, 9, 4, BRD_CSIMPLE, kStyle, rounded);
  EXPECT_EQ(rounded.Dump(), (Lines{"╭────────╮",  //
                                   "│........│",  //
                                   "│........│",  //
                                   "│........│",  //
                                   "╰────────╯"}));
}

TEST(BorderTest, ShortListDrawsSpacesForMissingSlots) {
  Dotted screen(7, 5);
  // The slots run clockwise from the top edge: top, upper right corner, right side, lower right
  // corner. The four that are missing here are drawn as spaces over the dots, not skipped.
  const BorderSet four = {U'-', U'+', U'|', U'#'};
  Border(1, 1, 5, 3, four, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{".......",  //
                                  ". ---+.",  //
                                  ". ...|.",  //
                                  ".    #.",  //
                                  "......."}));
  ExpectDrawnIn(screen, kStyle);

  Dotted empty(4, 3);
  Border(0, 0, 3, 2, {}, kStyle, empty);
  EXPECT_EQ(empty.Dump(), (Lines{"    ", " .. ", "    "}));
}

TEST(BorderTest, NarrowAndLowBoxes) {
  struct Case {
    const char* name;
    std::int64_t x1, y1, x2, y2;
    Lines want;
  };
  // An edge is filled from one past its first corner to one before its second. With x1 = x2 = 3
  // the top runs from 4 back to 2, so dashes land on both sides of the corner. With y1 = y2 = 2
  // the sides run from row 3 back to row 1 in the same way. With two columns, 2 and 3, the
  // backward fill covers just the corners' own cells, and the corners are drawn over it.
  const Case cases[] = {
      // The edge fills run backwards past the single column; the corners,
      // drawn NW, NE, SW, SE, leave the later one.
      {"one column", 3, 1, 3, 3, {".......", "..─┐─..", "...│...", "..─┘─..", "......."}},
      {"one row", 1, 2, 5, 2, {".......", ".│...│.", ".└───┘.", ".│...│.", "......."}},
      {"one cell", 3, 2, 3, 2, {".......", "...│...", "..─┘─..", "...│...", "......."}},
      {"two columns", 2, 1, 3, 3, {".......", "..┌┐...", "..││...", "..└┘...", "......."}},
      {"two rows", 1, 1, 5, 2, {".......", ".┌───┐.", ".└───┘.", ".......", "......."}},
      // Corners given the other way round: every fill runs backwards too.
      {"corners swapped", 5, 3, 1, 1, {".│...│.", "─┘───└─", ".│...│.", "─┐───┌─", ".│...│."}},
  };
  for (const Case& c : cases) {
    Dotted screen(7, 5);
    Border(c.x1, c.y1, c.x2, c.y2, BRD_SIMPLE, kStyle, screen);
    EXPECT_EQ(screen.Dump(), c.want) << c.name;
  }
}

TEST(BorderFilledTest, ClearsTheInside) {
  Dotted screen(6, 4);
  BorderFilled(0, 0, 5, 3, BRD_CSIMPLE, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"╭────╮", "│    │", "│    │", "╰────╯"}));
  ExpectDrawnIn(screen, kStyle);
}

TEST(BorderFilledTest, TwoRowsHighLosesItsEdges) {
  Dotted screen(7, 4);
  // The inside is cleared after the border is drawn. Between rows 1 and 2 it runs from row 2 back
  // to row 1, in columns 2 to 4, so it blanks both edges and leaves the corners.
  BorderFilled(1, 1, 5, 2, BRD_SIMPLE, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{".......", ".┌   ┐.", ".└   ┘.", "......."}));
  ExpectDrawnIn(screen, kStyle);

  Dotted titled(7, 4);
  // The title sits in columns 2 and 3 of the top edge and is blanked with it.
  TitledBorderFilled(1, 1, 5, 2, "ab", BRD_SIMPLE, kStyle, titled);
  EXPECT_EQ(titled.Dump(), (Lines{".......", ".┌   ┐.", ".└   ┘.", "......."}));
}

TEST(BorderFilledTest, TwoColumnsWideLosesItsSides) {
  Dotted screen(6, 5);
  // The same sideways: the inside runs from column 3 back to column 2, but only in row 2, so the
  // sides go and the corner rows stay.
  BorderFilled(2, 1, 3, 3, BRD_SIMPLE, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"......", "..┌┐..", "..  ..", "..└┘..", "......"}));
}

TEST(TitledBorderTest, TitleInTheTopEdge) {
  struct Case {
    const char* title;
    std::int64_t x2;
    std::string top;
  };
  // The title starts at x1 + 1 and has x2 - x1 - 2 columns of room, which keeps one edge cell
  // before the corner. For x2 = 11 that is 9, so nine letters fit; a tenth cuts the title to 6
  // letters and "...". A wide character takes two columns: with room 7, four are left beside the
  // dots, enough for two of them. A combining accent takes none.
  const Case cases[] = {
      {"Hello", 11, "┌Hello─────┐"},
      {"abcdefghi", 11, "┌abcdefghi─┐"},  // exactly the room: one edge cell stays
      {"abcdefghij", 11, "┌abcdef...─┐"},
      {"Longtitle12345", 9, "┌Long...─┐"},  // 14 bytes, room 7
      {"abcdef", 6, "┌a...─┐"},             // room 4: one byte and "..."
      {"abcd", 6, "┌abcd─┐"},
      // Four characters in five bytes: four cells, the edge from x1 + 5.
      {"éabc", 11, "┌éabc──────┐"},
      // Fit and cut count columns, and cut between characters.
      {"ééééé", 9, "┌ééééé───┐"},
      {"aéééééééé", 9, "┌aééé...─┐"},
      {"日本語日本語", 9, "┌日本...─┐"},
      {"日本語", 7, "┌日...─┐"},
      {"cafe\u0301", 7, "┌cafe\u0301──┐"},
  };
  for (const Case& c : cases) {
    Dotted screen(c.x2 + 1, 3);
    TitledBorder(0, 0, c.x2, 2, c.title, BRD_SIMPLE, kStyle, screen);
    const std::string side = "│" + std::string(static_cast<std::size_t>(c.x2 - 1), '.') + "│";
    // Built in a loop because the dash is several bytes long in UTF-8, so std::string's repeat
    // constructor, which takes one char, cannot make it.
    std::string bottom = "└";
    for (std::int64_t i = 1; i < c.x2; ++i) bottom += "─";
    bottom += "┘";
    EXPECT_EQ(screen.Dump(), (Lines{c.top, side, bottom})) << c.title;
    ExpectDrawnIn(screen, kStyle);
  }
}

TEST(TitledBorderTest, EmptyTitleIsPlainBorder) {
  // These are widths, added to x1 = 1 below. They include 0 and 1, where the plain border's top
  // edge runs backwards; an empty title must keep even that.
  for (const std::int64_t x2 : {0, 1, 2, 5, 9}) {
    Dotted titled(12, 5);
    Dotted plain(12, 5);
    TitledBorder(1, 1, 1 + x2, 3, "", BRD_CSIMPLE, kStyle, titled);
    Border(1, 1, 1 + x2, 3, BRD_CSIMPLE, kStyle, plain);
    EXPECT_EQ(titled.DumpStyled(0, 0, 12, 5), plain.DumpStyled(0, 0, 12, 5)) << x2;
  }
}

TEST(TitledBorderFilledTest, TitleThenClearedInside) {
  Dotted screen(8, 4);
  TitledBorderFilled(0, 0, 7, 3, "ab", BRD_CSIMPLE, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"╭ab────╮", "│      │", "│      │", "╰──────╯"}));
  ExpectDrawnIn(screen, kStyle);
}

// Boxes of x2 - x1 <= 5 leave too little room for "...": the title is cut to
// the room itself, and the rest of the top edge is filled only forwards, so
// the top row never leaves columns x1..x2. The rest is drawn as Border does.
TEST(TitledBorderTest, TooLongTitleInANarrowBoxStaysBetweenTheCorners) {
  struct Case {
    std::int64_t width;  // x2 - x1
    std::string top;     // the top row from x1 - 2 to x1 + 7
  };
  // The room is the width less 2: width 5 leaves 3 columns, "abc", and width 3 leaves one. From
  // width 2 down no letter fits. At width 0 the upper right corner covers the left one, and at -1
  // it stands to the left of it.
  const Case cases[] = {
      {5, "..┌abc─┐.."}, {4, "..┌ab─┐..."}, {3, "..┌a─┐...."},  {2, "..┌─┐....."},
      {1, "..┌┐......"}, {0, "..┐......."}, {-1, ".┐┌......."},
  };
  for (const Case& c : cases) {
    const std::int64_t x1 = 2;
    const std::int64_t x2 = x1 + c.width;
    Dotted titled(10, 5);
    Dotted plain(10, 5);
    TitledBorder(x1, 1, x2, 3, "abcdefgh", BRD_SIMPLE, kStyle, titled);
    Border(x1, 1, x2, 3, BRD_SIMPLE, kStyle, plain);
    const Lines got = titled.Dump();
    const Lines want = plain.Dump();
    EXPECT_EQ(got[1], c.top) << c.width;
    // Row 1 is left out because there the titled box differs from the plain one.
    for (std::size_t row : {0u, 2u, 3u, 4u}) EXPECT_EQ(got[row], want[row]) << c.width;
    ExpectDrawnIn(titled, kStyle);
  }
}

TEST(TitledBorderTest, MultiByteTitleInANarrowBoxIsCutBetweenCharacters) {
  Dotted screen(8, 3);
  // The title is 8 bytes but 4 columns. Three characters, 6 bytes, fill the room; a cut at 3 bytes
  // would split the second one.
  TitledBorder(0, 0, 5, 2, "éééé", BRD_SIMPLE, kStyle, screen);  // room 3
  EXPECT_EQ(screen.Dump()[0], "┌ééé─┐..");
}

// Corners at the int64 limits are off the grid or cross all of it; drawing
// them neither overflows (UBSan) nor costs more than the grid.
TEST(BorderTest, CornersAtTheInt64Limits) {
  constexpr std::int64_t kMin = INT64_MIN;
  constexpr std::int64_t kMax = INT64_MAX;
  // The values at the limits are those where stepping one cell inwards from a corner, x1 + 1 or x2
  // - 1, could overflow; the small ones mix in corners on or next to the grid.
  const std::int64_t values[] = {kMin, kMin + 1, -1, 0, 2, kMax - 1, kMax};
  for (std::int64_t a : values) {
    for (std::int64_t b : values) {
      Dotted screen(4, 3);
      Border(a, a, b, b, BRD_SIMPLE, kStyle, screen);
      BorderFilled(b, a, a, b, BRD_SIMPLE, kStyle, screen);
      TitledBorder(a, b, b, a, "title", BRD_SIMPLE, kStyle, screen);
      TitledBorderFilled(a, 0, b, 2, "t", BRD_SIMPLE, kStyle, screen);
      // All four boxes share one screen and cover each other, so only the style is checked, not a
      // picture.
      ExpectDrawnIn(screen, kStyle);
    }
  }
  // A box from far left to far right shows its top and bottom edges.
  Dotted screen(4, 3);
  // The sides and the title, which starts at kMin + 1, lie far off the grid. Row 1 therefore keeps
  // its dots, while the two edges cross all four columns.
  TitledBorder(kMin, 0, kMax, 2, "ab", BRD_SIMPLE, kStyle, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"────", "....", "────"}));
}

}  // namespace
}  // namespace widgets::helpers
