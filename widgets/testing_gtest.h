#pragma once

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <utility>

#include "widgets/term/memory_screen.h"
#include "widgets/testing.h"

/// @file
/// GoogleTest support for widgets/testing.h, header-only (the library itself
/// does not link GoogleTest): a matcher for golden screens, and readable
/// values of a Pilot and a MemoryScreen in failure messages.
///
/// @code
/// EXPECT_THAT(pilot, widgets::MatchesGolden("tests/golden/start.txt"));
/// @endcode

namespace widgets {

/// Matches a Pilot or a MemoryScreen whose screen is the golden file's (see
/// ExpectScreen, whose diff it explains with).
class GoldenScreenMatcher {
 public:
  /// Tells GoogleTest that this is a matcher.
  using is_gtest_matcher = void;

  /// A matcher of the golden file at `path`.
  explicit GoldenScreenMatcher(std::string path) : path_(std::move(path)) {}

  /// Whether `screen` shows the file; the diff goes to `os` when not.
  bool MatchAndExplain(const MemoryScreen& screen, std::ostream* os) const {
    return explain(ExpectScreen(screen, path_), os);
  }
  /// Whether the pilot's screen shows the file; the diff goes to `os` when not.
  bool MatchAndExplain(const Pilot& pilot, std::ostream* os) const {
    return explain(ExpectScreen(pilot, path_), os);
  }
  /// Says what it matches.
  void DescribeTo(std::ostream* os) const { *os << "shows the golden screen " << path_; }
  /// Says what it does not match.
  void DescribeNegationTo(std::ostream* os) const {
    *os << "does not show the golden screen " << path_;
  }

 private:
  static bool explain(const GoldenResult& result, std::ostream* os) {
    if (!result.matched && os != nullptr) *os << result.message;
    return result.matched;
  }

  std::string path_;
};

/// EXPECT_THAT(pilot, MatchesGolden("tests/golden/name.txt")).
inline GoldenScreenMatcher MatchesGolden(std::string path) {
  return GoldenScreenMatcher(std::move(path));
}

/// A screen by its size in failure messages: the matchers show its rows.
inline void PrintTo(const MemoryScreen& screen, std::ostream* os) {
  const auto [w, h] = screen.Dimensions();
  *os << "a " << w << "x" << h << " MemoryScreen";
}

/// A pilot by its screen's size in failure messages.
inline void PrintTo(const Pilot& pilot, std::ostream* os) {
  *os << "a pilot on ";
  PrintTo(pilot.Surface(), os);
}

}  // namespace widgets
