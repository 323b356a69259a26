/*
 * Checks a linear layout from the outside: the order, weights and alignment flags of its children,
 * the sizes and positions a resize gives them, and the way keys, focus and drawing pass through
 * it. Most tests run a table of cases, with a fresh layout over fake children that it doesn't own.
 * Weights, flags and orientation are stored when set and reach the children at the next
 * HandleResize. A key goes first to the child at the cursor, and a Tab that child leaves unused
 * moves the cursor. The last tests take lengths, weights and positions to the int64 limits.
 */
#include "widgets/wdgt_linear_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fake_widget.h"
#include "tests/growth.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_label.h"

namespace widgets {

// GoogleTest finds PrintTo by argument-dependent lookup, which doesn't see into the unnamed
// namespace below, so it has to stand out here. A failed comparison then shows the bits as a
// number.
void PrintTo(const LayoutFlag& f, std::ostream* os) { *os << "LayoutFlag{" << f.bits << "}"; }

namespace {

using testing::FakeWidget;
using testing::Press;
using testing::TraceLog;
using Lines = std::vector<std::string>;

// A layout over fake children "A", "B", ... that it does not own.
struct Fixture {
  // A deque keeps the addresses of its elements as it grows at the end, and the layout holds those
  // addresses. Declared before the layout, the children are also destroyed after it.
  std::deque<FakeWidget> kids;
  std::unique_ptr<LinearLayout> layout = NewLinearLayout("lay", StyleDefault);

  explicit Fixture(int n, LinearLayoutOrient o = LinLayV) {
    layout->SetOrientation(o);
    for (int i = 0; i < n; ++i) {
      kids.emplace_back(std::string(1, static_cast<char>('A' + i)));
      layout->Add(&kids.back());
    }
  }
  FakeWidget& operator[](std::size_t i) { return kids[i]; }
};

// Copies the children into a vector of const pointers, the type of the expected lists.
std::vector<const Widget*> Order(const LinearLayout& l) {
  return {l.Widgets().begin(), l.Widgets().end()};
}

// ---- children, weights and flags ----

TEST(LinearLayoutChildren, NewChildrenWeighOneEachInTheOrderAdded) {
  Fixture f(3);
  EXPECT_EQ(Order(*f.layout), (std::vector<const Widget*>{&f[0], &f[1], &f[2]}));
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(f.layout->Weight(&f[i]), 1);
    // No entry isn't the same as an entry of 0: a resize centres a child without an entry but puts
    // one with 0 at the top or left.
    EXPECT_EQ(f.layout->Flags(&f[i]), std::nullopt);
  }
  EXPECT_EQ(f.layout->TotalWeight(), 3);
  // A null child is ignored, so the count stays at 3.
  f.layout->Add(nullptr);
  EXPECT_EQ(f.layout->Widgets().size(), 3u);
}

TEST(LinearLayoutChildren, ReAddMovesToTheEndKeepingWeightAndFlags) {
  struct Case {
    const char* name;
    // Empty means that AddFlag isn't called and the child has no entry when it is added again.
    std::optional<LayoutFlag> flagsBefore;
    std::int64_t weight;
    LayoutFlag flagsAfter;
  };
  const std::vector<Case> cases = {
      {"no entry becomes 0", std::nullopt, 1, LayoutFlag{0}},
      {"an entry is kept", LFAlignVBottom | LFAlignHLeft, 1, LFAlignVBottom | LFAlignHLeft},
      {"a weight is kept", std::nullopt, 5, LayoutFlag{0}},
      {"a weight of 0 is kept", LFAlignVTop | LFAlignHLeft, 0, LFAlignVTop | LFAlignHLeft},
  };
  for (const Case& c : cases) {
    Fixture f(3);
    f.layout->SetWeight(&f[1], c.weight);
    if (c.flagsBefore) f.layout->AddFlag(&f[1], *c.flagsBefore);
    // Taken before the second Add, which must not count the child's weight twice: with a weight of
    // 5 the total is 7 before and after.
    const std::int64_t total = f.layout->TotalWeight();
    f.layout->Add(&f[1]);
    EXPECT_EQ(Order(*f.layout), (std::vector<const Widget*>{&f[0], &f[2], &f[1]})) << c.name;
    EXPECT_EQ(f.layout->Weight(&f[1]), c.weight) << c.name;
    // Adding a child again turns a missing entry into 0, so a child that was centred moves to the
    // top or left at the next resize. Insert, tested further down, leaves a missing entry missing.
    EXPECT_EQ(f.layout->Flags(&f[1]), c.flagsAfter) << c.name;
    EXPECT_EQ(f.layout->TotalWeight(), total) << c.name;
    EXPECT_EQ(f.layout->Flags(&f[0]), std::nullopt) << c.name << ": others untouched";
  }
}

TEST(LinearLayoutChildren, DeleteRemovesOnlyWhatIsThere) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> act;
    std::vector<std::size_t> left;
  };
  FakeWidget stranger("X");
  const std::vector<Case> cases = {
      {"a non-child", [&](Fixture& f) { f.layout->Delete(&stranger); }, {0, 1, 2}},
      {"index at the end", [](Fixture& f) { f.layout->DeleteIndex(3); }, {0, 1, 2}},
      {"negative index", [](Fixture& f) { f.layout->DeleteIndex(-1); }, {0, 1, 2}},
      {"by identity", [](Fixture& f) { f.layout->Delete(&f[1]); }, {0, 2}},
      {"by index", [](Fixture& f) { f.layout->DeleteIndex(0); }, {1, 2}},
  };
  for (const Case& c : cases) {
    Fixture f(3);
    // With a weight of 4 on B the total tells which child went: 6 with all three, 2 without B, 5
    // without A.
    f.layout->SetWeight(&f[1], 4);
    f.layout->AddFlag(&f[1], LFAlignVTop);
    c.act(f);
    std::vector<const Widget*> expected;
    std::int64_t total = 0;
    for (std::size_t i : c.left) {
      expected.push_back(&f[i]);
      total += i == 1 ? 4 : 1;
    }
    EXPECT_EQ(Order(*f.layout), expected) << c.name;
    EXPECT_EQ(f.layout->TotalWeight(), total) << c.name;
    // When B goes, its weight and flags must go too, or they would come back if it were added
    // again.
    if (!f.layout->Contains(&f[1])) {
      EXPECT_EQ(f.layout->Weight(&f[1]), std::nullopt) << c.name;
      EXPECT_EQ(f.layout->Flags(&f[1]), std::nullopt) << c.name;
    }
  }
}

TEST(LinearLayoutChildren, DeletingLeavesTheCursorAlone) {
  Fixture f(4);
  f.layout->SetActive(true);
  Press(*f.layout, KeyTab);
  Press(*f.layout, KeyTab);
  // Two Tabs lead from A to C.
  ASSERT_EQ(f.layout->Cursor(), 2);
  f.layout->DeleteIndex(0);
  EXPECT_EQ(f.layout->Cursor(), 2);
  // The cursor is an index and isn't adjusted: with A gone, index 2 names D instead of C. Code
  // that deletes children in front of the cursor has to allow for this.
  EXPECT_EQ(f.layout->Widgets()[2], &f[3]);
}

// AddFlag: each group the new flag sets replaces that group of the entry;
// a child without an entry starts from the default (centred both ways).
TEST(LinearLayoutFlags, AddFlagReplacesTheGroupsItSets) {
  struct Case {
    const char* name;
    // Applied in this order, each on top of what the one before left.
    std::vector<LayoutFlag> added;
    LayoutFlag result;
  };
  // Replacing a group matters because the values share bits: centre holds the left bit, so or-ing
  // right onto left would leave that bit set. A first flag starts from the default, so top alone
  // gives top with horizontal centring, and a flag of 0 leaves the default itself.
  const std::vector<Case> cases = {
      {"vertical only, from no entry", {LFAlignVTop}, LFAlignHCenter | LFAlignVTop},
      {"horizontal only, from no entry", {LFAlignHLeft}, LFAlignHLeft | LFAlignVCenter},
      {"both groups", {LFAlignHRight | LFAlignVBottom}, LFAlignHRight | LFAlignVBottom},
      {"right after left is right, not centre",
       {LFAlignHLeft, LFAlignHRight},
       LFAlignHRight | LFAlignVCenter},
      {"one group kept, the other replaced",
       {LFAlignHRight | LFAlignVBottom, LFAlignVTop},
       LFAlignHRight | LFAlignVTop},
      {"0 adds nothing", {LayoutFlag{0}}, LFDefault},
      {"centre both", {LFAlignHCenter | LFAlignVCenter}, LayoutFlag{15}},
  };
  for (const Case& c : cases) {
    Fixture f(1);
    for (LayoutFlag flag : c.added) f.layout->AddFlag(&f[0], flag);
    EXPECT_EQ(f.layout->Flags(&f[0]), c.result) << c.name;
  }

  Fixture f(1);
  f.layout->Add(&f[0]);  // the entry is now 0
  f.layout->AddFlag(&f[0], LFAlignVBottom);
  // An entry of 0 counts as an entry, so the default isn't brought in: the vertical group becomes
  // bottom and the horizontal one stays 0, not centre.
  EXPECT_EQ(f.layout->Flags(&f[0]), LFAlignVBottom) << "an entry of 0 is kept at 0 horizontally";
  f.layout->RemoveFlag(&f[0]);
  EXPECT_EQ(f.layout->Flags(&f[0]), std::nullopt);

  FakeWidget stranger("X");
  f.layout->AddFlag(&stranger, LFAlignVTop);
  EXPECT_EQ(f.layout->Flags(&stranger), std::nullopt) << "non-children get no entry";
  // The flag given before the child joined wasn't remembered.
  f.layout->Add(&stranger);
  EXPECT_EQ(f.layout->Flags(&stranger), std::nullopt);
}

TEST(LinearLayoutFlags, GroupsAreReadAsWholeValues) {
  const LayoutFlag f = LFAlignHCenter | LFAlignVBottom;
  EXPECT_EQ(f.AlignH(), LFAlignHCenter);
  EXPECT_EQ(f.AlignV(), LFAlignVBottom);
  EXPECT_TRUE(f.IsAlignH(LFAlignHCenter));
  // IsAlignH compares the whole horizontal group. A test for the left bit alone would take centre
  // for left.
  EXPECT_FALSE(f.IsAlignH(LFAlignHLeft)) << "centre holds the left bit but is not left";
  EXPECT_TRUE(f.IsAlignV(LFAlignVBottom));
  // Clearing one group leaves the other as it was.
  EXPECT_EQ(f.ClearAlignH(), LFAlignVBottom);
  EXPECT_EQ(f.ClearAlignV(), LFAlignHCenter);
  EXPECT_EQ(LFDefault, LayoutFlag{15});
}

// Children destroyed while the layout lives leave it one by one; in order or
// in reverse, each leaving costs the same, however many there are.
TEST(LinearLayoutChildren, DestroyingManyChildrenGrowsLinearly) {
  for (const bool reverse : {false, true}) {
    // The best of a few timings of the destruction alone.
    const auto destroy = [reverse](std::int64_t n) {
      // Larger than any run will take, so the first timing replaces it. Taking the smallest of
      // three keeps a run that was held up by other work from deciding the result.
      double best = 1e30;
      for (int run = 0; run < 3; ++run) {
        auto layout = NewLinearLayout("column", StyleDefault);
        std::vector<std::unique_ptr<Label>> kids;
        for (std::int64_t i = 0; i < n; ++i) {
          // Real labels are used here, since it is their destruction that must take them out of
          // the layout.
          kids.push_back(NewLabel("kid", StyleDefault));
          layout->Add(kids.back().get());
        }
        // This reverses the owners, not the layout's children, so the children leave from the back
        // of the layout to the front.
        if (reverse) std::reverse(kids.begin(), kids.end());
        // The clock starts after the layout is filled, so building it isn't timed.
        const auto start = std::chrono::steady_clock::now();
        for (auto& kid : kids) kid.reset();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Each destroyed label has removed itself, so no pointer to it remains in the layout.
        EXPECT_TRUE(layout->Widgets().empty());
      }
      return best;
    };
    // Four times the children should take about four times as long. If each removal searched or
    // shifted the remaining children, the time would grow about sixteenfold.
    EXPECT_LT(destroy(160000) / destroy(40000), testing::kLinearGrowthBound)
        << (reverse ? "in reverse" : "in order");
  }
}

TEST(LinearLayoutChildren, WidgetsFollowsEveryChange) {
  FakeWidget a("A"), b("B"), c("C");
  auto layout = NewLinearLayout("column", StyleDefault);
  layout->Add(&a);
  layout->Add(&b);
  EXPECT_EQ(layout->Widgets(), (std::vector<Widget*>{&a, &b}));
  layout->Insert(&c, 1);
  EXPECT_EQ(layout->Widgets(), (std::vector<Widget*>{&a, &c, &b}));
  layout->Delete(&a);
  // C is still a child after A is deleted, so this moves it behind B and doesn't list it twice.
  layout->Add(&c);
  EXPECT_EQ(layout->Widgets(), (std::vector<Widget*>{&b, &c}));
  // The index has to follow the moves as well: C was inserted at 1, slid to 0 when A left, and is
  // at 1 again.
  EXPECT_EQ(layout->IndexOf(&c), 1);
}

TEST(LinearLayoutChildren, SetWeightAcceptsZeroAndUp) {
  Fixture f(2);
  FakeWidget stranger("X");
  f.layout->SetWeight(&f[0], 7);
  f.layout->SetWeight(&f[1], 0);
  // A negative weight is ignored, so the 0 set just before remains.
  f.layout->SetWeight(&f[1], -3);
  f.layout->SetWeight(&stranger, 2);
  EXPECT_EQ(f.layout->Weight(&f[0]), 7);
  EXPECT_EQ(f.layout->Weight(&f[1]), 0);
  EXPECT_EQ(f.layout->Weight(&stranger), std::nullopt);
  EXPECT_EQ(f.layout->TotalWeight(), 7);
}

TEST(LinearLayoutChildren, InsertPlacesAndMovesKeepingEntries) {
  struct Case {
    const char* name;
    int who;  // -1: a new child
    // The place in the finished order, clamped to its ends: 9 puts a new child last and -4 puts it
    // first. For a child already there it counts without the child's old place, so A moved to 2
    // gives B, C, A.
    std::int64_t idx;
    std::vector<char> order;
  };
  const std::vector<Case> cases = {
      {"new at the front", -1, 0, {'X', 'A', 'B', 'C'}},
      {"new in the middle", -1, 2, {'A', 'B', 'X', 'C'}},
      {"new past the end", -1, 9, {'A', 'B', 'C', 'X'}},
      {"new at a negative index", -1, -4, {'X', 'A', 'B', 'C'}},
      {"moved to the front", 2, 0, {'C', 'A', 'B'}},
      {"moved to the end", 0, 2, {'B', 'C', 'A'}},
  };
  for (const Case& c : cases) {
    Fixture f(3);
    FakeWidget x("X");
    // A's weight of 3 has to survive the moves. The total is then 5 for the three children, or 6
    // with X, which joins with a weight of 1.
    f.layout->SetWeight(&f[0], 3);
    Widget* who = c.who < 0 ? static_cast<Widget*>(&x) : &f[static_cast<std::size_t>(c.who)];
    f.layout->Insert(who, c.idx);
    std::vector<char> order;
    for (const Widget* w : f.layout->Widgets()) order.push_back(w->Id()[0]);
    EXPECT_EQ(order, c.order) << c.name;
    EXPECT_EQ(f.layout->Weight(&f[0]), 3) << c.name;
    EXPECT_EQ(f.layout->Weight(who), c.who == 0 ? 3 : 1) << c.name;
    // Unlike a second Add, moving a child with Insert doesn't create an entry of 0.
    EXPECT_EQ(f.layout->Flags(who), std::nullopt) << c.name << ": no entry stays no entry";
    EXPECT_EQ(f.layout->TotalWeight(), c.who < 0 ? 6 : 5) << c.name;
  }
}

// ---- geometry ----

TEST(LinearLayoutGeometry, SharesAndStartsInDoublePrecision) {
  struct Case {
    const char* name;
    LinearLayoutOrient orient;
    Coord size;
    std::vector<std::int64_t> weights;
    std::vector<Coord> sizes;
    std::vector<Coord> positions;
  };
  // A share is the length times weight over total, in doubles, then truncated: 25 rows in thirds
  // give 8 each, and the last row stays empty. 90 x 0.7 comes out just under 63 in binary and
  // gives 62. A weight of 0 is taken as 1 for its own share but adds nothing to the total, so
  // weights 0 and 1 give both children all 10 rows, the second starting at 10, past the end. If
  // the total is 0, the children split the length evenly.
  const std::vector<Case> cases = {
      {"column of three",
       LinLayV,
       {30, 24},
       {1, 1, 1},
       {{30, 8}, {30, 8}, {30, 8}},
       {{0, 0}, {0, 8}, {0, 16}}},
      {"truncated, last row empty",
       LinLayV,
       {30, 25},
       {1, 1, 1},
       {{30, 8}, {30, 8}, {30, 8}},
       {{0, 0}, {0, 8}, {0, 16}}},
      {"90 x 0.7 is 62", LinLayV, {30, 90}, {7, 3}, {{30, 62}, {30, 27}}, {{0, 0}, {0, 62}}},
      {"row of two", LinLayH, {11, 3}, {1, 1}, {{5, 3}, {5, 3}}, {{0, 0}, {5, 0}}},
      {"a weight of 0 counts as 1 but adds 0",
       LinLayV,
       {4, 10},
       {0, 1},
       {{4, 10}, {4, 10}},
       {{0, 0}, {0, 10}}},
      {"all weights 0 split evenly", LinLayV, {4, 10}, {0, 0}, {{4, 5}, {4, 5}}, {{0, 0}, {0, 5}}},
      {"all weights 0 in a row",
       LinLayH,
       {10, 2},
       {0, 0, 0},
       {{3, 2}, {3, 2}, {3, 2}},
       {{0, 0}, {3, 0}, {6, 0}}},
  };
  for (const Case& c : cases) {
    Fixture f(static_cast<int>(c.weights.size()), c.orient);
    for (std::size_t i = 0; i < c.weights.size(); ++i) f.layout->SetWeight(&f[i], c.weights[i]);
    f.layout->HandleResize(c.size.ResizeEvent());
    EXPECT_EQ(f.layout->GetW(), c.size.X);
    EXPECT_EQ(f.layout->GetH(), c.size.Y);
    for (std::size_t i = 0; i < c.weights.size(); ++i) {
      EXPECT_EQ(f[i].resizedTo, c.sizes[i]) << c.name << ", child " << i;
      EXPECT_EQ(f[i].GetPos(), c.positions[i]) << c.name << ", child " << i;
    }
  }
}

// The middle of three children, whose share is 8 starting at 8, keeps a
// length of its own along the axis.
TEST(LinearLayoutGeometry, AlignmentAlongTheAxisUsesIntegerHalves) {
  struct Case {
    const char* name;
    std::optional<LayoutFlag> flags;
    std::int64_t childLength;
    std::int64_t start;
  };
  // Each half is truncated by itself: a child of 3 in a share of 8 is centred at 8/2 - 3/2 = 4 - 1
  // = 3, where (8 - 3)/2 would give 2. At the far end it starts at 8 - 3 = 5. A child as long as
  // its share or longer starts where the share starts, whatever its flags.
  const std::vector<Case> cases = {
      {"bottom or right", LFAlignVBottom | LFAlignHRight, 3, 8 + 5},
      {"centre: 4 - 1", LFAlignVCenter | LFAlignHCenter, 3, 8 + 3},
      {"no entry is centred", std::nullopt, 3, 8 + 3},
      {"top or left", LFAlignVTop | LFAlignHLeft, 3, 8},
      {"an entry of 0", LayoutFlag{0}, 3, 8},
      {"as long as the share", LFAlignVBottom | LFAlignHRight, 8, 8},
      {"longer than the share", LFAlignVCenter | LFAlignHCenter, 11, 8},
      {"even child: 4 - 2", std::nullopt, 4, 8 + 2},
  };
  for (const LinearLayoutOrient orient : {LinLayV, LinLayH}) {
    for (const Case& c : cases) {
      Fixture f(3, orient);
      const bool column = orient == LinLayV;
      // The fake keeps this size whatever it is offered. Its 24 across match the layout, so the
      // position across is 0.
      f[1].fixedSize = column ? Coord{24, c.childLength} : Coord{c.childLength, 24};
      // AddFlag can't make an entry of 0, because adding 0 gives the default. A second Add does,
      // but it also moves B to the end, so C is added again to put B back in the middle.
      if (c.flags == LayoutFlag{0}) {
        f.layout->Add(&f[1]);  // a re-add gives the entry 0
        f.layout->Add(&f[2]);
      } else if (c.flags) {
        f.layout->AddFlag(&f[1], *c.flags);
      }
      ASSERT_EQ(f.layout->Widgets()[1], &f[1]) << c.name;
      f.layout->HandleResize(Coord{24, 24}.ResizeEvent());
      const Coord pos = f[1].GetPos();
      EXPECT_EQ(column ? pos.Y : pos.X, c.start) << c.name << (column ? " (column)" : " (row)");
      EXPECT_EQ(column ? pos.X : pos.Y, 0) << c.name << ": across, as wide as the layout";
    }
  }
}

TEST(LinearLayoutGeometry, AcrossTheAxisCentredInFloatingPoint) {
  struct Case {
    const char* name;
    LinearLayoutOrient orient;
    Coord layoutSize;
    Coord childSize;
    LayoutFlag flags;
    Coord pos;
  };
  // The flags name a far side across the axis: it is never consulted there.
  const LayoutFlag far = LFAlignHRight | LFAlignVBottom;
  const LayoutFlag near = LFAlignHLeft | LFAlignVTop;
  // Across the axis the halves stay fractional until the end: 3 in 10 gives 5 - 1.5 = 3.5,
  // truncated to 3, where integer halves would give 4. Truncation goes toward zero, so -1.5
  // becomes -1 and not -2. The far flags give the same kind of result as the near ones.
  const std::vector<Case> cases = {
      {"3 in 10: 5 - 1.5", LinLayV, {10, 6}, {3, 6}, far, {3, 0}},
      {"7 in 4 overhangs: 2 - 3.5 = -1.5", LinLayV, {4, 6}, {7, 6}, far, {-1, 0}},
      {"4 in 9: 4.5 - 2", LinLayV, {9, 6}, {4, 6}, near, {2, 0}},
      {"3 in 8 across a row: 4 - 1.5", LinLayH, {6, 8}, {6, 3}, far, {0, 2}},
      {"7 in 4 across a row", LinLayH, {6, 4}, {6, 7}, near, {0, -1}},
  };
  for (const Case& c : cases) {
    Fixture f(1, c.orient);
    f[0].fixedSize = c.childSize;
    f.layout->AddFlag(&f[0], c.flags);
    f.layout->HandleResize(c.layoutSize.ResizeEvent());
    EXPECT_EQ(f[0].GetPos(), c.pos) << c.name;
  }
}

TEST(LinearLayoutGeometry, EachChildIsSizedThenPlacedInCallOrder) {
  struct Case {
    const char* name;
    LinearLayoutOrient orient;
    LayoutFlag flags;
    // The calls expected on one child, in order. The test puts the child's id in front of each.
    Lines calls;
  };
  // The size is offered before the length is read, because a child may keep a size of its own and
  // its position depends on what it kept. Centre and the far end need that length once more to
  // work out the start; top and left don't.
  const std::vector<Case> cases = {
      {"column, centre asks the height again",
       LinLayV,
       LFAlignVCenter,
       {"HandleResize", "GetH", "GetH", "GetW", "SetPos"}},
      {"column, bottom asks the height again",
       LinLayV,
       LFAlignVBottom,
       {"HandleResize", "GetH", "GetH", "GetW", "SetPos"}},
      {"column, top", LinLayV, LFAlignVTop, {"HandleResize", "GetH", "GetW", "SetPos"}},
      {"row, centre asks the width again",
       LinLayH,
       LFAlignHCenter,
       {"HandleResize", "GetW", "GetW", "GetH", "SetPos"}},
      {"row, left", LinLayH, LFAlignHLeft, {"HandleResize", "GetW", "GetH", "SetPos"}},
  };
  for (const Case& c : cases) {
    Fixture f(2, c.orient);
    Lines journal;
    for (auto& kid : f.kids) {
      // One cell in a share of five leaves room to align in. A child that filled its share would
      // start at the same place under any flag.
      kid.fixedSize = Coord{1, 1};
      // Both children write to one journal, so it also shows that A is sized and placed before B
      // is touched.
      kid.journal = &journal;
      f.layout->AddFlag(&kid, c.flags);
    }
    f.layout->HandleResize(Coord{10, 10}.ResizeEvent());
    Lines expected;
    for (const char* id : {"A", "B"}) {
      for (const std::string& call : c.calls) expected.push_back(std::string(id) + " " + call);
    }
    EXPECT_EQ(journal, expected) << c.name;
  }
}

TEST(LinearLayoutGeometry, NothingMovesOutsideAResize) {
  {  // An unknown orientation stores the size and touches no child.
    // 7 is neither of the two orientations. The layout still records its own size but has no axis
    // to divide.
    Fixture f(2, static_cast<LinearLayoutOrient>(7));
    f.layout->HandleResize(Coord{20, 10}.ResizeEvent());
    EXPECT_EQ(f.layout->GetW(), 20);
    EXPECT_EQ(f.layout->GetH(), 10);
    EXPECT_TRUE(f[0].calls.empty());
  }
  {  // No children.
    Fixture f(0);
    f.layout->HandleResize(Coord{20, 10}.ResizeEvent());
    EXPECT_EQ(f.layout->GetH(), 10);
  }
  {  // SetOrientation waits for the next resize.
    Fixture f(2);
    f.layout->HandleResize(Coord{20, 10}.ResizeEvent());
    f.layout->SetOrientation(LinLayH);
    // Still the place from the column: half of 10 rows down.
    EXPECT_EQ(f[1].GetPos(), (Coord{0, 5}));
    // The same size as before still lays the children out again, now side by side.
    f.layout->HandleResize(Coord{20, 10}.ResizeEvent());
    EXPECT_EQ(f[1].GetPos(), (Coord{10, 0}));
  }
}

TEST(LinearLayoutGeometry, OneResizeLaysOutNestedLayouts) {
  FakeWidget a("A"), b("B"), c("C");
  auto column = NewLinearLayout("col", StyleDefault);
  auto row = NewLinearLayout("row", StyleDefault);
  row->SetOrientation(LinLayH);
  row->Add(&b);
  row->Add(&c);
  column->Add(&a);
  column->Add(row.get());
  // Resizing the column is enough: it gives the row 20 x 5, and the row in turn splits its 20
  // columns between B and C.
  column->HandleResize(Coord{20, 10}.ResizeEvent());
  EXPECT_EQ(row->GetPos(), (Coord{0, 5}));
  EXPECT_EQ(c.resizedTo, (Coord{10, 5}));
  // Positions are relative to the parent, so C is at y = 0 within the row although the row itself
  // starts at 5.
  EXPECT_EQ(c.GetPos(), (Coord{10, 0}));
}

// ---- focus and key routing ----

TEST(LinearLayoutTab, WalksTheTabbableChildren) {
  struct Case {
    const char* name;
    std::vector<bool> tabbable;
    // What each Tab returns. False leaves the key to the parent, which can then move its own
    // cursor on.
    std::vector<bool> results;
    std::vector<std::int64_t> cursors;
  };
  // In these cases Tab returns false when it ends on index 0 or finds no other child to go to.
  // Coming round to 0 still moves the focus there, so the layout is ready at its start when the
  // focus next enters it. With a first child that isn't tabbable, the third Tab comes round to
  // index 1 and returns true.
  const std::vector<Case> cases = {
      {"three tabbable", {true, true, true}, {true, true, false}, {1, 2, 0}},
      {"passing a non-tabbable first child", {false, true, true}, {true, true, true}, {1, 2, 1}},
      {"skipping the middle", {true, false, true}, {true, false}, {2, 0}},
      {"only the focused one", {true, false, false}, {false, false}, {0, 0}},
      {"none at all", {false, false}, {false}, {0}},
  };
  for (const Case& c : cases) {
    std::deque<FakeWidget> kids;
    auto layout = NewLinearLayout("lay", StyleDefault);
    for (std::size_t i = 0; i < c.tabbable.size(); ++i) {
      kids.emplace_back(std::string(1, static_cast<char>('A' + i)), c.tabbable[i]);
      layout->Add(&kids.back());
    }
    layout->SetActive(true);
    for (std::size_t t = 0; t < c.results.size(); ++t) {
      EXPECT_EQ(Press(*layout, KeyTab), c.results[t]) << c.name << ", Tab " << t + 1;
      EXPECT_EQ(layout->Cursor(), c.cursors[t]) << c.name << ", Tab " << t + 1;
      for (std::size_t i = 0; i < kids.size(); ++i) {
        // Exactly the child at the cursor is active. With no tabbable child at all that is still
        // index 0, which SetActive lit without asking whether Tab would stop there.
        EXPECT_EQ(kids[i].Active(), static_cast<std::int64_t>(i) == c.cursors[t])
            << c.name << ", Tab " << t + 1 << ", child " << i;
      }
    }
  }
}

TEST(LinearLayoutTab, NestedRowHandsTheFocusOn) {
  TraceLog log;
  FakeWidget a("A"), b("B"), c("C"), d("D");
  auto column = NewLinearLayout("col", StyleDefault);
  auto row = NewLinearLayout("row", StyleDefault);
  row->SetOrientation(LinLayH);
  // One log for both layouts, so the order of their lines shows how calls nest.
  for (auto* layout : {column.get(), row.get()}) layout->SetLogger(log.Func());
  row->Add(&b);
  row->Add(&c);
  column->Add(&a);
  column->Add(row.get());
  column->Add(&d);
  column->SetActive(true);
  // SetActive goes through the children in order: A is lit, then the row is told that it isn't
  // active. The row still names the child at its cursor in a "Setting Active" line, so that line
  // alone doesn't mean that B got the focus.
  EXPECT_EQ(log.lines, (Lines{"LL: Setting Active: A", "LL: Not Active", "LL: Setting Active: B"}));

  struct Step {
    bool result;
    std::int64_t columnCursor;
    std::int64_t rowCursor;
    std::vector<const Widget*> active;
    Lines trace;
  };
  // In the third step the row is on its last child. It comes back round to B and returns false, so
  // the column moves on: it switches the row off, which writes the row's two lines, and then
  // lights D. The row's cursor stays at 0 for the next visit. The fourth Tab brings the column
  // itself round to A and returns false to the caller.
  const std::vector<Step> steps = {
      {true,
       1,
       0,
       {row.get(), &b},
       {"LL: Handling Event: Tab", "LL: Pushing to Widget: A", "LL: Setting Active: row",
        "LL: Setting Active: B"}},
      {true,
       1,
       1,
       {row.get(), &c},
       {"LL: Handling Event: Tab", "LL: Pushing to Widget: row", "LL: Handling Event: Tab",
        "LL: Pushing to Widget: B", "LL: Setting Active: C"}},
      {true,
       2,
       0,
       {&d},
       {"LL: Handling Event: Tab", "LL: Pushing to Widget: row", "LL: Handling Event: Tab",
        "LL: Pushing to Widget: C", "LL: Setting Active: B", "LL: Not Active",
        "LL: Setting Active: B", "LL: Setting Active: D"}},
      {false,
       0,
       0,
       {&a},
       {"LL: Handling Event: Tab", "LL: Pushing to Widget: D", "LL: Setting Active: A",
        "LL: Not Active", "LL: Setting Active: B"}},
  };
  // Every widget below the column is checked after each Tab, so one that kept the focus by mistake
  // shows up.
  const std::vector<const Widget*> all = {&a, row.get(), &b, &c, &d};
  for (std::size_t s = 0; s < steps.size(); ++s) {
    const Step& step = steps[s];
    log.lines.clear();
    EXPECT_EQ(Press(*column, KeyTab), step.result) << "Tab " << s + 1;
    EXPECT_EQ(column->Cursor(), step.columnCursor) << "Tab " << s + 1;
    EXPECT_EQ(row->Cursor(), step.rowCursor) << "Tab " << s + 1;
    EXPECT_EQ(log.lines, step.trace) << "Tab " << s + 1;
    for (const Widget* w : all) {
      const bool expected =
          std::find(step.active.begin(), step.active.end(), w) != step.active.end();
      EXPECT_EQ(w->Active(), expected) << "Tab " << s + 1 << ", " << w->Id();
    }
  }
}

TEST(LinearLayoutKeys, TheFocusedChildSeesEveryKeyFirst) {
  TraceLog log;
  Fixture f(2);
  f.layout->SetLogger(log.Func());
  // The fake reports these two keys as used and leaves others, such as Up, unused.
  f[0].consumes = {KeyTab, KeyRune};
  // Not active: keys still reach the child at the cursor.
  EXPECT_TRUE(Press(*f.layout, KeyRune, U'a'));
  EXPECT_TRUE(Press(*f.layout, KeyTab)) << "a consumed Tab moves nothing";
  EXPECT_EQ(f.layout->Cursor(), 0);
  EXPECT_FALSE(Press(*f.layout, KeyUp));
  EXPECT_EQ(f[0].keysSeen, (std::vector<KeyCode>{KeyRune, KeyTab, KeyUp}));
  EXPECT_TRUE(f[1].keysSeen.empty());
  EXPECT_EQ(log.lines, (Lines{
                           "LL: Handling Event: Rune[a]",
                           "LL: Pushing to Widget: A",
                           "LL: Handling Event: Tab",
                           "LL: Pushing to Widget: A",
                           "LL: Handling Event: Up",
                           "LL: Pushing to Widget: A",
                       }));
}

TEST(LinearLayoutKeys, DisabledTabIsLeftToTheParent) {
  TraceLog log;
  Fixture f(2);
  f.layout->SetActive(true);
  f.layout->SetLogger(log.Func());
  f.layout->SetDisableTab(true);
  // The child at the cursor was still offered the Tab, as the trace shows. What is switched off is
  // the layout's own move afterwards.
  EXPECT_FALSE(Press(*f.layout, KeyTab));
  EXPECT_EQ(f.layout->Cursor(), 0);
  EXPECT_EQ(log.lines, (Lines{"LL: Handling Event: Tab", "LL: Pushing to Widget: A"}));
}

TEST(LinearLayoutFocus, SetActiveFalseTellsEveryChildAndKeepsTheCursor) {
  TraceLog log;
  Fixture f(3);
  f.layout->SetActive(true);
  Press(*f.layout, KeyTab);
  // Set after the Tab, so the trace holds just the lines of the SetActive(false) below.
  f.layout->SetLogger(log.Func());
  f.layout->SetActive(false);
  // B appears because it is at the cursor; it is being switched off here, not lit.
  EXPECT_EQ(log.lines, (Lines{"LL: Not Active", "LL: Setting Active: B"}));
  for (auto& kid : f.kids) EXPECT_FALSE(kid.Active());
  EXPECT_EQ(f.layout->Cursor(), 1);
  f.layout->SetActive(true);
  EXPECT_TRUE(f[1].Active()) << "the focus comes back to the same child";
}

// A cursor past the end (children deleted after Tab moved it) names no child:
// keys reach nobody, and Tab starts over from the front.
TEST(LinearLayoutEdge, CursorPastTheEnd) {
  for (const bool tabbable : {true, false}) {
    TraceLog log;
    std::deque<FakeWidget> kids;
    auto layout = NewLinearLayout("lay", StyleDefault);
    for (const char* id : {"A", "B", "C"}) {
      kids.emplace_back(id);
      layout->Add(&kids.back());
    }
    layout->SetActive(true);
    Press(*layout, KeyTab);
    Press(*layout, KeyTab);
    // Deleting A and B leaves C as the one child, at index 0, while the cursor stays at 2.
    layout->DeleteIndex(0);
    layout->DeleteIndex(0);
    ASSERT_EQ(layout->Cursor(), 2);
    kids[2].SetTabbable(tabbable);
    layout->SetLogger(log.Func());

    EXPECT_FALSE(Press(*layout, KeyUp));
    // There is no "Pushing to Widget" line, since index 2 holds no child to push to.
    EXPECT_EQ(log.lines, (Lines{"LL: Handling Event: Up"}));
    EXPECT_TRUE(kids[2].keysSeen.empty());
    log.lines.clear();
    // False either way: a tabbable C is reached at index 0, and otherwise there is nowhere to go.
    EXPECT_FALSE(Press(*layout, KeyTab));
    if (tabbable) {
      EXPECT_EQ(layout->Cursor(), 0) << "landed on the first child";
      EXPECT_TRUE(kids[2].Active());
      EXPECT_EQ(log.lines, (Lines{"LL: Handling Event: Tab", "LL: Setting Active: C"}));
    } else {
      EXPECT_EQ(layout->Cursor(), 2) << "one fruitless pass leaves the cursor where it was";
      EXPECT_FALSE(kids[2].Active());
      EXPECT_EQ(log.lines, (Lines{"LL: Handling Event: Tab"}));
    }
  }
}

TEST(LinearLayoutEdge, LayoutWithoutChildren) {
  TraceLog log;
  auto layout = NewLinearLayout("empty", StyleDefault);
  layout->SetLogger(log.Func());
  layout->SetActive(true);
  EXPECT_FALSE(Press(*layout, KeyTab));
  EXPECT_FALSE(Press(*layout, KeyEnter));
  EXPECT_EQ(layout->Cursor(), 0);
  // Both keys are logged on arrival and go no further. SetActive(true) comes after the logger was
  // set, yet it wrote nothing, having no child to light.
  EXPECT_EQ(log.lines, (Lines{"LL: Handling Event: Tab", "LL: Handling Event: Enter"}));
  MemoryScreen screen(4, 4);
  layout->Draw(screen);
  // Compared with a screen that was never drawn on.
  EXPECT_EQ(screen.Dump(), MemoryScreen(4, 4).Dump());

  auto silent = NewLinearLayout("silent", StyleDefault);
  FakeWidget a("A");
  silent->Add(&a);
  EXPECT_FALSE(Press(*silent, KeyTab)) << "no logger set: nothing is written, nothing fails";
}

TEST(LinearLayoutDraw, ChildrenDrawThroughTheLayoutsOrigin) {
  FakeWidget a("A", true, U'a');
  FakeWidget deep("D", true, U'd');
  auto outer = NewLinearLayout("outer", StyleDefault);
  auto inner = NewLinearLayout("inner", StyleDefault);
  outer->Add(&a);
  outer->Add(inner.get());
  inner->Add(&deep);
  // The positions are set by hand, without a resize, so the sums below depend on drawing alone.
  outer->SetPos({2, 3});
  a.SetPos({1, 1});
  inner->SetPos({0, 1});
  deep.SetPos({0, 5});
  MemoryScreen screen(12, 12);
  outer->Draw(screen);
  EXPECT_EQ(a.drawnAt, (Coord{3, 4}));
  // The origins add up through both layouts: x is 2 + 0 + 0 and y is 3 + 1 + 5 = 9.
  EXPECT_EQ(deep.drawnAt, (Coord{2, 9}));
  EXPECT_EQ(screen.At(3, 4).ch, U'a');
  EXPECT_EQ(screen.At(2, 9).ch, U'd');
  // Drawing must not store the absolute position, or the next draw would add the origin a second
  // time.
  EXPECT_EQ(a.GetPos(), (Coord{1, 1})) << "positions stay relative";
  EXPECT_EQ(inner->GetPos(), (Coord{0, 1}));

  MemoryScreen hidden(12, 12);
  outer->SetVisible(false);
  outer->Draw(hidden);
  EXPECT_EQ(hidden.Dump(), MemoryScreen(12, 12).Dump());
}

// Children given no cells are drawn as always, unless the layout is told to
// skip them; the others are drawn either way.
TEST(LinearLayoutDraw, ChildrenWithoutCellsAreSkippedOnlyWhenAsked) {
  for (const bool skip : {false, true}) {
    FakeWidget flat("F", true, U'f');
    FakeWidget thin("T", true, U't');
    FakeWidget full("C", true, U'c');
    auto layout = NewLinearLayout("lay", StyleDefault);
    layout->Add(&flat);
    layout->Add(&thin);
    layout->Add(&full);
    layout->SetSkipEmptyChildren(skip);
    // One side of 0 is enough to leave a child without cells, whether it is the height, as here,
    // or the width, as in the next one.
    flat.SetSize({4, 0});
    thin.SetSize({0, 2});
    full.SetSize({1, 1});
    MemoryScreen screen(6, 6);
    layout->Draw(screen);
    EXPECT_EQ(flat.drawnAt.has_value(), !skip) << skip;
    EXPECT_EQ(thin.drawnAt.has_value(), !skip) << skip;
    EXPECT_TRUE(full.drawnAt.has_value()) << skip;
  }
}

// Near the int64 limits the sums clamp instead of wrapping round (the
// sanitizer build checks that nothing overflows).
TEST(LinearLayoutEdge, WeightsSizesAndPositionsAtTheInt64Limits) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  {  // Two weights of INT64_MAX: the total does not wrap, the halves are equal.
    Fixture f(2);
    f.layout->SetWeight(&f[0], kMax);
    f.layout->SetWeight(&f[1], kMax);
    // The reported total is clamped to the limit.
    EXPECT_EQ(f.layout->TotalWeight(), kMax);
    f.layout->HandleResize(Coord{4, 10}.ResizeEvent());
    // The shares use the true sum. Dividing by the clamped total would give each child all 10 rows
    // instead of 5.
    EXPECT_EQ(f[0].resizedTo, (Coord{4, 5}));
    EXPECT_EQ(f[1].GetPos(), (Coord{0, 5}));
    f.layout->SetWeight(&f[1], 1);  // and it comes back down exactly
    // The true sum is now the limit plus 1, still reported as the limit. Once the large weight is
    // deleted the total has to be exactly 1, so the layout can't work from the clamped number:
    // what was cut off would be missing from later subtractions.
    EXPECT_EQ(f.layout->TotalWeight(), kMax);
    f.layout->Delete(&f[0]);
    EXPECT_EQ(f.layout->TotalWeight(), 1);
  }
  for (const LinearLayoutOrient orient : {LinLayV, LinLayH}) {
    {  // A length near INT64_MIN: the starts clamp instead of wrapping positive.
      Fixture f(3, orient);
      // A negative length makes negative shares, so each start lies at or below the one before it.
      // A sum that wrapped round would turn up positive.
      f.layout->HandleResize(Coord{kMin, kMin}.ResizeEvent());
      const auto along = [orient](const Widget& w) {
        return orient == LinLayV ? w.GetY() : w.GetX();
      };
      EXPECT_EQ(along(f[0]), 0);
      EXPECT_LT(along(f[1]), 0);
      EXPECT_LE(along(f[2]), along(f[1]));
    }
    {  // A child as long as INT64_MIN placed at the far end of its share.
      Fixture f(1, orient);
      f[0].fixedSize = Coord{kMin, kMin};
      f.layout->AddFlag(&f[0], LFAlignVBottom | LFAlignHRight);
      f.layout->HandleResize(Coord{10, 10}.ResizeEvent());
      // The far end is 10 minus the child's length, and subtracting INT64_MIN goes beyond the
      // largest value, so the start clamps there.
      EXPECT_EQ(orient == LinLayV ? f[0].GetY() : f[0].GetX(), kMax);
    }
  }
  {  // Drawing at the far corner: the child's absolute position clamps.
    FakeWidget a("A");
    auto outer = NewLinearLayout("outer", StyleDefault);
    outer->Add(&a);
    outer->SetPos({kMax, kMax});
    a.SetPos({10, 10});
    MemoryScreen screen(4, 4);
    outer->Draw(screen);
    // The limit plus 10 clamps in both directions, while the child's own relative position,
    // checked next, stays as it was set.
    EXPECT_EQ(a.drawnAt, (Coord{kMax, kMax}));
    EXPECT_EQ(a.GetPos(), (Coord{10, 10}));
  }
}

}  // namespace
}  // namespace widgets
