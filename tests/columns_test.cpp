#include "widgets/detail/columns.h"

#include <gtest/gtest.h>

namespace widgets::detail {
namespace {

TEST(FitColumns, CutsByWholeCharactersAndTheirColumns) {
  EXPECT_EQ(FitColumns("Hello", 3), "Hel");
  EXPECT_EQ(FitColumns("Hello", 9), "Hello");
  EXPECT_EQ(FitColumns("Hello", 0), "");
  EXPECT_EQ(FitColumns("Hello", -4), "");
  EXPECT_EQ(FitColumns("日本語", 5), "日本");  // two columns each: no half of a third
  EXPECT_EQ(FitColumns("日本語", 1), "");
  EXPECT_EQ(FitColumns("e\u0301x", 1), "e\u0301");  // the mark stays with its letter
  EXPECT_EQ(FitColumns("a\xFF"
                       "b",
                       2),
            "a\xFF");  // an invalid byte takes one column
}

}  // namespace
}  // namespace widgets::detail
