// The output writer against a model of the terminal: every frame's bytes,
// applied to the picture the terminal had, must give the grid's picture, on
// each terminal description the library is used with.
#include "widgets/term/detail/output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/test_support.h"
#include "tests/vt_model.h"
#include "widgets/term/detail/terminfo_acs.h"

namespace {

using widgets::CellStyle;
using widgets::Grid;
using widgets::StyleDefault;
using widgets::detail::OutputWriter;
using widgets::detail::TerminalCaps;
using widgets::testing::Difference;
using widgets::testing::VtModel;

using Draw = std::function<void(Grid&)>;

// A value-returning function cannot use the ASSERT macros, so a description that fails to load is
// recorded as a failure with its reason, and the caller goes on with default capabilities.
TerminalCaps Caps(const std::string& term) {
  std::string why;
  auto caps = TerminalCaps::Load(term, &why);
  if (!caps) ADD_FAILURE() << term << ": " << why;
  return caps.value_or(TerminalCaps{});
}

// Writes `s` (any clusters) from (x, y) on, one cluster a cell or two.
void Text(Grid& g, std::int64_t x, std::int64_t y, std::string_view s, CellStyle st = {}) {
  // `i` counts bytes and `x` counts columns, so they advance separately: in "日x" the first cluster
  // moves `i` by 3 and `x` by 2.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = widgets::unicode::NextCluster(s, i);
    g.WriteCluster(x, y, s.substr(i, c.end - i), st);
    x += c.width;
    i = c.end;
  }
}

// A terminal of one description, its model, and the writer between them.
struct Terminal {
  TerminalCaps caps;
  OutputWriter writer;
  Grid grid;
  VtModel vt;
  // The text a cell is expected to show. A test replaces it where the terminal's character set
  // cannot show the cell's own text.
  std::function<std::string(const widgets::Cell&)> shownText = [](const widgets::Cell& c) {
    return c.text;
  };

  // The model takes am, xenl and bce from the same description as the writer, but `lfReturns` goes
  // to the model alone. The writer's bytes must therefore give the right picture whether or not a
  // line feed also returns to column 0.
  Terminal(TerminalCaps c, std::int64_t w, std::int64_t h, bool lfReturns,
           OutputWriter::Charset cs = OutputWriter::Charset::kUtf8)
      : caps(c), writer(c, cs), grid(w, h), vt(w, h, OptionsOf(c, lfReturns)) {
    Garble();
  }

  static VtModel::Options OptionsOf(const TerminalCaps& c, bool lfReturns) {
    return {c.am, c.xenl, c.bce, lfReturns};
  }

  // Whatever the terminal showed before: the writer's first frame repaints.
  void Garble() {
    // Bold on a red background is switched on and never off, so the next frame starts with
    // attributes it did not set.
    std::string junk = "\x1b[1;41m";
    // The junk is one character short of the cell count: 99 for a 20 by 5 model.
    for (std::int64_t i = 0; i + 1 < vt.Width() * vt.Height(); ++i) junk += "#@"[i % 2];
    ASSERT_TRUE(vt.Apply(junk)) << vt.Error();
  }

  // One frame: drawn, written, applied; the picture must be the grid's, and
  // the next frame of the same picture writes nothing.
  void Frame(const Draw& draw, const std::string& what) {
    // Each draw gives the whole picture, not a change to the last one. Cells that a later draw
    // leaves out are blank again and have to be erased on the terminal.
    grid.Clear(StyleDefault);
    draw(grid);
    const std::string bytes(writer.Frame(grid));
    // Bytes the model rejects end the frame here, since comparing a half-applied picture would
    // only add noise.
    ASSERT_TRUE(vt.Apply(bytes)) << what << ": " << vt.Error() << "\nbytes: " << Visible(bytes);
    // A synchronized update begun in the frame must also have ended in it.
    EXPECT_FALSE(vt.InSync()) << what;
    // Styles are compared as ShownStyle gives them, so a terminal that lacks an attribute is not
    // expected to show it: on vt100, a cell asked to be bold and italic only has to be bold.
    const std::string diff = Difference(
        vt, grid, [this](CellStyle s) { return writer.ShownStyle(s); }, shownText);
    EXPECT_EQ(diff, "") << what << "\nbytes: " << Visible(bytes);
    // The grid is cleared and drawn anew, so the writer must find nothing to send by comparing
    // contents, not by whether cells were touched.
    grid.Clear(StyleDefault);
    draw(grid);
    EXPECT_EQ(writer.Frame(grid), "") << what << ": the same picture again";
  }

  static std::string Visible(std::string_view b) {
    std::string out;
    for (char c : b) {
      // Escape is itself below 0x20, so it has to be tested before the general control case.
      if (c == '\x1b') {
        out += "\\e";
      } else if (static_cast<unsigned char>(c) < 0x20) {
        // Caret notation: a carriage return is 13, and 13 + 64 is 'M', so it prints as ^M.
        out += "^" + std::string(1, static_cast<char>(c + 64));
      } else {
        out += c;
      }
    }
    return out;
  }
};

struct Case {
  const char* name;
  std::int64_t w, h;
  // Run in order on one terminal, so each frame after the first tests the step from the picture
  // before it.
  std::vector<Draw> frames;
};

const CellStyle kBold = StyleDefault.Bold(true);
const CellStyle kRed = StyleDefault.Foreground(widgets::ColorRed);

std::vector<Case> Cases() {
  return {
      {"gaps",
       40,
       8,
       {[](Grid& g) {
          Text(g, 0, 0, "Hello world, a row of text");
          Text(g, 10, 3, "abc");
        },
        [](Grid& g) {
          // Only columns 2, 6 and 25 differ from the frame before, which leaves one gap of 3
          // unchanged cells and one of 18. Row 3 stays the same.
          Text(g, 0, 0, "HeLlo World, a row of texT");
          Text(g, 10, 3, "abc");
          Text(g, 2, 5, "x");
          // The bottom right cell of the 40 by 8 grid, where a careless write would scroll the
          // screen.
          Text(g, 39, 7, "z");
        },
        [](Grid& g) {
          // The shorter text leaves columns 11 to 25 to be erased, and rows 3, 5 and 7 lose what
          // they had.
          Text(g, 0, 0, "Hello world");
          Text(g, 30, 1, "q", kBold);
          Text(g, 0, 2, "w");
        }}},
      {"styles",
       30,
       6,
       {[](Grid& g) {
          Text(g, 0, 0, "bold", kBold);
          Text(g, 5, 0, "dim", StyleDefault.Dim(true));
          Text(g, 9, 0, "both", kBold.Dim(true));
          Text(g, 0, 1, "ital", StyleDefault.Italic(true));
          Text(g, 5, 1, "rev", StyleDefault.Reverse(true));
          Text(g, 9, 1, "under", StyleDefault.Underline(true));
          Text(g, 15, 1, "strike", StyleDefault.Strikethrough(true));
        },
        [](Grid& g) {
          // The texts and places stay the same, so only the attributes can make a cell differ.
          Text(g, 0, 0, "bold", kBold.Dim(true));
          Text(g, 5, 0, "dim", kBold);
          // From bold and dim to dim alone: the code that ends bold (22) ends dim as well, so dim
          // has to survive or be sent again.
          Text(g, 9, 0, "both", StyleDefault.Dim(true));
          Text(g, 0, 1, "ital", StyleDefault.Reverse(true));
          Text(g, 5, 1, "rev", StyleDefault.Italic(true).Underline(true));
          Text(g, 9, 1, "under", StyleDefault);
          Text(g, 15, 1, "strike", kBold.Strikethrough(true));
        }}},
      {"colours",
       40,
       6,
       {[](Grid& g) {
          // Some of the descriptions have fewer than 16 colours. The comparison goes through
          // ShownStyle, so colour 12 on xterm is expected as blue.
          for (int c = 0; c < 16; ++c) Text(g, c, 0, "x", StyleDefault.Foreground(c));
          // Blanks with a background have no glyph but are still visible. The next frame leaves
          // this row out, so their colours must go.
          for (int c = 0; c < 16; ++c) Text(g, c, 1, " ", StyleDefault.Background(c));
          Text(g, 0, 2, "abc", StyleDefault.Foreground(100).Background(200));
          Text(g, 0, 3, "rgb", StyleDefault.Foreground(widgets::ColorRGB(250, 128, 7)));
          Text(g, 4, 3, "bg", StyleDefault.Background(widgets::ColorRGB(1, 2, 3)).Bold(true));
        },
        [](Grid& g) {
          // `c` and 15 - `c` are never equal, so all sixteen cells change colour while keeping
          // their text.
          for (int c = 0; c < 16; ++c) Text(g, c, 0, "x", StyleDefault.Foreground(15 - c));
          Text(g, 0, 2, "abc", StyleDefault.Foreground(17));
          Text(g, 0, 3, "rgb", kRed.Underline(true).Dim(true));
          Text(g, 4, 3, "bg", StyleDefault.Background(widgets::ColorRGB(200, 2, 3)));
        }}},
      {"wide",
       21,
       5,
       {[](Grid& g) {
          Text(g, 0, 0, "日本語のテキスト");
          Text(g, 1, 1, "中文x字");
          Text(g, 19, 2, "字");  // would cross the edge: a blank
          // Column 20 is the last of 21, so the second half would lie outside the grid. From
          // column 19 both halves fit.
          Text(g, 20, 3, "字");
        },
        [](Grid& g) {
          Text(g, 0, 0, "日本語のテキスト");
          Text(g, 3, 0, "x");  // over the second half of 本
          Text(g, 1, 1, "中文x字");
          // The two letters take columns 1 and 2, the whole of 中, while 文 at column 3 stays.
          Text(g, 1, 1, "ab");  // over the first half of 中
          Text(g, 0, 2, "語語");
        }}},
      {"clusters",
       24,
       4,
       {[](Grid& g) {
          Text(g, 0, 0, "a👩‍💻b🇯🇵c😀d");
          Text(g, 0, 1, "e\u0301te\u0301");
          Text(g, 0, 2, "#\uFE0F\u20E3 ❤️x");
        },
        [](Grid& g) {
          // The row moves right by one. With two columns to an emoji cluster, each new one starts
          // on the second half of the old one.
          Text(g, 1, 0, "a👩‍💻b🇯🇵c😀d");
          // Only the last base letter changes and its accent stays, but the cell is a single
          // cluster and has to be sent whole.
          Text(g, 0, 1, "e\u0301tE\u0301");
          Text(g, 0, 2, "x");
        }}},
      {"last_column",
       10,
       4,
       {[](Grid& g) {
          // Ten characters fill the ten columns, so the cursor is left at the right edge, where
          // terminals differ on when they wrap.
          Text(g, 0, 0, "0123456789");
          Text(g, 0, 1, "abcdefghij");
          Text(g, 9, 2, "z");
          Text(g, 0, 3, "last row!!");
        },
        [](Grid& g) {
          // Changes at the edges alone: the last column of row 0, the first of row 1 and the
          // bottom right cell.
          Text(g, 0, 0, "012345678X");
          Text(g, 0, 1, "Abcdefghij");
          Text(g, 8, 2, "zz");
          Text(g, 0, 3, "last row!?");
        },
        [](Grid& g) { Text(g, 8, 3, "日"); }}},
      {"scroll_up",
       30,
       12,
       {[](Grid& g) {
          for (int i = 0; i < 8; ++i)
            Text(g, 0, 2 + i, "│ line " + std::to_string(i) + " of the log │");
        },
        [](Grid& g) {
          for (int i = 0; i < 8; ++i)
            Text(g, 0, 2 + i, "│ line " + std::to_string(i + 1) + " of the log │");
        },
        [](Grid& g) {
          // The first number goes from 1 to 3, so this step moves the block by two rows.
          for (int i = 0; i < 8; ++i)
            Text(g, 0, 2 + i, "│ line " + std::to_string(i + 3) + " of the log │");
        }}},
      {"scroll_down",
       30,
       10,
       {[](Grid& g) {
          for (int i = 0; i < 10; ++i) Text(g, 0, i, "row " + std::to_string(i) + " of a list");
        },
        [](Grid& g) {
          // The numbers start at -2, so old row 0 is now on row 2: the list moved down by two and
          // eight rows are kept.
          for (int i = 0; i < 10; ++i) Text(g, 0, i, "row " + std::to_string(i - 2) + " of a list");
        },
        [](Grid& g) {
          // From -2 to 4 the list moves up by six, so only the rows numbered 4 to 7 are common to
          // both pictures.
          for (int i = 0; i < 10; ++i) Text(g, 0, i, "row " + std::to_string(i + 4) + " of a list");
        }}},
      {"blanks",
       40,
       5,
       {[](Grid& g) {
          for (int y = 0; y < 5; ++y) g.FillRow(y, 0, 39, U'x', StyleDefault);
          g.FillRow(4, 0, 39, U' ', StyleDefault.Background(widgets::ColorBlue));
        },
        [](Grid& g) {
          // Nine characters stay and the 31 cells of x after them must go. Row 4 is not drawn, so
          // its blue must go too.
          Text(g, 0, 0, "only this");
          g.FillRow(1, 0, 39, U'x', StyleDefault);
          // Blanks with text on both sides: clearing to the end of the line here would also take
          // the x cells from column 31 on.
          g.FillRow(1, 5, 30, U' ', StyleDefault);
          g.FillRow(2, 0, 39, U'x', StyleDefault);
          // These blanks reach the right edge in colour. An erase fills them with blue only on a
          // terminal that erases with the current background (bce); elsewhere they need real
          // spaces.
          g.FillRow(2, 10, 39, U' ', StyleDefault.Background(widgets::ColorBlue));
          g.FillRow(3, 0, 39, U' ', kRed);
        }}},
      {"repeats",
       40,
       4,
       {[](Grid& g) {
          // Long runs of one character, both multibyte and plain: 40 of '─' are 120 bytes in
          // UTF-8, 40 of 'a' are 40.
          g.FillRow(0, 0, 39, U'─', StyleDefault);
          g.FillRow(1, 0, 39, U'a', kBold);
          Text(g, 0, 2, "┌──────────────┐");
        },
        [](Grid& g) {
          g.FillRow(0, 0, 39, U'═', StyleDefault);
          // Columns 0 to 2 and 31 to 39 held 'a' in the last frame and are blank now, so the new
          // run has erasures on both sides.
          g.FillRow(1, 3, 30, U'b', kBold);
          Text(g, 0, 2, "└──────────────┘");
          g.FillRow(3, 0, 39, U'=', StyleDefault);
        }}},
  };
}

// Each name is loaded through Caps, so a description the machine does not have fails its tests
// instead of skipping them.
const char* const kTerms[] = {"xterm-256color", "xterm", "screen-256color",
                              "tmux-256color",  "linux", "vt100"};

struct TermCase {
  std::string name;
  std::string term;
  Case c;
  bool lfReturns;
};

// Crosses terminals, cases and both line feed behaviours: 6 x 10 x 2 = 120. A name reads like
// "xterm_gaps_onlcr", where the suffix means that a line feed also returns to column 0.
std::vector<TermCase> TermCases() {
  std::vector<TermCase> out;
  for (const char* term : kTerms) {
    for (const Case& c : Cases()) {
      for (const bool lf : {true, false}) {
        out.push_back({std::string(term) + "_" + c.name + (lf ? "_onlcr" : ""), term, c, lf});
      }
    }
  }
  return out;
}

class WriterPicture : public ::testing::TestWithParam<TermCase> {};

TEST_P(WriterPicture, EveryFrameGivesTheGridsPicture) {
  const TermCase& p = GetParam();
  // One terminal serves all the frames, because the writer's memory of the last picture is what is
  // being tested.
  Terminal t(Caps(p.term), p.c.w, p.c.h, p.lfReturns);
  for (std::size_t i = 0; i < p.c.frames.size(); ++i) {
    t.Frame(p.c.frames[i], "frame " + std::to_string(i));
  }
  // Forgotten: the next frame repaints a terminal that shows anything.
  t.writer.Forget();
  t.Garble();
  // This is the picture the writer sent last. Had it not forgotten, it would write nothing and the
  // junk would stay.
  t.Frame(p.c.frames.back(), "after Forget");
}

INSTANTIATE_TEST_SUITE_P(Terminals, WriterPicture, ::testing::ValuesIn(TermCases()),
                         widgets::testing::CaseName());

TEST(Writer, ASizeChangeRepaintsEverything) {
  Terminal t(Caps("xterm-256color"), 20, 5, true);
  t.Frame([](Grid& g) { Text(g, 0, 0, "before the change"); }, "first");
  // Forget is not called: the writer has to notice the new size from the grid itself. The model is
  // replaced and garbled to match.
  t.grid.Resize(12, 7, StyleDefault);
  t.vt = VtModel(12, 7, Terminal::OptionsOf(t.caps, true));
  t.Garble();
  t.Frame([](Grid& g) { Text(g, 3, 6, "after"); }, "resized");
}

TEST(Writer, ALineDrawingTerminalGetsTheAlternateCharacterSet) {
  for (const char* term : {"vt100", "linux", "screen-256color", "xterm"}) {
    Terminal t(Caps(term), 20, 4, true, OutputWriter::Charset::kAscii);
    // A heavy or double line shows as the terminal's one line.
    t.shownText = [](const widgets::Cell& c) {
      static const std::pair<char, const char*> kLight[] = {
          {'q', "─"}, {'x', "│"}, {'l', "┌"}, {'k', "┐"}, {'m', "└"}, {'j', "┘"},
          {'t', "├"}, {'u', "┤"}, {'w', "┬"}, {'v', "┴"}, {'n', "┼"}};
      // The line letters are looked up first because these characters are also above 0x80 and
      // would otherwise be expected as '?'. Both ┌ and ╔ give 'l', which shows as ┌.
      const char letter = widgets::detail::AcsLetter(c.ch);
      for (const auto& [l, s] : kLight) {
        if (l == letter) return std::string(s);
      }
      // The second half of a wide cluster has no text of its own.
      if (c.width == 0) return std::string();
      // Outside ASCII a cell shows one '?' for each column it takes, so é becomes a single '?'.
      return c.ch < 0x80 ? c.text : std::string(static_cast<std::size_t>(c.width), '?');
    };
    t.Frame(
        [](Grid& g) {
          Text(g, 0, 0, "┌─┐ ╔═╗ é");
          Text(g, 0, 1, "│a│ ║b║", kBold);
          Text(g, 0, 2, "└─┘ ╚═╝ plain");
        },
        term);
    // Letters and lines alternate within one run, so the character set must be switched back each
    // time: a lowercase letter sent with line drawing on would show as a line or symbol.
    t.Frame([](Grid& g) { Text(g, 0, 0, "a┼b┴c"); }, term);
  }
}

TEST(Writer, WithoutXenlTheLastCellIsLeftAndNothingScrolls) {
  TerminalCaps caps = Caps("xterm-256color");
  // Without xenl, a terminal with automatic margins wraps as soon as the last column is written,
  // so filling the bottom right cell would scroll the screen. The model gets the same flag.
  caps.xenl = false;
  Terminal t(caps, 8, 3, true);
  const auto draw = [](Grid& g) {
    Text(g, 0, 0, "01234567");
    Text(g, 0, 1, "abcdefgh");
    // Seven of the eight columns, so this picture can be shown in full and Frame can compare it.
    Text(g, 0, 2, "ABCDEFG");
  };
  t.Frame(draw, "bottom row short of the last cell");
  t.grid.Clear(StyleDefault);
  draw(t.grid);
  Text(t.grid, 7, 2, "H");
  // Applied by hand, because the corner cell is left unwritten and Frame would report it as a
  // difference.
  ASSERT_TRUE(t.vt.Apply(t.writer.Frame(t.grid))) << t.vt.Error();
  // Row 0 is where it was: nothing scrolled.
  EXPECT_EQ(t.vt.At(0, 0).text, "0");
  EXPECT_EQ(t.vt.At(6, 2).text, "G");
}

// Byte-level rules, on xterm-256color.
struct Bytes : ::testing::Test {
  // Googletest builds a new fixture for each test, so each one starts with a garbled terminal and
  // a writer that has sent nothing.
  Terminal t{Caps("xterm-256color"), 80, 24, true};
  // Returns the bytes for an exact check and applies them to keep the model in step, but does not
  // compare the pictures.
  std::string Frame(const Draw& draw) {
    t.grid.Clear(StyleDefault);
    draw(t.grid);
    std::string b(t.writer.Frame(t.grid));
    EXPECT_TRUE(t.vt.Apply(b)) << t.vt.Error();
    return b;
  }
};

TEST_F(Bytes, AFrameEndsWithoutAReset) {
  // The first frame repaints the whole screen. Sending an empty one first leaves only the change
  // in the bytes checked next.
  Frame([](Grid&) {});
  const std::string b = Frame([](Grid& g) { Text(g, 5, 5, "bold", kBold); });
  // Terminal positions count from 1, so cell (5, 5) is 6;6.
  EXPECT_EQ(b, "\x1b[6;6H\x1b[1mbold");
  // The attribute is still on: the next bold cell needs no change.
  EXPECT_EQ(Frame([](Grid& g) {
              Text(g, 5, 5, "bold", kBold);
              Text(g, 5, 6, "more", kBold);
            }),
            "\x1b[7;6Hmore");
}

TEST_F(Bytes, OnlyTheCodesThatChange) {
  Frame([](Grid& g) { Text(g, 0, 0, "ab", kBold.Reverse(true)); });
  // The cursor is still on row 0 after the last frame, so a carriage return is enough to reach
  // column 0. Code 27 ends reverse and leaves bold on.
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 0, "ab", kBold); }), "\r\x1b[27mab");
  Frame([](Grid& g) { Text(g, 0, 0, "ab", kBold.Italic(true).Underline(true)); });
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 0, "ab", kBold.Italic(true)); }), "\r\x1b[24mab");
  // Where a reset and the attributes left are shorter, they are sent.
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 0, "ab", StyleDefault.Dim(true)); }), "\r\x1b[0;2mab");
}

TEST_F(Bytes, AShortGapIsWrittenAgainALongOneJumped) {
  Frame([](Grid& g) { Text(g, 0, 0, "abcdefghijklmnopqrstuvwxyz"); });
  // Sending the unchanged b again costs one byte. The 22 unchanged cells before Z cost more than
  // the five bytes of a jump to column 26, counted from 1.
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 0, "AbCdefghijklmnopqrstuvwxyZ"); }), "\rAbC\x1b[26GZ");
}

TEST_F(Bytes, NothingChangedWritesNothing) {
  Frame([](Grid& g) { Text(g, 0, 0, "same"); });
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 0, "same"); }), "");
  // Not even for a cursor that stays where it is.
  t.grid.Clear(StyleDefault);
  Text(t.grid, 0, 0, "same");
  // The text is unchanged, so these bytes can only come from the cursor's being asked for at
  // column 3, row 4.
  EXPECT_NE(t.writer.Frame(t.grid, std::pair<std::int64_t, std::int64_t>{3, 4}), "");
  t.grid.Clear(StyleDefault);
  Text(t.grid, 0, 0, "same");
  EXPECT_EQ(t.writer.Frame(t.grid, std::pair<std::int64_t, std::int64_t>{3, 4}), "");
}

TEST_F(Bytes, TheCursorIsShownWhereAsked) {
  Frame([](Grid&) {});
  t.grid.Clear(StyleDefault);
  Text(t.grid, 0, 0, "prompt> ");
  // The pair is column, then row: the prompt is 8 characters long, so the cursor belongs in column
  // 8.
  ASSERT_TRUE(t.vt.Apply(t.writer.Frame(t.grid, std::pair<std::int64_t, std::int64_t>{8, 0})));
  EXPECT_TRUE(t.vt.CursorVisible());
  EXPECT_EQ(t.vt.CursorX(), 8);
  EXPECT_EQ(t.vt.CursorY(), 0);
  t.grid.Clear(StyleDefault);
  // A frame without a cursor position hides the cursor.
  ASSERT_TRUE(t.vt.Apply(t.writer.Frame(t.grid)));
  EXPECT_FALSE(t.vt.CursorVisible());
}

TEST_F(Bytes, AClusterOfUncertainWidthIsFollowedByAMotion) {
  Frame([](Grid& g) { Text(g, 0, 5, "-"); });
  // Terminals disagree on the width of an emoji, so x is placed by an absolute move to column 3,
  // counted from 1, instead of relying on where the cursor ended. The last move erases the '-' on
  // row 5.
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 0, "😀x"); }), "\x1b[H😀\x1b[3Gx\x1b[6H ");
  // Three spaces clear the emoji's two columns and the x. The ideograph's width is not in doubt,
  // so x follows it directly.
  EXPECT_EQ(Frame([](Grid& g) { Text(g, 0, 1, "日x"); }), "\x1b[H   \r\n日x");
}

TEST_F(Bytes, ALogThatGainsALineScrolls) {
  // Twenty rows from row 2 to row 21, which is the scroll region 3;22 when counted from 1.
  const auto log = [](int first) {
    return [first](Grid& g) {
      for (int i = 0; i < 20; ++i)
        Text(g, 0, 2 + i, "│ " + std::to_string(first + i) + " a line of the log           │");
    };
  };
  Frame(log(0));
  const std::string b = Frame(log(1));
  EXPECT_NE(b.find("\x1b[3;22r"), std::string::npos) << Terminal::Visible(b);
  // Writing all twenty rows would take over 30 characters each. Under 80 bytes there is room for
  // the region, the scroll and one new row.
  EXPECT_LT(b.size(), 80u) << Terminal::Visible(b);
}

TEST(Writer, SyncWrapsEveryFrame) {
  TerminalCaps caps = Caps("xterm-256color");
  caps.syncBegin = "\x1b[?2026h";
  caps.syncEnd = "\x1b[?2026l";
  Terminal t(caps, 20, 4, true);
  // Frame also draws the same picture twice, so an unchanged frame must give no bytes at all, not
  // a bare begin and end pair.
  t.Frame([](Grid& g) { Text(g, 0, 0, "synchronized"); }, "first");
  t.grid.Clear(StyleDefault);
  Text(t.grid, 0, 1, "x");
  const std::string b(t.writer.Frame(t.grid));
  EXPECT_TRUE(b.starts_with("\x1b[?2026h")) << Terminal::Visible(b);
  EXPECT_TRUE(b.ends_with("\x1b[?2026l")) << Terminal::Visible(b);
}

TEST(Writer, DirectColourWhereTheDescriptionSaysSo) {
  TerminalCaps caps = Caps("xterm-256color");
  // Built before the flag is set, so this writer has to map RGB to the palette.
  OutputWriter palette(caps);
  caps.direct = true;
  OutputWriter direct(caps);
  const CellStyle rgb = StyleDefault.Foreground(widgets::ColorRGB(250, 128, 7));
  EXPECT_EQ(direct.ShownStyle(rgb), rgb);
  EXPECT_FALSE(widgets::IsRGB(palette.ShownStyle(rgb).fg));
  Terminal t(caps, 10, 2, true);
  t.Frame([&](Grid& g) { Text(g, 0, 0, "rgb", rgb); }, "direct");
}

TEST(Writer, ShownStyleKeepsWhatTheTerminalHas) {
  struct Row {
    const char* term;
    CellStyle in, out;
  };
  const CellStyle all = StyleDefault.Bold(true).Dim(true).Italic(true).Underline(true);
  // vt100 drops colour, dim and italic from the request; screen-256color drops only italic.
  const Row rows[] = {
      {"xterm-256color", all.Foreground(200), all.Foreground(200)},
      {"xterm", StyleDefault.Foreground(12), StyleDefault.Foreground(widgets::ColorBlue)},
      {"vt100", all.Foreground(3), StyleDefault.Bold(true).Underline(true)},
      // The console shows no dim and no underline together with a colour.
      {"linux", all.Foreground(2), StyleDefault.Bold(true).Foreground(2)},
      {"screen-256color", all, StyleDefault.Bold(true).Dim(true).Underline(true)},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(OutputWriter(Caps(r.term)).ShownStyle(r.in), r.out) << r.term;
  }
}

TEST(Writer, CellsATerminalCannotBeSentShowStandIns) {
  Terminal t(Caps("xterm-256color"), 10, 2, true);
  t.grid.Clear(StyleDefault);
  // Five contents that must not reach the terminal as they are: an escape, a line feed, an invalid
  // UTF-8 byte, a combining mark with no base, and two clusters in one cell. Sent raw, the first
  // would start a control sequence.
  t.grid.Write(0, 0, U'\x1b', StyleDefault);
  t.grid.Write(1, 0, U'\n', StyleDefault);
  t.grid.WriteCluster(2, 0, "\xff", StyleDefault);
  t.grid.WriteCluster(3, 0, "\u0301", StyleDefault);
  t.grid.WriteCluster(4, 0, "ab", StyleDefault);
  const std::string b(t.writer.Frame(t.grid));
  ASSERT_TRUE(t.vt.Apply(b)) << t.vt.Error();
  for (int x = 0; x < 5; ++x) EXPECT_EQ(t.vt.At(x, 0).text, "\uFFFD") << x;
  EXPECT_EQ(t.vt.At(5, 0).text, " ");
}

TEST(Writer, LoadRefusesWhatCannotBeUsed) {
  std::string why;
  EXPECT_FALSE(TerminalCaps::Load("no-such-terminal-type", &why));
  EXPECT_FALSE(why.empty());
  // Cleared so that the reason found below comes from the second call.
  why.clear();
  EXPECT_FALSE(TerminalCaps::Load("dumb", &why));
  EXPECT_NE(why.find("cursor"), std::string::npos) << why;
}

TEST(WriteAll, EveryByteArrivesThroughAFullPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With O_NONBLOCK a full pipe makes write fail at once instead of waiting, so WriteAll has to
  // wait and try again.
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  // One mebibyte, more than a pipe holds by default, so the pipe can fill while the reader catches
  // up.
  const std::string bytes(1 << 20, 'x');
  std::string got;
  // The reader needs its own thread: with nobody draining the pipe, the write below could not
  // finish.
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(widgets::detail::WriteAll(fds[1], bytes));
  // The write end must close before the join: read returns 0 only once no writer is left, and
  // until then the reader would wait.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got.size(), bytes.size());
}

TEST(WriteAll, NoBytesNoWriteAndAnErrorIsFalse) {
  // Descriptor -1 makes any write fail, so true here means that none was tried.
  EXPECT_TRUE(widgets::detail::WriteAll(-1, ""));
  EXPECT_FALSE(widgets::detail::WriteAll(-1, "x"));
}

}  // namespace
