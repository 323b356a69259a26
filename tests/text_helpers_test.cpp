#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/unicode.h"

namespace widgets::helpers {
namespace {

using Lines = std::vector<std::string>;

struct FitCase {
  std::string txt;
  std::int64_t width;
  std::string want;
};

TEST(CenterTest, PadsFrontFirstAndCutsBackFirst) {
  const FitCase cases[] = {
      {"ab", 5, "  ab "},
      {"ab", 6, "  ab  "},
      {"a", 4, "  a "},
      {"", 3, "   "},
      {"", 0, ""},
      {"abc", 3, "abc"},
      {"abcdef", 4, "bcde"},
      {"abcdef", 3, "bcd"},
      {"abcd", 1, "b"},
      {"abcde", 2, "bc"},
      {"abc", 0, ""},
      {"a", 2, " a"},
      {"abcdefgh", 7, "abcdefg"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(Center(c.txt, c.width), c.want) << "'" << c.txt << "' at " << c.width;
  }
}

TEST(CenterTest, NegativeWidthGivesEmptyText) {
  EXPECT_EQ(Center("abc", -1), "");
  EXPECT_EQ(Center("", -5), "");
  EXPECT_EQ(Center("abc", INT64_MIN), "");
}

TEST(PadRTest, PadsButNeverCuts) {
  const FitCase cases[] = {
      {"ab", 5, "ab   "}, {"abcdef", 3, "abcdef"}, {"", 2, "  "},
      {"abc", 3, "abc"},  {"abc", 0, "abc"},       {"abc", -4, "abc"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(PadR(c.txt, c.width), c.want) << "'" << c.txt << "' at " << c.width;
  }
}

// In the expectations '/' stands for a line feed.
std::string Lf(std::string s) {
  for (char& c : s) {
    if (c == '/') c = '\n';
  }
  return s;
}

TEST(WrapTextTest, GreedyWrapAtWhiteSpace) {
  const FitCase cases[] = {
      {"hello world", 5, "hello/world"},
      {"hello  world", 5, "hello/world"},
      {"one two three", 7, "one two/three"},
      {"aaa bbb", 5, "aaa/bbb"},
      {"abc def", 3, "abc/def"},
      {"abcdefgh", 3, "abcdefgh"},
      {"ab cdefgh", 3, "ab/cdefgh"},
      {"ab   ", 3, "ab"},
      {"ab   ", 5, "ab   "},
      {"ab /cd", 10, "ab /cd"},
      {"ab /cd", 2, "ab/cd"},
      {"a b", 2, "a/b"},
      {"ab cd", 1, "ab cd"},
      {"ab cd", 0, "ab cd"},
      {"a\tb", 2, "a/b"},
      {"  ab", 10, "  ab"},
      {"a  b", 10, "a  b"},
      // A word that reaches w before it overflows stays where it is.
      {" abcdefg", 5, " abcdefg"},
      // One that overflows while shorter moves whole, however long it grows.
      {"x abcdefg", 5, "x/abcdefg"},
      {"aa bb", 5, "aa bb"},
      {"aa bb cc", 5, "aa bb/cc"},
      {"", 5, ""},
      {"//", 5, "//"},
      {"ab//cd", 5, "ab//cd"},
      {"   ", 2, ""},
      {"   ", 3, "   "},
      {"a /", 2, "a /"},
      {"a  /b", 2, "a/b"},
      // w of 0 or less: nothing breaks, white space before a line feed or at
      // the end is dropped.
      {"a b ", 0, "a b"},
      {"a /b", -3, "a/b"},
      {" ", 0, ""},
      {"a b c d", -1, "a b c d"},
      // Other white space: one character each, kept as it is.
      {"a\rb\vc", 10, "a\rb\vc"},
      {"ab\r\rcd", 3, "ab/cd"},
      {"ab\u3000cd", 3, "ab/cd"},
      {"ab\u2028cd", 5, "ab\u2028cd"},
      // Control characters are word characters.
      {"a\x01 b", 2, "a\x01/b"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(WrapText(Lf(c.txt), c.width), Lf(c.want)) << "'" << c.txt << "' at " << c.width;
  }
}

TEST(WrapTextTest, NoBreakSpaceJoinsWords) {
  EXPECT_EQ(WrapText("a\u00A0b c", 3), "a\u00A0b\nc");
  // Two-byte characters count once each: "ééé" fits a width of 3.
  EXPECT_EQ(WrapText("ééé é", 3), "ééé\né");
  EXPECT_EQ(WrapText("éé éé", 5), "éé éé");
}

TEST(WrapTextTest, InvalidBytesCountAsOneReplacementCharacterEach) {
  // 0xFF and the lone lead byte 0xC3 are one character each, written as U+FFFD.
  EXPECT_EQ(WrapText("\xFF\xC3 ab", 5), "\uFFFD\uFFFD ab");
  EXPECT_EQ(WrapText("\xFF\xC3 ab", 4), "\uFFFD\uFFFD\nab");
  // A real U+FFFD is left as it is.
  EXPECT_EQ(WrapText("\uFFFD", 1), "\uFFFD");
  // A truncated sequence at the end is not read past.
  EXPECT_EQ(WrapText("ab\xE2\x82", 10), "ab\uFFFD\uFFFD");
}

TEST(WrapStringToSliceTest, SplitsAtEveryLineFeed) {
  EXPECT_EQ(WrapStringToSlice("", 5), (Lines{""}));
  EXPECT_EQ(WrapStringToSlice("a\n", 5), (Lines{"a", ""}));
  EXPECT_EQ(WrapStringToSlice("ab\n\ncd", 5), (Lines{"ab", "", "cd"}));
  EXPECT_EQ(WrapStringToSlice("\n", 5), (Lines{"", ""}));
  EXPECT_EQ(WrapStringToSlice("one two three", 7), (Lines{"one two", "three"}));
  EXPECT_EQ(WrapStringToSlice("hello world", 0), (Lines{"hello world"}));
}

// Beyond ASCII the helpers measure columns and keep characters whole: CJK
// takes two columns, a combining mark none beyond its base, an emoji
// sequence two, an invalid byte one (it shows as U+FFFD).
TEST(CenterTest, MeasuresColumnsAndKeepsCharactersWhole) {
  const FitCase cases[] = {
      {"é", 3, " é "},
      {"日本", 6, " 日本 "},
      {"日本", 5, " 日本"},
      // The front loses one column: half of 日, whose other half shows blank.
      {"日本語", 4, " 本 "},
      {"日本語x", 4, " 本 "},
      {"日本語", 3, " 本"},
      {"日本語", 2, "本"},
      {"日本語", 1, " "},
      {"e\u0301e\u0301", 3, " e\u0301e\u0301"},
      {"ae\u0301c", 1, "e\u0301"},
      {"\U0001F469\u200D\U0001F4BB", 4, " \U0001F469\u200D\U0001F4BB "},
      {"\U0001F469\u200D\U0001F4BBab", 2, " a"},
      {"\U0001F469\u200D\U0001F4BBab", 3, "\U0001F469\u200D\U0001F4BBa"},
      {"a\xFF", 4, " a\xFF "},
      {"\xFF\xFEz", 2, "\xFF\xFE"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(Center(c.txt, c.width), c.want) << "'" << c.txt << "' at " << c.width;
  }
}

TEST(PadRTest, MeasuresColumns) {
  const FitCase cases[] = {
      {"é", 3, "é  "},
      {"日本", 5, "日本 "},
      {"日本", 3, "日本"},
      {"e\u0301", 2, "e\u0301 "},
      {"\U0001F1EF\U0001F1F5", 3, "\U0001F1EF\U0001F1F5 "},
      {"\xFF", 2, "\xFF "},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(PadR(c.txt, c.width), c.want) << "'" << c.txt << "' at " << c.width;
  }
}

TEST(CutToWidthTest, WholeCharactersThatFit) {
  const FitCase cases[] = {
      {"abcdef", 3, "abc"},
      {"ab", 5, "ab"},
      {"abc", 0, ""},
      {"abc", -1, ""},
      {"日本語", 5, "日本"},
      {"日本語", 1, ""},
      {"cafe\u0301s", 4, "cafe\u0301"},
      {"\U0001F469\u200D\U0001F4BBx", 1, ""},
      {"a\xFF\xFE", 2, "a\xFF"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(CutToWidth(c.txt, c.width), c.want) << "'" << c.txt << "' at " << c.width;
  }
}

TEST(WrapTextTest, CountsColumnsAndNeverSplitsACharacter) {
  const FitCase cases[] = {
      {"日本 語", 4, "日本/語"},
      {"日本 語", 7, "日本 語"},
      {"日本 語", 6, "日本/語"},
      {"日本語の文", 4, "日本語の文"},  // one word overflows, unsplit
      {"ab 日本", 5, "ab/日本"},
      {"cafe\u0301 cafe\u0301", 4, "cafe\u0301/cafe\u0301"},
      {"cafe\u0301 cafe\u0301", 9, "cafe\u0301 cafe\u0301"},
      {"\U0001F469\u200D\U0001F4BB \U0001F469\u200D\U0001F4BB", 4,
       "\U0001F469\u200D\U0001F4BB/\U0001F469\u200D\U0001F4BB"},
      // The ideographic space is white space two columns wide.
      {"ab\u3000cd", 4, "ab/cd"},
      {"ab\u3000cd", 6, "ab\u3000cd"},
      // A space carrying a mark is part of a word.
      {"ab \u0301cd", 3, "ab \u0301cd"},
      {"a\xFF b", 2, "a\uFFFD/b"},
  };
  for (const FitCase& c : cases) {
    EXPECT_EQ(WrapText(c.txt, c.width), Lf(c.want)) << "'" << c.txt << "' at " << c.width;
  }
  EXPECT_EQ(WrapStringToSlice("日本 語\n本", 4), (Lines{"日本", "語", "本"}));
}

TEST(DrawTextTest, OneCellPerCharacter) {
  MemoryScreen screen(8, 3);
  const CellStyle bold = StyleDefault.Bold(true);
  DrawText(3, 2, "ab", bold, screen);
  EXPECT_EQ(screen.At(3, 2), (Cell{U'a', bold}));
  EXPECT_EQ(screen.At(4, 2), (Cell{U'b', bold}));
  EXPECT_EQ(screen.At(5, 2), (Cell{U' ', StyleDefault}));
  EXPECT_EQ(screen.At(2, 2), (Cell{U' ', StyleDefault}));
}

// A character takes as many columns as a terminal gives it: a wide one two
// (it used to advance by one, which overlapped the next on every terminal),
// a letter with its combining marks one.
TEST(DrawTextTest, AdvancesByEachCharactersWidth) {
  struct Case {
    const char* text;
    std::vector<std::int64_t> starts;  // the column each character starts in
    std::int64_t end;
  };
  const Case cases[] = {
      {"ab", {0, 1}, 2},
      {"é漢x", {0, 1, 3}, 4},
      {"日本", {0, 2}, 4},
      {"e\u0301x", {0, 1}, 2},
      {"\U0001F469\u200D\U0001F4BBx", {0, 2}, 3},
      {"\U0001F1EF\U0001F1F5!", {0, 2}, 3},
      {"\xFF\xFEz", {0, 1, 2}, 3},
  };
  for (const Case& c : cases) {
    MemoryScreen screen(8, 1);
    EXPECT_EQ(DrawText(0, 0, c.text, StyleDefault, screen), c.end) << c.text;
    std::size_t pos = 0;
    for (const std::int64_t col : c.starts) {
      const std::string_view text(c.text);
      const unicode::Decoded first = unicode::DecodeUtf8(text, pos);
      const std::size_t end = unicode::NextClusterEnd(text, pos);
      const Cell cell = screen.At(col, 0);
      EXPECT_EQ(cell.ch, first.cp) << c.text << " at " << col;
      // The cell holds the whole cluster (a bad byte as U+FFFD).
      if (first.valid) {
        EXPECT_EQ(cell.text, text.substr(pos, end - pos)) << c.text << " at " << col;
      }
      EXPECT_EQ(cell.width, unicode::ClusterWidth(text.substr(pos, end - pos))) << c.text;
      pos = end;
    }
  }
}

// Dumped, a wide character shows once, as a terminal's row reads; cut by
// either edge of the grid it shows as a blank.
TEST(DrawTextTest, WideCharactersAtTheEdges) {
  MemoryScreen screen(6, 3);
  DrawText(0, 0, "日本x", StyleDefault, screen);
  DrawText(-1, 1, "日本x", StyleDefault, screen);
  DrawText(2, 2, "a日本", StyleDefault, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"日本x ", " 本x  ", "  a日 "}));
  EXPECT_EQ(screen.At(5, 2), (Cell{U' ', StyleDefault}));
}

TEST(DrawTextTest, InvalidBytesShowAsReplacement) {
  MemoryScreen screen(8, 3);
  DrawText(3, 2, "\xFF", StyleDefault, screen);
  EXPECT_EQ(screen.At(3, 2).ch, U'\uFFFD');
  EXPECT_EQ(screen.At(4, 2).ch, U' ');
  DrawText(0, 0, "a\xE2\x82z", StyleDefault, screen);
  EXPECT_EQ(screen.Dump(0, 0, 5, 1), (Lines{"a\uFFFD\uFFFDz "}));
}

TEST(DrawTextTest, NothingIsCutOrPaddedAndOutsideIsDropped) {
  MemoryScreen screen(4, 1);
  screen.WriteCell(3, 0, U'#', StyleDefault);
  DrawText(-2, 0, "abcde", StyleDefault, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"cde#"}));
  DrawText(2, 0, "", StyleDefault, screen);
  DrawText(2, 5, "zz", StyleDefault, screen);
  EXPECT_EQ(screen.Dump(), (Lines{"cde#"}));
}

using testing::CountingScreen;

TEST(DrawTextTest, CostsWhatShowsAndGivesTheColumnAfter) {
  CountingScreen screen(10, 2);
  const std::string huge(1 << 20, 'q');
  EXPECT_EQ(DrawText(4, 1, huge, StyleDefault, screen), 10);
  EXPECT_EQ(screen.writes, 6);
  EXPECT_EQ(DrawText(-3, 0, "abcde", StyleDefault, screen), 2);
  EXPECT_EQ(screen.writes, 8);
  EXPECT_EQ(screen.Dump(), (Lines{"de        ", "    qqqqqq"}));
  // Off the grid's rows nothing is written, but the column is still given.
  EXPECT_EQ(DrawText(1, 5, "abc", StyleDefault, screen), 4);
  EXPECT_EQ(DrawText(1, -1, huge, StyleDefault, screen), 10);
  EXPECT_EQ(DrawText(12, 0, "abc", StyleDefault, screen), 12);
  EXPECT_EQ(screen.writes, 8);
}

TEST(DrawTextTest, PositionsAtTheInt64Limits) {
  CountingScreen screen(4, 2);
  EXPECT_EQ(DrawText(INT64_MAX, 0, "abc", StyleDefault, screen), INT64_MAX);
  EXPECT_EQ(DrawText(INT64_MAX - 1, INT64_MIN, "abc", StyleDefault, screen), INT64_MAX - 1);
  EXPECT_EQ(DrawText(INT64_MIN, INT64_MAX, "abc", StyleDefault, screen), INT64_MIN + 3);
  EXPECT_EQ(screen.writes, 0);
}

// Lines are handed out one by one, a fitting one without wrapping: the same
// lines as WrapText split at its line feeds, for any text and width.
TEST(ForEachWrappedLineTest, GivesWrapTextsLines) {
  const std::vector<std::string> texts = {
      "",
      "LL: Handling Event: Rune[x]",
      "héllo wörld",
      "漢字かな漢字かな",
      "👍🏽 thumbs",
      "e\u0301 combining",
      "bad \xff bytes",
      "two\nlines",
      "trailing space ",
      "a-very-long-word-that-cannot-fit-anywhere",
      "the quick brown fox jumps over the lazy dog",
  };
  for (const std::string& t : texts) {
    for (const std::int64_t width : {0, 1, 2, 5, 8, 78, 200}) {
      Lines want;
      const std::string wrapped = WrapText(t, width);
      std::size_t start = 0;
      for (std::size_t nl; (nl = wrapped.find('\n', start)) != std::string::npos; start = nl + 1) {
        want.push_back(wrapped.substr(start, nl - start));
      }
      want.push_back(wrapped.substr(start));
      Lines got;
      ForEachWrappedLine(t, width, [&got](std::string_view line) { got.emplace_back(line); });
      EXPECT_EQ(got, want) << "\"" << t << "\" at width " << width;
      EXPECT_EQ(WrapStringToSlice(t, width), want) << "\"" << t << "\" at width " << width;
    }
  }
}

}  // namespace
}  // namespace widgets::helpers
