// The fewest bytes that can show one key's change of the demo's screen.
//
// The demo runs on the in-memory surface; after 30 presses (the log full),
// each further Down or Up is drawn and the picture compared with the one
// before, cell by cell. The changed cells are then encoded the cheapest way
// an xterm-256color terminal allows, row by row from the top: for every gap
// between changes either a cursor motion (cup, or a vertical one of vpa,
// cud1, cud, cuu and a horizontal one of hpa, cuf, cr, cub1: whichever is
// shortest) or the unchanged cells written again,
// whichever is fewer bytes; attribute changes as one SGR sequence holding
// only the attributes that change, or a reset and the new ones. The
// terminal's attributes are taken to be the default ones before a frame and
// left as they are after it; the cursor's place before the frame is unknown.
// Each key's bytes are played on a model of the terminal and must give the
// new picture. The last key's bytes are printed too. Scrolling a region is not used: here the new
// log lines repeat the ones they replace, so a cell diff is cheaper than a scroll and four new
// lines.
//
//
// Beside the floor, the library's output writer (xterm-256color) on the same
// key presses, and two more workloads: a console that gains one line per
// frame (the tail example's tree), with the bytes of the row the line lands
// in, and a full repaint of a screen of text in three colours, with the
// cells' own UTF-8 bytes and one line break a row.
//
//   bytes_floor [COLSxROWS ...]     one JSON object per size
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/writer_surface.h"
#include "example/ui.h"
#include "example/ui_screen.h"
#include "widgets/term/keys.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/unicode.h"
#include "widgets/tree.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"

namespace {

using widgets::Cell;
using widgets::CellStyle;
using widgets::MemoryScreen;

using Picture = std::vector<std::vector<Cell>>;

Picture Snapshot(const MemoryScreen& s, std::int64_t w, std::int64_t h) {
  Picture p(static_cast<std::size_t>(h), std::vector<Cell>(static_cast<std::size_t>(w)));
  for (std::int64_t y = 0; y < h; ++y)
    for (std::int64_t x = 0; x < w; ++x)
      p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = s.At(x, y);
  return p;
}

std::string Csi(const std::string& params, char final) { return "\x1b[" + params + final; }

// The SGR sequence turning style `from` into `to`: the codes that change,
// or a reset followed by what `to` has on, whichever is shorter.
std::string Sgr(const CellStyle& from, const CellStyle& to) {
  if (from == to) return {};
  auto colour = [](widgets::Color c, int base) -> std::string {
    if (c < 0) return std::to_string(base + 9);
    if (c < 8) return std::to_string(base + c);
    if (c < 16) return std::to_string(base + 60 + c - 8);
    return std::to_string(base + 8) + ";5;" + std::to_string(c);
  };
  auto join = [](const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& c : codes) out += (out.empty() ? "" : ";") + c;
    return out;
  };
  std::vector<std::string> on;
  if (to.IsBold()) on.push_back("1");
  if (to.IsDim()) on.push_back("2");
  if (to.IsItalic()) on.push_back("3");
  if (to.IsReverse()) on.push_back("7");
  if (to.fg >= 0) on.push_back(colour(to.fg, 30));
  if (to.bg >= 0) on.push_back(colour(to.bg, 40));
  std::vector<std::string> delta;
  // 22 ends bold and dim alike: whichever of them stays is set again.
  const bool intensityOff = (from.IsBold() && !to.IsBold()) || (from.IsDim() && !to.IsDim());
  if (intensityOff) delta.push_back("22");
  if (to.IsBold() && (!from.IsBold() || intensityOff)) delta.push_back("1");
  if (to.IsDim() && (!from.IsDim() || intensityOff)) delta.push_back("2");
  if (from.IsItalic() != to.IsItalic()) delta.push_back(to.IsItalic() ? "3" : "23");
  if (from.IsReverse() != to.IsReverse()) delta.push_back(to.IsReverse() ? "7" : "27");
  if (from.fg != to.fg) delta.push_back(colour(to.fg, 30));
  if (from.bg != to.bg) delta.push_back(colour(to.bg, 40));
  const std::string changes = Csi(join(delta), 'm');
  const std::string reset = Csi(on.empty() ? "" : "0;" + join(on), 'm');
  return reset.size() < changes.size() ? reset : changes;
}

std::string CellText(const Cell& c) {
  std::string text;
  widgets::unicode::AppendUtf8(text, c.ch);
  return text;
}

std::string Shortest(const std::vector<std::string>& options) {
  return *std::min_element(options.begin(), options.end(),
                           [](const auto& a, const auto& b) { return a.size() < b.size(); });
}

// The shortest horizontal motion on a row: hpa, cuf/cuf1, cr (and cuf),
// cub1 (a backspace) a few times.
std::string Across(std::int64_t x0, std::int64_t x1) {
  if (x0 == x1) return {};
  auto cuf = [](std::int64_t n) { return Csi(n == 1 ? "" : std::to_string(n), 'C'); };
  std::vector<std::string> options{Csi(std::to_string(x1 + 1), 'G'),
                                   "\r" + (x1 == 0 ? std::string() : cuf(x1))};
  if (x1 > x0) options.push_back(cuf(x1 - x0));
  if (x1 < x0 && x0 - x1 <= 3) options.emplace_back(static_cast<std::size_t>(x0 - x1), '\b');
  return Shortest(options);
}

// The shortest vertical motion keeping the column: vpa, cud1 (a line feed)
// a few times, cud, cuu.
std::string Down(std::int64_t y0, std::int64_t y1) {
  if (y0 == y1) return {};
  const std::int64_t n = y1 > y0 ? y1 - y0 : y0 - y1;
  const std::string count = n == 1 ? "" : std::to_string(n);
  std::vector<std::string> options{Csi(std::to_string(y1 + 1), 'd'),
                                   Csi(count, y1 > y0 ? 'B' : 'A')};
  if (y1 > y0) options.emplace_back(static_cast<std::size_t>(n), '\n');
  return Shortest(options);
}

// The shortest motion from (x0, y0) to (x1, y1): cup, or a vertical and a
// horizontal one; y0 < 0: the place is unknown.
std::string Move(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const std::string row = std::to_string(y1 + 1);
  const std::string cup = Csi(x1 == 0 ? row : row + ";" + std::to_string(x1 + 1), 'H');
  if (y0 < 0) return cup;
  return Shortest({cup, Down(y0, y1) + Across(x0, x1)});
}

struct Encoding {
  std::string bytes;
  std::size_t cells = 0;
};

Encoding Floor(const Picture& before, const Picture& after) {
  Encoding e;
  CellStyle sgr{};
  std::int64_t cx = -1;
  std::int64_t cy = -1;
  const auto h = static_cast<std::int64_t>(after.size());
  for (std::int64_t y = 0; y < h; ++y) {
    const auto& row = after[static_cast<std::size_t>(y)];
    const auto& old = before[static_cast<std::size_t>(y)];
    const auto w = static_cast<std::int64_t>(row.size());
    for (std::int64_t x = 0; x < w; ++x) {
      const Cell& c = row[static_cast<std::size_t>(x)];
      if (c == old[static_cast<std::size_t>(x)]) continue;
      ++e.cells;
      // Either move the cursor here, or write the unchanged cells between.
      std::string step = Move(cx, cy, x, y) + Sgr(sgr, c.style);
      if (cy == y && cx >= 0 && cx < x) {
        std::string rewrite;
        CellStyle s = sgr;
        for (std::int64_t g = cx; g < x; ++g) {
          const Cell& gap = row[static_cast<std::size_t>(g)];
          rewrite += Sgr(s, gap.style) + CellText(gap);
          s = gap.style;
        }
        rewrite += Sgr(s, c.style);
        if (rewrite.size() < step.size()) step = rewrite;
      }
      e.bytes += step + CellText(c);
      sgr = c.style;
      cx = x + 1;
      cy = y;
      // The cursor stays on the last column after writing it.
      if (cx >= w) cx = w - 1;
    }
  }
  return e;
}

// Plays `bytes` on `screen` as the terminal would, for the subset Floor
// writes: text, cup, hpa, vpa, cuf, cuu, cud, SGR, CR, LF, BS. Gives false on
// anything else, so that a floor that could not be played is never reported.
bool Play(Picture& screen, std::int64_t x, std::int64_t y, const std::string& bytes) {
  CellStyle style{};
  const auto h = static_cast<std::int64_t>(screen.size());
  const auto w = h > 0 ? static_cast<std::int64_t>(screen[0].size()) : 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n' || c == '\b') {
      if (c == '\r') x = 0;
      if (c == '\n') y = std::min(y + 1, h - 1);
      if (c == '\b') x = std::max<std::int64_t>(x - 1, 0);
      ++i;
      continue;
    }
    if (c != '\x1b') {
      const widgets::unicode::Decoded d = widgets::unicode::DecodeUtf8(bytes, i);
      if (x >= w || y < 0 || y >= h) return false;
      screen[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = Cell{d.cp, style};
      x = std::min(x + 1, w - 1);
      i += d.length;
      continue;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return false;
    std::size_t end = i + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
      ++end;
    if (end >= bytes.size()) return false;
    std::vector<std::int64_t> params{0};
    for (std::size_t k = i + 2; k < end; ++k) {
      if (bytes[k] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (bytes[k] - '0');
      }
    }
    const std::int64_t n = std::max<std::int64_t>(params[0], 1);
    switch (bytes[end]) {
      case 'H':
        y = n - 1;
        x = params.size() > 1 ? std::max<std::int64_t>(params[1], 1) - 1 : 0;
        break;
      case 'G':
        x = n - 1;
        break;
      case 'd':
        y = n - 1;
        break;
      case 'C':
        x = std::min(x + n, w - 1);
        break;
      case 'A':
        y = std::max<std::int64_t>(y - n, 0);
        break;
      case 'B':
        y = std::min(y + n, h - 1);
        break;
      case 'm':
        for (const std::int64_t p : params) {
          if (p == 0)
            style = CellStyle{};
          else if (p == 1)
            style = style.Bold(true);
          else if (p == 2)
            style = style.Dim(true);
          else if (p == 3)
            style = style.Italic(true);
          else if (p == 7)
            style = style.Reverse(true);
          else if (p == 22)
            style = style.Bold(false).Dim(false);
          else if (p == 23)
            style = style.Italic(false);
          else if (p == 27)
            style = style.Reverse(false);
          else
            return false;  // colours: not in the demo's screen
        }
        break;
      default:
        return false;
    }
    i = end + 1;
  }
  return true;
}

// The bytes as JSON escapes, for a look at one key's encoding.
std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const char ch : bytes) {
    if (ch == '\x1b') {
      out += "\\u001b";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\b') {
      out += "\\b";
    } else if (ch == '"' || ch == '\\') {
      out += std::string("\\") + ch;
    } else {
      out += ch;
    }
  }
  return out;
}

template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The demo's bytes per key through the output writer, on the presses
// Measure makes.
std::vector<std::size_t> WriterBytes(std::int64_t w, std::int64_t h) {
  auto screen = std::make_unique<bench::WriterScreen>(w, h);
  bench::WriterScreen& surface = *screen;
  auto ui = demo::Ui::NewUiWith(std::move(screen));
  ui->Start();
  std::vector<std::size_t> bytes;
  for (int i = 0; i < 130; ++i) {
    ui->Step(
        widgets::NewKeyEvent(i % 2 == 0 ? widgets::KeyDown : widgets::KeyUp, 0, widgets::ModNone));
    surface.ClearCells();
    ui->Screen().Draw();
    surface.Present();
    if (i >= 30) bytes.push_back(surface.LastFrame().size());
  }
  return bytes;
}

std::size_t RowBytes(widgets::Grid& g, std::int64_t y) {
  std::size_t n = 0;
  for (std::int64_t x = 0; x < g.Width(); ++x) n += g.At(x, y).text.size();
  return n;
}

// The tail example's tree: a clock and a console that gains one line a frame.
std::pair<std::size_t, std::size_t> TailBytes(std::int64_t w, std::int64_t h) {
  bench::WriterScreen surface(w, h);
  auto clock = widgets::NewLabel("clock", widgets::StyleDefault.Bold(true));
  auto console = widgets::NewCli("log", widgets::StyleDefault);
  console->SetTitle("tail: a growing file");
  auto column = widgets::NewLinearLayout("column", widgets::StyleDefault);
  column->Add(clock.get());
  column->Add(console.get());
  column->SetFixedSize(clock.get(), 1);
  column->Focus(console.get());
  column->SetActive(true);
  clock->SetText("20:00:00");
  column->HandleResize(widgets::NewSizeEvent(w, h));
  std::vector<std::size_t> bytes, rows;
  for (int i = 0; i < 3 * h + 100; ++i) {
    const std::string line = "2026-12-21 20:00:" + std::to_string(10 + i % 50) + " INFO request " +
                             std::to_string(i) + " served in " + std::to_string(i % 97) + " ms";
    console->Log("%s", line);
    surface.ClearCells();
    widgets::DrawTree(*column, surface);
    surface.Present();
    if (i < 3 * h) continue;
    bytes.push_back(surface.LastFrame().size());
    // The row the new line landed in: the lowest that holds its text.
    for (std::int64_t y = h - 1; y >= 0; --y) {
      std::string row;
      for (std::int64_t x = 0; x < w; ++x) row += surface.Cells().At(x, y).text;
      if (row.find(line) != std::string::npos) {
        rows.push_back(RowBytes(surface.Cells(), y));
        break;
      }
    }
  }
  return {Median(bytes), rows.empty() ? 0 : Median(rows)};
}

// A full repaint of a screen of text in three colours: the writer's bytes,
// and the cells' own UTF-8 bytes plus a line break a row.
std::pair<std::size_t, std::size_t> RepaintBytes(std::int64_t w, std::int64_t h) {
  bench::WriterScreen surface(w, h);
  const widgets::Color colours[] = {widgets::ColorRed, widgets::ColorGreen, widgets::ColorBlue};
  const std::string words = "the quick brown fox jumps over the lazy dog; ";
  surface.ClearCells();
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      const char c =
          words[static_cast<std::size_t>((x + 7 * y) % static_cast<std::int64_t>(words.size()))];
      surface.WriteCell(x, y, static_cast<char32_t>(c),
                        widgets::StyleDefault.Foreground(colours[3 * x / w]));
    }
  }
  surface.Present();
  surface.Resync();
  std::size_t floor = 0;
  for (std::int64_t y = 0; y < h; ++y) floor += RowBytes(surface.Cells(), y) + 2;
  return {surface.LastFrame().size(), floor};
}

void Measure(std::int64_t w, std::int64_t h) {
  auto screen = std::make_unique<MemoryScreen>(w, h);
  MemoryScreen& surface = *screen;
  auto ui = demo::Ui::NewUiWith(std::move(screen));
  ui->Start();
  auto press = [&](int i) {
    ui->Step(
        widgets::NewKeyEvent(i % 2 == 0 ? widgets::KeyDown : widgets::KeyUp, 0, widgets::ModNone));
    surface.ClearCells();
    ui->Screen().Draw();
    surface.Present();
  };
  for (int i = 0; i < 30; ++i) press(i);
  std::vector<std::size_t> bytes;
  std::vector<std::size_t> cells;
  std::string example;
  Picture before = Snapshot(surface, w, h);
  for (int i = 30; i < 130; ++i) {
    press(i);
    Picture now = Snapshot(surface, w, h);
    const Encoding e = Floor(before, now);
    // The cursor's place before the frame is unknown: any will do, since
    // the encoding starts with an absolute motion.
    Picture played = before;
    if (!Play(played, 0, 0, e.bytes) || played != now) {
      std::cerr << "the floor's bytes do not give the picture at " << w << "x" << h << "\n";
      std::exit(1);
    }
    bytes.push_back(e.bytes.size());
    cells.push_back(e.cells);
    example = e.bytes;
    before = std::move(now);
  }
  const auto [tailBytes, tailRow] = TailBytes(w, h);
  const auto [repaint, repaintFloor] = RepaintBytes(w, h);
  std::cout << "{\"size\": \"" << w << "x" << h << "\", \"presses\": " << bytes.size()
            << ", \"median_floor_bytes\": " << Median(bytes)
            << ", \"median_changed_cells\": " << Median(cells)
            << ", \"median_writer_bytes\": " << Median(WriterBytes(w, h))
            << ", \"tail_bytes_per_line\": " << tailBytes << ", \"tail_row_bytes\": " << tailRow
            << ", \"repaint_bytes\": " << repaint << ", \"repaint_floor_bytes\": " << repaintFloor
            << ", \"last_key\": \"" << Escaped(example) << "\"}\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> sizes(argv + 1, argv + argc);
  if (sizes.empty()) sizes = {"80x24", "200x60", "300x100"};
  for (const std::string& size : sizes) {
    std::int64_t w = 0;
    std::int64_t h = 0;
    const char* end = size.data() + size.size();
    const auto [mid, e1] = std::from_chars(size.data(), end, w);
    const bool ok = e1 == std::errc{} && mid != end && *mid == 'x' &&
                    std::from_chars(mid + 1, end, h).ptr == end;
    if (!ok || w < 1 || h < 1) {
      std::cerr << "not a size: " << size << "\n";
      return 2;
    }
    Measure(w, h);
  }
  return 0;
}
