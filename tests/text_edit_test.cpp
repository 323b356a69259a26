/*
 * Checks a text buffer that is edited by character but measured in UTF-8 bytes too, and the
 * cleaning of pasted text. The buffer tests change it through Assign, Replace and MoveTo, then
 * read it back whole with Text or character by character, since an edit can make neighbours merge.
 * Cursor positions are checked as a character index and a byte offset. A work counter, not a
 * clock, bounds the cost of long runs of edits.
 */
#include "widgets/detail/text_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace widgets::detail {
namespace {

std::vector<std::string> Characters(const TextBuffer& t) {
  std::vector<std::string> out;
  for (TextPos p; p.index < t.Length(); p = t.Next(p)) out.emplace_back(t.At(p));
  return out;
}

using Chars = std::vector<std::string>;

TEST(TextBuffer, ReplacesAtAnyPlaceAndSegmentsTheNeighbours) {
  TextBuffer t;
  t.Assign("ab日");
  EXPECT_EQ(t.Length(), 3);
  t.Replace(1, 1, "\u0301");  // a mark joins the character before it
  EXPECT_EQ(Characters(t), (Chars{"a\u0301", "b", "日"}));
  EXPECT_EQ(t.Cursor().index, 1);
  // The a takes one byte and the mark two, so index 1 lies at byte 3.
  EXPECT_EQ(t.Cursor().byte, 3u);
  t.Replace(3, 3, "\U0001F1E9");
  t.Replace(4, 4, "\U0001F1EA");  // two regional indicators pair into a flag
  EXPECT_EQ(Characters(t), (Chars{"a\u0301", "b", "日", "\U0001F1E9\U0001F1EA"}));
  t.Replace(0, 2, "xyz");
  EXPECT_EQ(t.Text(), "xyz日\U0001F1E9\U0001F1EA");
  EXPECT_EQ(t.Cursor().index, 3);
  t.Replace(-5, 99, "");  // clamped to the text
  EXPECT_EQ(t.Text(), "");
  EXPECT_EQ(t.Length(), 0);
}

TEST(TextBuffer, RemovingACharacterLetsItsNeighboursJoin) {
  TextBuffer t;
  t.Assign("\U0001F1E9x\U0001F1EA");
  EXPECT_EQ(t.Length(), 3);
  // The range is half-open and counts characters: 1 to 2 takes the x alone, and the two indicators
  // left side by side become one flag.
  t.Replace(1, 2, "");
  EXPECT_EQ(Characters(t), (Chars{"\U0001F1E9\U0001F1EA"}));
}

TEST(TextBuffer, MovesKeepPlacesAndTextReadsWhole) {
  TextBuffer t;
  t.Assign("héllo");
  t.MoveTo(2);
  EXPECT_EQ(t.Cursor().byte, 3u);
  EXPECT_EQ(t.Text(), "héllo");  // the gap is moved away, the cursor stays
  t.Replace(2, 2, "-");
  EXPECT_EQ(t.Text(), "hé-llo");
  t.Replace(0, 0, t.Text());  // a view of its own bytes
  EXPECT_EQ(t.Text(), "hé-llohé-llo");
  t.MoveTo(100);
  EXPECT_EQ(t.Cursor().index, t.Length());
  EXPECT_EQ(t.Prev(t.End()).byte, t.Bytes() - 1);
}

TEST(TextBuffer, APinKeepsTheBytesAViewWasGiven) {
  TextBuffer t;
  t.Assign("short");
  std::string_view seen;
  {
    // The view is read inside this scope, because the pin's protection ends with it.
    const TextBuffer::Pin pin(t);
    seen = t.Text();
    t.Assign(std::string(5000, 'x'));
    t.Replace(0, 0, "y");
    EXPECT_EQ(seen, "short");
    EXPECT_EQ(t.Text().size(), 5001u);
  }
  EXPECT_EQ(t.Text().substr(0, 2), "yx");
}

// The work an edit does (bytes copied and segmented) is what it changes plus
// the distance the cursor moved: four times the text is four times the work.
double WorkGrowth(const std::function<std::uint64_t(std::int64_t)>& work, std::int64_t n) {
  // Linear work gives a ratio near 4 and quadratic work one near 16, so a limit of 5 tells them
  // apart with some slack.
  return static_cast<double>(work(4 * n)) / static_cast<double>(work(n));
}

TEST(TextBuffer, EditsAtTheFrontGrowLinearly) {
  const std::string wide = "日";
  const auto typeAtFront = [](std::int64_t n) {
    TextBuffer t;
    t.Assign(std::string(static_cast<std::size_t>(n), 'a'));
    t.MoveTo(0);
    const std::uint64_t before = t.Work();
    // Each insertion leaves the cursor at i + 1, where the next one starts, so no distance is
    // added.
    for (std::int64_t i = 0; i < n; ++i) t.Replace(i, i, "\u00e9");
    return t.Work() - before;
  };
  EXPECT_LT(WorkGrowth(typeAtFront, 4000), 5.0);
  const auto pasteAtFront = [](std::int64_t n) {
    TextBuffer t;
    t.Assign(std::string(static_cast<std::size_t>(n), 'a'));
    const std::uint64_t before = t.Work();
    t.Replace(0, 0, std::string(static_cast<std::size_t>(n), 'b'));
    return t.Work() - before;
  };
  EXPECT_LT(WorkGrowth(pasteAtFront, 4000), 5.0);
  const auto backspaceThroughWide = [&](std::int64_t n) {
    TextBuffer t;
    std::string text;
    for (std::int64_t i = 0; i < n; ++i) text += wide;
    t.Assign(text);
    const std::uint64_t before = t.Work();
    while (t.Length() > 0) t.Replace(t.Length() - 1, t.Length(), "");
    return t.Work() - before;
  };
  EXPECT_LT(WorkGrowth(backspaceThroughWide, 4000), 5.0);
}

TEST(CleanPaste, LineBreaksAndControls) {
  // The pair \r\n gives one space, not two; a lone \r, a lone \n and the tab give one each, and
  // the last three bytes vanish.
  EXPECT_EQ(CleanPaste("a\r\nb\rc\nd\te\x03\x1b\xff", " ", false), "a b c d e");
  EXPECT_EQ(CleanPaste("a\r\nb", "\n", false), "a\nb");
  EXPECT_EQ(CleanPaste("é日x\n", " ", true), "x ");
  EXPECT_EQ(CleanPaste("", " ", false), "");
}

}  // namespace
}  // namespace widgets::detail
