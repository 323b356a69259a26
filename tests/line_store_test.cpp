// LineStore: the console's packed list of lines, across its block boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/line_store.h"

namespace {

using widgets::LinePieces;
using widgets::LineStore;

// Lines of 0 to 40 characters, each telling its own index.
std::string LineAt(std::size_t i) {
  std::string s = "line " + std::to_string(i);
  s.resize(i % 41, '.');
  return s;
}

TEST(LineStoreTest, StartsEmpty) {
  LineStore s;
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_TRUE(s.ToVector().empty());
  // Reading past the end gives an empty line instead of failing.
  EXPECT_EQ(s[0], "");
}

TEST(LineStoreTest, KeepsEveryLineAcrossManyBlocks) {
  LineStore s;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 5000; ++i) {
    expected.push_back(LineAt(i));
    s.Append(expected.back());
  }
  ASSERT_EQ(s.Size(), expected.size());
  EXPECT_FALSE(s.Empty());
  // Going line by line first makes a failure name the index that differs.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s[i], expected[i]) << "line " << i;
  EXPECT_EQ(s.ToVector(), expected);
  EXPECT_EQ(s[expected.size()], "");
}

TEST(LineStoreTest, EmptyLinesAtBlockEdgesKeepTheirPlace) {
  LineStore s;
  // Indices 0, 1023, 1024, 2047 and 2048 are empty, so two empty lines meet at 1023/1024 and again
  // at 2047/2048.
  for (int i = 0; i < 3000; ++i) s.Append(i % 1024 == 0 || i % 1024 == 1023 ? "" : "x");
  EXPECT_EQ(s[0], "");
  EXPECT_EQ(s[1], "x");
  EXPECT_EQ(s[1023], "");
  EXPECT_EQ(s[1024], "");
  EXPECT_EQ(s[1025], "x");
  EXPECT_EQ(s[2047], "");
  EXPECT_EQ(s[2999], "x");
}

TEST(LineStoreTest, ClearEmptiesAndTheStoreFillsAgain) {
  LineStore s;
  for (int i = 0; i < 2000; ++i) s.Append("abc");
  s.Clear();
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.Size(), 0u);
  s.Append("after");
  ASSERT_EQ(s.Size(), 1u);
  EXPECT_EQ(s[0], "after");
}

TEST(LineStoreTest, LinesWithAnyBytesComeBackAsGiven) {
  LineStore s;
  // The length is passed because a string built from the literal alone would stop at the zero
  // byte.
  const std::string nul("a\0b", 3);
  s.Append(nul);
  // The byte 0xFF can't occur in valid UTF-8, so the store must hand bytes back without checking
  // or repairing them.
  s.Append("\xE2\x94\x80 \xFF");
  EXPECT_EQ(s[0], nul);
  EXPECT_EQ(s[1], "\xE2\x94\x80 \xFF");
}

TEST(LineStoreTest, DroppedLinesGoAndTheRestKeepTheirPlaces) {
  LineStore s;
  std::vector<std::uint64_t> at;
  // Append returns the line's position, which stays valid after later appends and drops.
  for (std::size_t i = 0; i < 3000; ++i) at.push_back(s.Append(LineAt(i)));
  s.DropFront(1500);
  ASSERT_EQ(s.Size(), 1500u);
  EXPECT_EQ(s[0], LineAt(1500));
  EXPECT_EQ(s[1499], LineAt(2999));
  EXPECT_EQ(s.PositionOf(0), at[1500]);
  // Positions count bytes, so adding 5 skips "line " and the piece is "200".
  EXPECT_EQ(s.Piece(at[2000] + 5, 3), LineAt(2000).substr(5, 3));
  s.Append("next");
  EXPECT_EQ(s[1500], "next");
  s.DropFront(99999);  // more than there are
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s[0], "");
  s.Append("again");
  EXPECT_EQ(s.ToVector(), std::vector<std::string>{"again"});
}

TEST(LinePiecesTest, RowsArePiecesOfTheLinesAndDropFromTheFront) {
  LineStore lines;
  // The rows read their text from lines, so lines must outlive them.
  LinePieces rows(lines);
  for (std::size_t i = 0; i < 2500; ++i) {
    const std::uint64_t at = lines.Append("abc " + std::to_string(i));
    rows.Append(at, 3);
    // Adding 4 skips "abc ", so line i yields row 2i, "abc", and row 2i + 1, its number.
    rows.Append(at + 4, static_cast<std::uint32_t>(std::to_string(i).size()));
  }
  ASSERT_EQ(rows.Size(), 5000u);
  EXPECT_EQ(rows[0], "abc");
  EXPECT_EQ(rows[4999], "2499");
  rows.DropFront(2049);
  lines.DropFront(1024);
  ASSERT_EQ(rows.Size(), 2951u);
  EXPECT_EQ(rows[0], "1024");
  EXPECT_EQ(rows.PositionOf(0), lines.PositionOf(0) + 4);
  EXPECT_EQ(rows.ToVector().back(), "2499");
  EXPECT_EQ(rows[2951], "");
  rows.Clear();
  EXPECT_TRUE(rows.Empty());
}

}  // namespace
