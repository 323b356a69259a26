// What a key and a frame of the views cost as their content grows: a Table
// of 100 to 10^6 rows given by a model, a Tree with 100 to 10^6 nodes under
// one open node, and a ScrollView 80x24 over a List of 24 to 10^4 rows (its
// visible part is the same 23 rows each time). Each should cost the same at
// every size: bench/report.py judges the growth on instruction counts.
//
// The yardstick is the first size: what a screenful costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/instructions.h"
#include "widgets/term/keys.h"
#include "widgets/term/memory_screen.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_scroll_view.h"
#include "widgets/wdgt_table.h"
#include "widgets/wdgt_tree.h"

namespace {

using widgets::MemoryScreen;

void Frame(MemoryScreen& screen, widgets::Widget& w) {
  screen.ClearCells();
  w.Draw(screen);
  screen.Present();
}

// Down and Up in turns, so that the cursor stays in the middle.
void Keys(benchmark::State& state, widgets::Widget& w) {
  bench::InstructionCounter counting(state);
  bool down = true;
  for (auto _ : state) {
    widgets::KeyEvent ev =
        widgets::NewKeyEvent(down ? widgets::KeyDown : widgets::KeyUp, 0, widgets::ModNone);
    benchmark::DoNotOptimize(w.HandleKey(ev));
    down = !down;
  }
}

void Frames(benchmark::State& state, MemoryScreen& screen, widgets::Widget& w) {
  Frame(screen, w);
  bench::InstructionCounter counting(state);
  for (auto _ : state) {
    Frame(screen, w);
    benchmark::ClobberMemory();
  }
}

// A table of three columns whose cells the model formats on demand, the
// cursor in the middle of the rows.
std::unique_ptr<widgets::Table> ModelTable(std::int64_t rows) {
  auto table = widgets::NewTable("table", {});
  table->AddColumn("Row", 10);
  table->AddColumn("Name", widgets::ColumnWidth::Weight(1));
  table->AddColumn("Size", 8);
  table->SetModel(rows, [](std::int64_t row, std::int64_t column) {
    return column == 1 ? "file-" + std::to_string(row) : std::to_string(row * (column + 1));
  });
  table->HandleResize(widgets::NewSizeEvent(80, 24));
  table->SetActive(true);
  table->SetCursor(rows / 2);
  return table;
}

// One top-level node, open, with all the nodes under it; the cursor in the middle.
std::unique_ptr<widgets::Tree> WideTree(std::int64_t nodes) {
  auto tree = widgets::NewTree("tree", {});
  const widgets::Tree::NodeId root = tree->AddNode("root");
  for (std::int64_t i = 0; i < nodes; ++i) tree->AddNode(root, "node " + std::to_string(i));
  tree->Expand(root);
  tree->HandleResize(widgets::NewSizeEvent(80, 24));
  tree->SetActive(true);
  tree->SetCursorNode(root + 1 + nodes / 2);
  return tree;
}

void BM_TableKey(benchmark::State& state) {
  auto table = ModelTable(state.range(0));
  Keys(state, *table);
}

void BM_TableFrame(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  auto table = ModelTable(state.range(0));
  Frames(state, screen, *table);
}

void BM_TreeKey(benchmark::State& state) {
  auto tree = WideTree(state.range(0));
  Keys(state, *tree);
}

void BM_TreeFrame(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  auto tree = WideTree(state.range(0));
  Frames(state, screen, *tree);
}

// The list does not scroll itself: it is as high as its rows, and the view
// shows 23 of them (a row for the horizontal bar: the list is wider too).
void BM_ScrollViewFrame(benchmark::State& state) {
  MemoryScreen screen(80, 24);
  auto list = widgets::NewList("list", {});
  for (std::int64_t i = 0; i < state.range(0); ++i) list->Add("Row " + std::to_string(i));
  auto view = widgets::NewScrollView("view", {});
  view->SetWidget(list.get());
  view->SetContentSize(100, state.range(0) + 1);
  view->HandleResize(widgets::NewSizeEvent(80, 24));
  view->ScrollTo(0, state.range(0) / 2);
  view->SetActive(true);
  Frames(state, screen, *view);
}

BENCHMARK(BM_TableKey)->ArgName("rows")->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_TableFrame)->ArgName("rows")->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_TreeKey)->ArgName("nodes")->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_TreeFrame)->ArgName("nodes")->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_ScrollViewFrame)->ArgName("rows")->Arg(24)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
