// LineStore: the console's packed list of lines, across its block boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/line_store.h"

namespace {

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
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(s[i], expected[i]) << "line " << i;
  EXPECT_EQ(s.ToVector(), expected);
  EXPECT_EQ(s[expected.size()], "");
}

TEST(LineStoreTest, EmptyLinesAtBlockEdgesKeepTheirPlace) {
  LineStore s;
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
  const std::string nul("a\0b", 3);
  s.Append(nul);
  s.Append("\xE2\x94\x80 \xFF");
  EXPECT_EQ(s[0], nul);
  EXPECT_EQ(s[1], "\xE2\x94\x80 \xFF");
}

}  // namespace
