/*
 * Checks the row a progress bar draws for a given fraction and width, and that the bar stays out
 * of keyboard focus. Each drawing test renders a bar into an in-memory screen and compares the
 * whole grid, so columns outside the bar's area must be blank too. The parameterised suite varies
 * the fraction at one width; the plain tests vary width, text and rounding.
 */
#include "widgets/wdgt_progress_bar.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "drawn_widget.h"
#include "test_support.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::Draw;
using testing::Rune;
using Rows = std::vector<std::string>;

struct BarCase {
  std::string name;
  double fraction;
  std::string unicode;  // 12 columns: a 7-column bar, a blank, the percentage
  std::string ascii;
};

class ProgressBarFill : public ::testing::TestWithParam<BarCase> {};

TEST_P(ProgressBarFill, InEighthsOrWholeCells) {
  const BarCase& c = GetParam();
  MemoryScreen screen(12, 1);
  auto bar = NewProgressBar("p", StyleDefault);
  bar->SetFraction(c.fraction);
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {12, 1}), Rows{c.unicode});
  // The same bar is drawn again, so its glyphs must follow the screen at draw time. Without
  // Unicode only whole cells count: half of 7 columns is 3.5, which gives three '#'.
  screen.SetShowsUnicode(false);
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {12, 1}), Rows{c.ascii});
}

// 7 cells are 56 eighths: 0.5 is 28 (three cells and a half), 0.02 one.
INSTANTIATE_TEST_SUITE_P(
    Fractions, ProgressBarFill,
    ::testing::Values(BarCase{"Zero", 0.0, "          0%", "          0%"},
                      BarCase{"OneEighth", 0.02, "▏         2%", "          2%"},
                      BarCase{"Half", 0.5, "███▌     50%", "###      50%"},
                      BarCase{"SevenEighthsOfACell", 7.0 / 56, "▉        12%", "         12%"},
                      BarCase{"NotQuiteAll", 0.999, "██████▉  99%", "######   99%"},
                      BarCase{"All", 1.0, "███████ 100%", "####### 100%"},
                      BarCase{"AboveOneIsAll", 1.7, "███████ 100%", "####### 100%"},
                      BarCase{"BelowZeroIsNone", -0.3, "          0%", "          0%"},
                      BarCase{"NaNIsNone", std::numeric_limits<double>::quiet_NaN(), "          0%",
                              "          0%"}),
    testing::CaseName());

// At 20 columns the text and the percentage take 5 each with their blanks, leaving 10 for the bar:
// a quarter of 80 eighths is 20, two cells and a half. At 10 the text goes, at 5 the percentage
// too.
TEST(ProgressBar, TheTextGoesInFrontAndShortWidthsDropItThenThePercentage) {
  MemoryScreen screen(20, 1);
  auto bar = NewProgressBar("p", StyleDefault);
  bar->SetFraction(0.25);
  bar->SetText("Copy");
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {20, 1}), Rows{"Copy ██▌         25%"});
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {10, 1}), Rows{"█▎     25%          "});
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {9, 1}), Rows{"█     25%           "});
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {5, 1}), Rows{"█▎                  "});
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {1, 1}), Rows{"▎                   "});
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {0, 1}), Rows{"                    "});
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {20, 0}), Rows{"                    "});
}

// In binary 0.29 * 100 falls just below 29, so plain truncation would show 28%. 0.999 must still
// not round up to 100%.
TEST(ProgressBar, PercentagesAreTruncatedWithoutBinaryNoise) {
  auto bar = NewProgressBar("p", StyleDefault);
  MemoryScreen screen(6, 1);
  bar->SetFraction(0.29);
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {6, 1}), Rows{"▎  29%"});
  bar->SetFraction(0.999);
  EXPECT_EQ(Draw(*bar, screen, {0, 0}, {6, 1}), Rows{"▉  99%"});
}

TEST(ProgressBar, NeverFocusedAndTakesNoKey) {
  auto bar = NewProgressBar("p", StyleDefault);
  EXPECT_FALSE(bar->Focusable());
  EXPECT_FALSE(bar->Tabbable());
  bar->SetActive(true);
  KeyEvent key = Rune(U'x');
  EXPECT_FALSE(bar->HandleKey(key));
}

}  // namespace
}  // namespace widgets
