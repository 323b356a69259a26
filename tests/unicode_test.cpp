/*
 * Checks the UTF-8 decoder and encoder, the splitting of text into clusters, and the columns that
 * clusters and characters take. Most tests walk a table of inputs, and the cluster table is run
 * through several routes that must agree: stepping forward, the reader, stepping back and the
 * width of the whole text. One test scans the code points for the characters that the reader
 * measures by a shortcut and compares its answers with utf8proc's own rules.
 */
#include "widgets/term/unicode.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/term/detail/plain_wide.h"

namespace widgets::unicode {
namespace {

struct DecodeCase {
  const char* name;
  // A std::string rather than a C string, so that the case holding a single NUL byte keeps its
  // length of 1.
  std::string bytes;
  Decoded want;
};

TEST(DecodeUtf8Test, WellFormedSequencesAndBadBytes) {
  // A bad sequence has length 1 however many bytes it seems to span, so a caller steps over one
  // byte and tries again. C0 AF and E0 80 AF would both give U+002F in too many bytes, ED A0 80
  // would give U+D800, and F4 90 80 80 would give U+110000. The literal of the last case is split
  // because a hex escape takes in as many hex digits as follow, and A is one.
  const DecodeCase cases[] = {
      {"Ascii", "A", {U'A', 1, true}},
      {"Nul", std::string(1, '\0'), {0, 1, true}},
      {"TwoBytes", "\xC3\xA9", {U'é', 2, true}},
      {"ThreeBytes", "\xE6\x97\xA5", {U'日', 3, true}},
      {"FourBytes", "\xF0\x9F\x98\x80", {U'\U0001F600', 4, true}},
      {"Max", "\xF4\x8F\xBF\xBF", {U'\U0010FFFF', 4, true}},
      {"StrayContinuation", "\x80", {kReplacementChar, 1, false}},
      {"OverlongTwo", "\xC0\xAF", {kReplacementChar, 1, false}},
      {"OverlongThree", "\xE0\x80\xAF", {kReplacementChar, 1, false}},
      {"Surrogate", "\xED\xA0\x80", {kReplacementChar, 1, false}},
      {"PastMax", "\xF4\x90\x80\x80", {kReplacementChar, 1, false}},
      {"BadLead", "\xFF", {kReplacementChar, 1, false}},
      {"CutByEnd", "\xE6\x97", {kReplacementChar, 1, false}},
      {"BrokenByAscii",
       "\xE6\x97"
       "A",
       {kReplacementChar, 1, false}},
  };
  for (const DecodeCase& c : cases) {
    const Decoded d = DecodeUtf8(c.bytes, 0);
    EXPECT_EQ(d.cp, c.want.cp) << c.name;
    EXPECT_EQ(d.length, c.want.length) << c.name;
    EXPECT_EQ(d.valid, c.want.valid) << c.name;
  }
}

TEST(DecodeUtf8Test, DecodesAtAPositionWithoutReadingPastTheEnd) {
  // Only the view is readable: the bytes behind it would complete the sequence.
  const std::string backing = "x\xE6\x97\xA5";
  const std::string_view cut(backing.data(), 3);
  const Decoded d = DecodeUtf8(cut, 1);
  EXPECT_FALSE(d.valid);
  EXPECT_EQ(d.length, 1u);
  EXPECT_EQ(DecodeUtf8(backing, 1).cp, U'日');
}

TEST(IsUtf8PrefixTest, OnlyCutWellFormedStarts) {
  EXPECT_TRUE(IsUtf8Prefix("\xE6", 0));
  EXPECT_TRUE(IsUtf8Prefix("\xE6\x97", 0));
  // Position 1 skips the letter; F0 announces four bytes and only three are there, so more input
  // could still complete it.
  EXPECT_TRUE(IsUtf8Prefix("a\xF0\x9F\x98", 1));
  EXPECT_FALSE(IsUtf8Prefix("\xE6\x97\xA5", 0));  // complete
  EXPECT_FALSE(IsUtf8Prefix("\xE0\x80", 0));      // overlong from its second byte on
  EXPECT_FALSE(IsUtf8Prefix("\xED\xA0", 0));      // a surrogate
  EXPECT_FALSE(IsUtf8Prefix("\x80", 0));
  EXPECT_FALSE(IsUtf8Prefix("a", 0));
  // With no byte at the position there is no sequence to complete.
  EXPECT_FALSE(IsUtf8Prefix("", 0));
}

TEST(IsValidScalarTest, Bounds) {
  EXPECT_TRUE(IsValidScalar(0));
  EXPECT_TRUE(IsValidScalar(0xD7FF));
  EXPECT_FALSE(IsValidScalar(0xD800));
  EXPECT_FALSE(IsValidScalar(0xDFFF));
  EXPECT_TRUE(IsValidScalar(0xE000));
  EXPECT_TRUE(IsValidScalar(0x10FFFF));
  EXPECT_FALSE(IsValidScalar(0x110000));
}

TEST(AppendUtf8Test, RoundTripsAndReplacesNonScalars) {
  // The characters take 1, 2, 3, 4 and 4 bytes, so each encoded length is covered.
  for (char32_t c : {U'A', U'é', U'日', U'\U0001F600', U'\U0010FFFF'}) {
    std::string out;
    AppendUtf8(out, c);
    const Decoded d = DecodeUtf8(out, 0);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.cp, c);
    // Equal lengths show that the encoder wrote one sequence and nothing after it.
    EXPECT_EQ(d.length, out.size());
  }
  std::string out;
  // Both calls append to the same string, so the result also shows that earlier text is kept.
  AppendUtf8(out, 0xD800);
  AppendUtf8(out, 0x110000);
  EXPECT_EQ(out, "\uFFFD\uFFFD");
}

// Text split into its clusters, with each one's width.
struct Split {
  // Both lists have one entry per cluster, in text order.
  std::vector<std::string> clusters;
  std::vector<int> widths;
};

Split SplitClusters(std::string_view s) {
  Split out;
  for (std::size_t pos = 0; pos < s.size();) {
    // The loop ends only because the end found here lies past pos; a cluster must take at least
    // one byte, even when that byte is invalid.
    const std::size_t end = NextClusterEnd(s, pos);
    out.clusters.emplace_back(s.substr(pos, end - pos));
    out.widths.push_back(ClusterWidth(out.clusters.back()));
    pos = end;
  }
  return out;
}

struct ClusterCase {
  const char* name;
  std::string text;
  std::vector<std::string> clusters;
  std::vector<int> widths;
};

TEST(ClusterTest, BreaksAndWidths) {
  // Some rows differ from plain grapheme rules: CR and LF stay apart, and a skin-tone modifier
  // starts a cluster. Control characters and invalid bytes count one column each. Regional
  // indicators join in pairs, so four of them make two flags of width 2, while a lone one has
  // width 1.
  const ClusterCase cases[] = {
      {"Ascii", "ab", {"a", "b"}, {1, 1}},
      {"CrLfStaysTwo", "\r\n", {"\r", "\n"}, {1, 1}},
      {"Cjk", "日本", {"日", "本"}, {2, 2}},
      {"Precomposed", "café", {"c", "a", "f", "é"}, {1, 1, 1, 1}},
      {"Combining", "e\u0301x", {"e\u0301", "x"}, {1, 1}},
      {"CombiningOnWide", "日\u0301", {"日\u0301"}, {2}},
      {"LoneCombining", "\u0301", {"\u0301"}, {1}},
      {"Emoji", "\U0001F600", {"\U0001F600"}, {2}},
      {"ZwjSequence", "\U0001F469\u200D\U0001F4BB", {"\U0001F469\u200D\U0001F4BB"}, {2}},
      // As tmux and xterm count them: a skin-tone modifier takes columns of
      // its own, and U+FE0F does not widen a narrow character.
      {"SkinTone", "\U0001F44D\U0001F3FD", {"\U0001F44D", "\U0001F3FD"}, {2, 2}},
      {"EmojiPresentation", "\u2764\uFE0F", {"\u2764\uFE0F"}, {1}},
      {"Keycap", "#\uFE0F\u20E3", {"#\uFE0F\u20E3"}, {1}},
      {"LoneRegionalIndicator", "\U0001F1EF", {"\U0001F1EF"}, {1}},
      {"TextPresentation", "\u2764", {"\u2764"}, {1}},
      {"Flags",
       "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7",
       {"\U0001F1EF\U0001F1F5", "\U0001F1EB\U0001F1F7"},
       {2, 2}},
      {"Hangul", "\u1100\u1161\u11A8", {"\u1100\u1161\u11A8"}, {2}},
      {"InvalidBytesAlone",
       "a\xFF\x80"
       "b",
       {"a", "\xFF", "\x80", "b"},
       {1, 1, 1, 1}},
      {"MarkAfterInvalid", "\xFF\u0301", {"\xFF", "\u0301"}, {1, 1}},
      {"Control", "\x01\x7F", {"\x01", "\x7F"}, {1, 1}},
      // A prepended mark joins the letter after it, even an ASCII one.
      {"Prepend", "x\u0600ab", {"x", "\u0600a", "b"}, {1, 1, 1}},
  };
  for (const ClusterCase& c : cases) {
    const Split s = SplitClusters(c.text);
    EXPECT_EQ(s.clusters, c.clusters) << c.name;
    EXPECT_EQ(s.widths, c.widths) << c.name;
    // The width of the whole text must be the sum of its clusters' widths, for instance 2 + 2 = 4
    // for the two flags.
    int sum = 0;
    for (int w : c.widths) sum += w;
    EXPECT_EQ(TextWidth(c.text), sum) << c.name;
    // The reader gives the same clusters, with their first characters.
    std::vector<std::string> read;
    std::vector<int> readWidths;
    for (ClusterReader reader(c.text); !reader.AtEnd();) {
      const std::size_t start = reader.Position();
      const Cluster got = reader.Next();
      read.push_back(c.text.substr(start, got.end - start));
      readWidths.push_back(got.width);
      // For an invalid byte the first character is the replacement character, as DecodeUtf8
      // reports it.
      EXPECT_EQ(got.first, DecodeUtf8(c.text, start).cp) << c.name;
      EXPECT_EQ(got.end, NextCluster(c.text, start).end) << c.name;
    }
    EXPECT_EQ(read, c.clusters) << c.name;
    EXPECT_EQ(readWidths, c.widths) << c.name;
    // Stepping back finds the same boundaries.
    std::vector<std::string> back;
    // Clusters are found last to first, so each goes in at the front. The flags are the hard case:
    // 16 bytes must split at 8, though which indicators pair up depends on where their run begins.
    for (std::size_t pos = c.text.size(); pos > 0;) {
      const std::size_t start = PrevClusterStart(c.text, pos);
      back.insert(back.begin(), c.text.substr(start, pos - start));
      pos = start;
    }
    EXPECT_EQ(back, c.clusters) << c.name;
  }
}

TEST(IsPrintableTest, TypeableCharacters) {
  // Marks, joiners and variation selectors count as printable although they add no column of their
  // own, and so does a private-use character.
  for (char32_t c :
       {U'a', U' ', U'é', U'日', U'\u0301', U'\u200D', U'\uFE0F', U'\U0001F600', U'\uE000'}) {
    EXPECT_TRUE(IsPrintable(c)) << static_cast<std::uint32_t>(c);
  }
  // Besides controls, the line and paragraph separators and an unassigned code point are refused.
  for (char32_t c : {U'\0', U'\n', U'\x7F', U'\u0085', U'\u2028', U'\u2029', U'\U000E0000'}) {
    EXPECT_FALSE(IsPrintable(c)) << static_cast<std::uint32_t>(c);
  }
  EXPECT_FALSE(IsPrintable(0xD800));
  EXPECT_FALSE(IsPrintable(0x110000));
}

TEST(CharWidthTest, SameAsTheClusterOfTheCharacterAlone) {
  for (char32_t c : {U'a', U'\x01', U'é', U'日', U'\u0301', U'\U0001F600', U'\U0001F3FD', U'\u2764',
                     U'\U0001F1EF', U'\uFF21', U'\u2500', U'\uFFFD'}) {
    std::string s;
    AppendUtf8(s, c);
    EXPECT_EQ(CharWidth(c), ClusterWidth(s)) << static_cast<std::uint32_t>(c);
  }
  // These stand outside the loop because AppendUtf8 would turn them into U+FFFD, and the
  // comparison would then measure another character.
  EXPECT_EQ(CharWidth(0xD800), 1);
  EXPECT_EQ(CharWidth(0x110000), 1);
}

// The reader measures the characters of IsPlainWide without utf8proc; it must
// give what utf8proc's rules give, for each of them and whatever follows.
TEST(ClusterTest, PlainWideCharactersAreWhatUtf8procSays) {
  const auto props = [](char32_t c) {
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
  };
  std::vector<char32_t> plain;
  // The whole code space is scanned, so a range added to IsPlainWide is tested without a change
  // here.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (!detail::IsPlainWide(c)) continue;
    // A character of this class joins what follows only when the follower itself extends it, which
    // is what lets a shortcut look at the next character alone.
    ASSERT_EQ(props(c)->boundclass, UTF8PROC_BOUNDCLASS_OTHER)
        << std::hex << static_cast<std::uint32_t>(c);
    ASSERT_GE(props(c)->charwidth, 2) << std::hex << static_cast<std::uint32_t>(c);
    plain.push_back(c);
  }
  // What may follow: text, marks and joiners that join, and wide characters
  // that do not (a bad byte too).
  const std::vector<std::string> followers = {
      "",       "a",      "\r",           "\u0301",       "\u200D",      "\uFE0F",
      "\u3099", "\u309A", "\u0903",       "\u0600",       "\u4E00",      "\u3042",
      "\uFF21", "\uAC00", "\u1100",       "\U0001F44D",   "\U0001F3FD",  "\U0001F1E6",
      "\uFFFD", "\x80",   "\u200D\u4E00", "\u0301\u0301", "\u3099\u4E00"};
  for (const char32_t c : plain) {
    std::string base;
    AppendUtf8(base, c);
    for (const std::string& follower : followers) {
      const std::string s = base + follower;
      // utf8proc's rules as the general path applies them: a wide character
      // after anything but a joiner starts a cluster.
      std::size_t want = base.size();
      // utf8proc carries its state from one pair to the next, so it starts at 0 for each string.
      utf8proc_int32_t state = 0;
      char32_t prev = c;
      // For a three-byte character followed by two U+0301, want goes from 3 to 5 to 7. Followed by
      // U+200D and U+4E00 it stops at 6: the joiner lifts the wide-character rule, but utf8proc
      // still breaks there.
      while (want < s.size()) {
        const Decoded next = DecodeUtf8(s, want);
        if (!next.valid || (props(next.cp)->charwidth >= 2 && prev != U'\u200D') ||
            utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                             static_cast<utf8proc_int32_t>(next.cp), &state)) {
          break;
        }
        prev = next.cp;
        want += next.length;
      }
      const Cluster got = NextCluster(s, 0);
      ASSERT_EQ(got.end, want) << std::hex << static_cast<std::uint32_t>(c) << " + " << follower;
      ASSERT_EQ(static_cast<std::uint32_t>(got.first), static_cast<std::uint32_t>(c));
      ASSERT_EQ(got.width, 2) << std::hex << static_cast<std::uint32_t>(c);
      // The reader gives the same clusters one after another.
      ClusterReader reader(s);
      // Tracks where the reader should be, so that clusters after the first are checked too, where
      // a follower begins one of its own.
      std::size_t at = 0;
      while (!reader.AtEnd()) {
        const Cluster next = reader.Next();
        ASSERT_EQ(next.end, NextClusterEnd(s, at))
            << std::hex << static_cast<std::uint32_t>(c) << " + " << follower;
        at = next.end;
      }
    }
  }
}

// Positions past the end act as the end: stepping back from 9 in a two-byte text gives 1, and
// stepping forward from 7 gives 2. At either end a step stays where it is.
TEST(ClusterTest, EdgesOfTheText) {
  EXPECT_EQ(PrevClusterStart("ab", 0), 0u);
  EXPECT_EQ(PrevClusterStart("ab", 9), 1u);
  EXPECT_EQ(PrevClusterStart("日本", 6), 3u);
  EXPECT_EQ(NextClusterEnd("ab", 2), 2u);
  EXPECT_EQ(NextClusterEnd("ab", 7), 2u);
  EXPECT_EQ(ClusterWidth(""), 0);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_TRUE(IsAscii("plain text\n"));
  EXPECT_FALSE(IsAscii("café"));
}

}  // namespace
}  // namespace widgets::unicode
