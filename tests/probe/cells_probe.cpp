// The cells probe: draws one widget tree with text in several scripts (CJK,
// combining marks, emoji) and cells in colours on the real terminal surface,
// and writes what the in-memory surface holds for the same tree to a file,
// so that a tmux test can compare the two row for row.
//
//   cells_probe DUMP_FILE
//
// The file gets one line per row of MemoryScreen::Dump, then a line "--",
// then the rows of DumpStyled. Ctrl-C ends the probe with status 0; when the
// surface cannot start, the error goes to standard output and the status is 1.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "begun_surface.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/cell_style.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/ncurses_screen.h"
#include "widgets/term/term_screen.h"
#include "widgets/term/unicode.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_list.h"

namespace {

using widgets::CellStyle;
using widgets::TermScreen;

// Each cluster of `text` in its own cell (two for a wide one).
void Clusters(TermScreen& screen, std::int64_t x, std::int64_t y, std::string_view text,
              CellStyle style) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t end = widgets::unicode::NextClusterEnd(text, pos);
    const std::string_view cluster = text.substr(pos, end - pos);
    screen.WriteCluster(x, y, cluster, style);
    x += widgets::unicode::ClusterWidth(cluster);
    pos = end;
  }
}

struct Tree {
  std::unique_ptr<widgets::List> list = widgets::NewList("files", CellStyle{});
  std::unique_ptr<widgets::Button> button = widgets::NewButton("ok", CellStyle{});

  Tree() {
    for (const char* item : {"日本語フォルダ/", "中文", "cafe\u0301", "😀 smile", "plain"}) {
      list->Add(item);
    }
    list->SetPos(widgets::Coord{0, 0});
    list->HandleResize(widgets::Coord{20, 7}.ResizeEvent());
    button->SetLabel("確認 OK");
    button->SetPos(widgets::Coord{22, 0});
    button->HandleResize(widgets::Coord{14, 3}.ResizeEvent());
  }

  void Draw(TermScreen& screen) const {
    screen.ClearCells();
    list->Draw(screen);
    button->Draw(screen);
    widgets::helpers::Border(22, 4, 37, 7, widgets::helpers::BRD_SIMPLE, CellStyle{}, screen);
    Clusters(screen, 23, 5, "e\u0301te\u0301 中文", CellStyle{});
    Clusters(screen, 23, 6, "👍 ok 한글", CellStyle{});
    // Overwritten halves: the other half of each wide character turns blank.
    Clusters(screen, 0, 8, "漢字テスト", CellStyle{});
    screen.WriteCell(2, 8, U'x', CellStyle{});
    screen.WriteCell(5, 8, U'y', CellStyle{});
    Clusters(screen, 0, 9, "wide at the edge: ñé", CellStyle{});
    // Colours by name, from the palette and by value.
    const CellStyle plain{};
    Clusters(screen, 0, 10, "red", plain.Foreground(widgets::ColorRed));
    Clusters(screen, 4, 10, "p200", plain.Foreground(200));
    Clusters(screen, 9, 10, "rgb", plain.Foreground(widgets::ColorRGB(250, 10, 10)));
    Clusters(screen, 13, 10, "bg", plain.Background(widgets::ColorRGB(0, 0, 255)));
    // Clusters the terminal path cannot send whole, each between borders that
    // must stay in their columns: a ZWJ family, a flag, a ZWJ pair.
    Clusters(screen, 0, 12, "│👨‍👩‍👧‍👦│🇫🇷│👩‍💻│x│", plain);
  }
};

void WriteDump(const char* path, const widgets::MemoryScreen& memory) {
  std::ofstream out(path);
  const auto [w, h] = memory.Dimensions();
  for (const std::string& row : memory.Dump()) out << row << '\n';
  out << "--\n";
  for (const std::string& row : memory.DumpStyled(0, 0, w, h)) out << row << '\n';
}

void Show(TermScreen& screen, const Tree& tree, const char* dumpPath) {
  const auto [w, h] = screen.Dimensions();
  tree.Draw(screen);
  screen.WriteCluster(w - 1, 9, "中", CellStyle{});
  screen.Present();
  widgets::MemoryScreen memory(w, h);
  tree.Draw(memory);
  memory.WriteCluster(w - 1, 9, "中", CellStyle{});
  WriteDump(dumpPath, memory);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: cells_probe DUMP_FILE\n");
    return 2;
  }
  const std::unique_ptr<TermScreen> surface = probe::BegunSurface();
  if (!surface) return 1;
  TermScreen& screen = *surface;
  const Tree tree;
  Show(screen, tree, argv[1]);
  for (;;) {
    const widgets::Event ev = screen.NextEvent();
    if (const auto* key = std::get_if<widgets::KeyEvent>(&ev)) {
      if (key->key == widgets::KeyCtrlC) break;
    } else if (std::holds_alternative<widgets::SizeEvent>(ev)) {
      Show(screen, tree, argv[1]);
    } else if (std::holds_alternative<std::monostate>(ev)) {
      break;
    }
  }
  screen.End();
  return 0;
}
