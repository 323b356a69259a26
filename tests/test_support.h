#pragma once

// What the unit tests share: readable values in failure messages, stable
// names for parameterised cases, and a matcher for a region of an in-memory
// screen.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "widgets/coord.h"
#include "widgets/term/cell_style.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/unicode.h"
#include "widgets/testing_gtest.h"  // PrintTo of a MemoryScreen
#include "widgets/widget.h"

namespace widgets {

// Found by argument-dependent lookup: GoogleTest prints these instead of bytes.
inline void PrintTo(const CellStyle& s, std::ostream* os) {
  *os << "{fg " << s.fg << ", bg " << s.bg << ", attrs " << s.attrs << "}";
}
inline void PrintTo(const Coord& c, std::ostream* os) { *os << "(" << c.X << ", " << c.Y << ")"; }

}  // namespace widgets

namespace widgets::testing {

// A test name from any text: GoogleTest takes only letters, digits and '_',
// so each other byte becomes '_' and an empty text "Empty".
inline std::string TestName(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  for (const char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += ok ? c : '_';
  }
  return name;
}

// A number in a test name; a negative one reads "Minus3".
inline std::string TestName(std::int64_t n) {
  return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// Names each case of a parameterised suite after its `name` member, so that
// the test names stay the same from build to build (GoogleTest would number
// them, and CTest would add their bytes):
//   INSTANTIATE_TEST_SUITE_P(Keys, ListMove, testing::Values(...), CaseName());
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return TestName(std::string_view(param.param.name));
  }
};

// Offers `key` straight to `w`, as its container would; whether `w` consumed
// it. Tests of whole applications use widgets::Pilot instead.
inline bool Press(Widget& w, KeyCode key, char32_t ch = 0) {
  KeyEvent ev = NewKeyEvent(key, ch, ModNone);
  return w.HandleKey(ev);
}

// Matches a MemoryScreen whose rows from (x, y) down show `rows`: as Dump
// gives them, or with `styled` as DumpStyled does. The region is as wide as
// the first row's columns (a plain row), or `width` columns when given (a
// styled row's markup takes none).
class RegionMatcher {
 public:
  using is_gtest_matcher = void;

  RegionMatcher(Coord at, std::vector<std::string> rows, bool styled, std::int64_t width)
      : at_(at), rows_(std::move(rows)), styled_(styled), width_(width) {}

  bool MatchAndExplain(const MemoryScreen& screen, std::ostream* os) const {
    const std::vector<std::string> got = Shown(screen);
    if (got == rows_) return true;
    if (os == nullptr) return false;
    *os << "the region shows:";
    for (std::size_t i = 0; i < got.size(); ++i) {
      const bool same = i < rows_.size() && got[i] == rows_[i];
      *os << "\n  " << (same ? "  " : "! ") << '|' << got[i] << '|';
    }
    return false;
  }

  void DescribeTo(std::ostream* os) const {
    *os << "shows from (" << at_.X << ", " << at_.Y << ")" << (styled_ ? " styled" : "") << ":";
    for (const std::string& row : rows_) *os << "\n    |" << row << '|';
  }
  void DescribeNegationTo(std::ostream* os) const {
    *os << "does not show ";
    DescribeTo(os);
  }

 private:
  std::vector<std::string> Shown(const MemoryScreen& screen) const {
    const auto h = static_cast<std::int64_t>(rows_.size());
    std::int64_t w = width_;
    if (w < 0) w = rows_.empty() ? 0 : unicode::TextWidth(rows_.front());
    return styled_ ? screen.DumpStyled(at_.X, at_.Y, w, h) : screen.Dump(at_.X, at_.Y, w, h);
  }

  Coord at_;
  std::vector<std::string> rows_;
  bool styled_;
  std::int64_t width_;
};

// EXPECT_THAT(screen, ShowsRows(1, 2, {"╭──╮", "│Ok│"}));
inline RegionMatcher ShowsRows(std::int64_t x, std::int64_t y, std::vector<std::string> rows) {
  return RegionMatcher({x, y}, std::move(rows), false, -1);
}
// EXPECT_THAT(screen, ShowsStyledRows(0, 1, 8, {" Item 0 ", " {r}Item 1{} "}));
inline RegionMatcher ShowsStyledRows(std::int64_t x, std::int64_t y, std::int64_t width,
                                     std::vector<std::string> rows) {
  return RegionMatcher({x, y}, std::move(rows), true, width);
}

// A surface that counts every cell written to it, also those outside the grid,
// which the grid itself drops: what a frame costs, without timing it.
class CountingScreen : public MemoryScreen {
 public:
  CountingScreen(std::int64_t w, std::int64_t h) : MemoryScreen(w, h) { WatchWrites(); }
  void writeCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) override {
    ++writes;
    MemoryScreen::writeCell(x, y, ch, style);
  }
  std::int64_t writes = 0;
};

}  // namespace widgets::testing
