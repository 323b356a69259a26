/*
 * Checks how a linear layout divides its length when some children have a fixed number of cells:
 * those are served first, in order, and the weights share what is left. A table of cases builds a
 * layout over fake children that record the size they were given, resizes it once and compares
 * lengths and starts. Further tests follow the fixed-size entries as children are moved, cleared,
 * deleted and added again. A fixed size that is set or cleared shows in the children at the next
 * HandleResize.
 */
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tests/fake_widget.h"
#include "widgets/wdgt_linear_layout.h"

namespace widgets {
namespace {

using testing::FakeWidget;

// Children "A", "B", ... with the given weights and fixed sizes (-1 for none).
struct Case {
  const char* name;
  LinearLayoutOrient orient;
  Coord size;
  // One entry per child. The test takes the number of children from this list, so the three lists
  // below must be as long.
  std::vector<std::int64_t> weights;
  std::vector<std::int64_t> fixed;
  std::vector<std::int64_t> lengths;  // along the axis
  // Each start is the sum of the lengths before it: {9, 3, 9} gives {0, 9, 12}.
  std::vector<std::int64_t> starts;
};

TEST(LinearLayoutFixedSize, FixedChildrenGetTheirCellsAndTheOthersShareTheRest) {
  // In "weights share the rest", 20 cells less the fixed 4 leave 16, which weights 3 and 1 split
  // into 12 and 4; the fixed child's own weight isn't in the divisor. In the case that is cut, A
  // takes 4 of 10, C gets 6 of its 8, and nothing is left for D or for the weighted B.
  const std::vector<Case> cases = {
      {"one fixed row", LinLayV, {10, 24}, {1, 1}, {-1, 1}, {23, 1}, {0, 23}},
      {"fixed between two", LinLayV, {10, 21}, {1, 1, 1}, {-1, 3, -1}, {9, 3, 9}, {0, 9, 12}},
      {"weights share the rest", LinLayH, {20, 2}, {3, 1, 1}, {-1, -1, 4}, {12, 4, 4}, {0, 12, 16}},
      {"a fixed child's weight counts for nothing",
       LinLayV,
       {10, 12},
       {1, 100},
       {-1, 2},
       {10, 2},
       {0, 10}},
      {"all fixed, room left over", LinLayH, {20, 1}, {1, 1}, {5, 9}, {5, 9}, {0, 5}},
      {"exactly full", LinLayV, {4, 6}, {1, 1, 1}, {2, -1, 4}, {2, 0, 4}, {0, 2, 2}},
      {"zero cells", LinLayV, {4, 6}, {1, 1}, {0, -1}, {0, 6}, {0, 0}},
      // More than the layout: the fixed children in order while it lasts.
      {"too much: the crossing one is cut",
       LinLayV,
       {4, 10},
       {1, 1, 1, 1},
       {4, -1, 8, 3},
       {4, 0, 6, 0},
       {0, 4, 4, 10}},
      {"too much for the first", LinLayH, {5, 1}, {1, 1}, {9, -1}, {5, 0}, {0, 5}},
      {"a layout of no length", LinLayV, {4, 0}, {1, 1}, {2, -1}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    // The layout keeps pointers to the children, and a deque doesn't move its elements when it
    // grows at the end.
    std::deque<FakeWidget> kids;
    auto layout = NewLinearLayout("lay", StyleDefault);
    layout->SetOrientation(c.orient);
    for (std::size_t i = 0; i < c.weights.size(); ++i) {
      kids.emplace_back(std::string(1, static_cast<char>('A' + i)));
      layout->Add(&kids.back());
      // With top left alignment a child sits at the start of its share, so its position reads as
      // that start.
      layout->AddFlag(&kids.back(), LFAlignHLeft | LFAlignVTop);
      layout->SetWeight(&kids.back(), c.weights[i]);
      // 0 is a real fixed size, unlike -1, which leaves the child to its weight.
      if (c.fixed[i] >= 0) layout->SetFixedSize(&kids.back(), c.fixed[i]);
    }
    layout->HandleResize(c.size.ResizeEvent());
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const bool column = c.orient == LinLayV;
      const Coord expected = column ? Coord{c.size.X, c.lengths[i]} : Coord{c.lengths[i], c.size.Y};
      EXPECT_EQ(kids[i].resizedTo, expected) << c.name << ", child " << i;
      EXPECT_EQ(column ? kids[i].GetY() : kids[i].GetX(), c.starts[i]) << c.name << ", child " << i;
    }
  }
}

TEST(LinearLayoutFixedSize, EntriesFollowTheChildren) {
  FakeWidget a("A"), b("B"), stranger("S");
  auto layout = NewLinearLayout("lay", StyleDefault);
  layout->Add(&a);
  layout->Add(&b);
  layout->SetFixedSize(&a, 3);
  layout->SetFixedSize(&b, -1);        // ignored
  layout->SetFixedSize(&stranger, 2);  // not a child: ignored
  EXPECT_EQ(layout->FixedSize(&a), 3);
  EXPECT_EQ(layout->FixedSize(&b), std::nullopt);
  EXPECT_EQ(layout->FixedSize(&stranger), std::nullopt);
  layout->Add(&a);  // moved to the end, keeping its size
  EXPECT_EQ(layout->FixedSize(&a), 3);
  layout->HandleResize(Coord{5, 10}.ResizeEvent());
  EXPECT_EQ(a.resizedTo, (Coord{5, 3}));
  // The order is now B, A, but A's 3 cells are still set aside before B gets the other 7.
  EXPECT_EQ(b.resizedTo, (Coord{5, 7}));
  layout->ClearFixedSize(&a);
  layout->HandleResize(Coord{5, 10}.ResizeEvent());
  // Without the fixed size both weigh 1 again and split the 10 rows evenly.
  EXPECT_EQ(a.resizedTo, (Coord{5, 5}));
  layout->SetFixedSize(&a, 1);
  // Delete drops the entry, whereas adding a child that is still in the layout keeps it.
  layout->Delete(&a);
  layout->Add(&a);  // a new child: no size kept from before
  EXPECT_EQ(layout->FixedSize(&a), std::nullopt);
}

// Without fixed sizes the shares are what they always were; the same layout
// with a fixed size cleared again gives them back.
TEST(LinearLayoutFixedSize, WithoutFixedSizesNothingChanges) {
  std::deque<FakeWidget> kids;
  auto layout = NewLinearLayout("lay", StyleDefault);
  for (int i = 0; i < 3; ++i) {
    kids.emplace_back(std::string(1, static_cast<char>('A' + i)));
    layout->Add(&kids.back());
  }
  layout->SetWeight(&kids[0], 7);
  // The weights 7, 0 and 1 add up to 8, the divisor in the last check.
  layout->SetWeight(&kids[1], 0);
  layout->HandleResize(Coord{30, 90}.ResizeEvent());
  std::vector<std::optional<Coord>> before;
  for (const FakeWidget& k : kids) before.push_back(k.resizedTo);
  layout->SetFixedSize(&kids[2], 4);
  // This resize makes the fixed size take effect, so the next one has something to undo.
  layout->HandleResize(Coord{30, 90}.ResizeEvent());
  layout->ClearFixedSize(&kids[2]);
  layout->HandleResize(Coord{30, 90}.ResizeEvent());
  for (std::size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i].resizedTo, before[i]) << i;
  EXPECT_EQ(before[0], (Coord{30, 78}));  // 90 x 7/8, truncated
}

}  // namespace
}  // namespace widgets
