// Widgets far larger than the grid, or placed near the int64 limits: a frame
// costs what the grid shows (counted in cells written, never timed), nothing
// of the widget's size is allocated, and no sum overflows (the sanitizer build
// checks that).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_menu.h"
#include "widgets/wdgt_top_menu_layout.h"

namespace widgets {
namespace {

using testing::CountingScreen;
using Lines = std::vector<std::string>;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t k2To40 = std::int64_t{1} << 40;

std::unique_ptr<Button> OkButton(Coord pos, Coord size) {
  auto b = NewButton("b", StyleDefault);
  b->SetLabel("Ok");
  b->SetPos(pos);
  b->SetSize(size);
  return b;
}

TEST(HugeSizes, AWideButtonShowsTheColumnsOnTheGrid) {
  struct Case {
    const char* name;
    Coord pos;
    Coord size;
    Lines rows;
  };
  const std::vector<Case> cases = {
      {"10^8 columns, left end", {0, 0}, {100'000'000, 1}, {"[         "}},
      {"10^8 columns, right end", {10 - 100'000'000, 0}, {100'000'000, 1}, {"         ]"}},
      {"2^40 columns, its middle", {5 - k2To40 / 2, 0}, {k2To40, 1}, {"    Ok    "}},
      {"2^40 columns, a box", {-3, 0}, {k2To40, 3}, {"──────────", "          ", "──────────"}},
      {"INT64_MAX columns, a box", {0, 0}, {kMax, 3}, {"╭─────────", "│         ", "╰─────────"}},
      {"at the far corner", {kMax, kMax}, {kMax, kMax}, {"          ", "          ", "          "}},
      {"at the near corner", {kMin, kMin}, {kMax, 3}, {"          ", "          ", "          "}},
  };
  for (const Case& c : cases) {
    auto b = OkButton(c.pos, c.size);
    CountingScreen screen(10, static_cast<std::int64_t>(c.rows.size()));
    b->Draw(screen);
    EXPECT_EQ(screen.Dump(), c.rows) << c.name;
    EXPECT_LE(screen.writes, 3 * 10) << c.name;
  }
}

// A button cut by the grid's edges shows what the same button shows on a grid
// large enough for all of it.
TEST(HugeSizes, ACutButtonShowsWhatAWholeOneShows) {
  for (const std::int64_t h : {1, 3}) {
    for (const std::int64_t w : {5, 6, 30, 31}) {
      for (const std::int64_t x : {-7, -1, 0, 3}) {
        auto whole = OkButton({0, 0}, {w, h});
        whole->SetActive(true);
        auto cut = OkButton({x, 0}, {w, h});
        cut->SetActive(true);
        MemoryScreen wide(40, h);
        whole->Draw(wide);
        MemoryScreen narrow(12, h);
        cut->Draw(narrow);
        for (std::int64_t col = 0; col < 12; ++col) {
          const std::int64_t at = col - x;
          const bool inside = at >= 0 && at < 40;
          for (std::int64_t row = 0; row < h; ++row) {
            const char32_t expected = inside ? wide.At(at, row).ch : U' ';
            EXPECT_EQ(narrow.At(col, row).ch, expected)
                << "w " << w << " h " << h << " x " << x << " col " << col << " row " << row;
          }
        }
      }
    }
  }
}

// Each widget, made very large or placed near the limits, draws within the
// grid and lays out without overflowing.
TEST(HugeSizes, EveryWidgetDrawsWithinTheGrid) {
  struct Geometry {
    Coord pos;
    Coord size;
  };
  const std::vector<Geometry> geometries = {
      {{0, 0}, {k2To40, k2To40}},    {{0, 0}, {kMax, kMax}},    {{0, 0}, {kMin, kMin}},
      {{kMax, kMax}, {kMax, 3}},     {{kMin, kMin}, {kMax, 3}}, {{-k2To40, 2}, {k2To40 + 5, 4}},
      {{kMax - 2, 1}, {kMin, kMax}},
  };
  using Maker = std::function<std::unique_ptr<Widget>()>;
  const std::vector<std::pair<const char*, Maker>> makers = {
      {"button", [] { return OkButton({}, {}); }},
      {"console",
       [] {
         auto c = NewCli("c", StyleDefault);
         c->SetW(k2To40);
         for (int i = 0; i < 50; ++i) c->Log("line %d", i);
         c->SetValue("a command");
         c->SetActive(true);
         return std::unique_ptr<Widget>(std::move(c));
       }},
      {"list",
       [] {
         auto l = NewList("l", StyleDefault);
         for (int i = 0; i < 1000; ++i) l->Add("item");
         l->SetBorder(helpers::BRD_SIMPLE);
         return std::unique_ptr<Widget>(std::move(l));
       }},
      {"scrolling list",
       [] {
         auto l = NewList("l", StyleDefault);
         for (int i = 0; i < 1000; ++i) l->Add("item");
         l->SetScroll(true);
         l->SetCursor(999);
         return std::unique_ptr<Widget>(std::move(l));
       }},
      {"menu bar",
       [] {
         auto m = NewMenu("m", StyleDefault);
         m->SetLabel("Bar");
         m->AddItems(MakeMenuItems(
             m->CreateMenuItem("File", {}, MakeMenuItems(m->CreateMenuItem("Exit", {}))),
             m->CreateMenuItem("Help", {})));
         m->SetActive(true);
         return std::unique_ptr<Widget>(std::move(m));
       }},
      {"vertical menu",
       [] {
         auto m = NewMenu("m", StyleDefault);
         m->SetType(MenuTypeV);
         m->SetLabel("Menu");
         m->AddItems(MakeMenuItems(m->CreateMenuItem("One", {}), m->CreateMenuItem("Two", {})));
         m->SetActive(true);
         return std::unique_ptr<Widget>(std::move(m));
       }},
      {"menu item",
       [] {
         auto item = NewMenuItem("i", StyleDefault);
         item->SetLabel("Entry");
         item->AddItems(MakeMenuItems(NewMenuItem("s", StyleDefault)));
         item->SetActive(true);
         return std::unique_ptr<Widget>(std::move(item));
       }},
  };
  for (const auto& [name, make] : makers) {
    for (const Geometry& g : geometries) {
      auto w = make();
      auto top = NewTopMenuLayout("top", StyleDefault);
      auto column = NewLinearLayout("column", StyleDefault);
      auto row = NewLinearLayout("row", StyleDefault);
      row->SetOrientation(LinLayH);
      row->Add(w.get());
      column->Add(row.get());
      top->SetWidget(column.get());
      top->SetPos(g.pos);
      top->HandleResize(g.size.ResizeEvent());
      top->SetActive(true);
      CountingScreen screen(12, 6);
      top->Draw(screen);
      // The widget on its own, at the geometry itself.
      w->SetPos(g.pos);
      w->SetSize(g.size);
      w->Draw(screen);
      EXPECT_LE(screen.writes, 12 * 12 * 6) << name << " at (" << g.pos.X << ", " << g.pos.Y << ")";
    }
  }
}

}  // namespace
}  // namespace widgets
