// The output writer over random pictures: each frame's bytes, applied to the
// model of the terminal, must give the grid's picture (which is also what a
// full repaint on a terminal showing anything gives), and a second frame of
// the same picture must be empty. The input picks the terminal description,
// the size, and the changes between frames: cells from a palette of text
// that stresses widths (CJK, emoji, joiners, flags, marks, line drawing,
// controls), styles, rows shifted up or down, resizes and Forget.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tests/vt_model.h"
#include "widgets/term/detail/output_writer.h"

namespace {

using widgets::CellStyle;
using widgets::Grid;
using widgets::detail::OutputWriter;
using widgets::detail::TerminalCaps;
using widgets::testing::VtModel;

const char* const kTerms[] = {"xterm-256color", "xterm", "screen-256color",
                              "tmux-256color",  "linux", "vt100"};

// Descriptions are read once: setupterm is slow next to a frame.
const TerminalCaps& Caps(std::size_t i) {
  static const std::vector<TerminalCaps> caps = [] {
    std::vector<TerminalCaps> out;
    for (const char* t : kTerms) {
      std::string why;
      auto c = TerminalCaps::Load(t, &why);
      FUZZ_CHECK(c.has_value(), "a terminal description the tests use is missing");
      out.push_back(*c);
    }
    return out;
  }();
  return caps[i % caps.size()];
}

// Text that terminals and writers get wrong. The last ones cannot be sent
// and show stand-ins.
const char* const kPalette[] = {"a",  "Z",       " ",      " ",  "─",    "│",
                                "┌",  "═",       "日",     "本", "😀",    "👩‍💻",
                                "🇯🇵", "e\u0301", "❤️", "x",  "\x1b", "\u0301"};
constexpr std::size_t kSendable = sizeof(kPalette) / sizeof(kPalette[0]) - 2;

struct Spot {
  std::uint8_t text;
  CellStyle style;
};

CellStyle StyleFrom(fuzz::Reader& in) {
  const std::uint8_t b = in.Byte();
  CellStyle s;
  s.attrs = static_cast<widgets::AttrMask>(in.Byte() & 0x3F);
  if (b & 1) s.fg = static_cast<widgets::Color>(in.Byte());
  if (b & 2) s.bg = static_cast<widgets::Color>(in.Byte() % 16);
  if (b & 4) s.fg = widgets::ColorRGB(in.Byte(), in.Byte(), in.Byte());
  return s;
}

// The picture, as the writes that make it: a map from (y, x) to a cell.
using Picture = std::map<std::pair<std::int64_t, std::int64_t>, Spot>;

void Draw(const Picture& p, Grid& g) {
  g.Clear(widgets::StyleDefault);
  for (const auto& [at, spot] : p)
    g.WriteCluster(at.second, at.first, kPalette[spot.text], spot.style);
}

// Shifts rows top .. bottom of the picture by k (up where positive).
Picture Shifted(const Picture& p, std::int64_t top, std::int64_t bottom, std::int64_t k) {
  Picture out;
  for (const auto& [at, spot] : p) {
    std::int64_t y = at.first;
    if (y >= top && y <= bottom) {
      y -= k;
      if (y < top || y > bottom) continue;
    }
    out[{y, at.second}] = spot;
  }
  return out;
}

struct Run {
  std::size_t term;
  std::int64_t w, h;
  OutputWriter writer;
  Grid grid;
  VtModel vt;

  Run(std::size_t t, std::int64_t width, std::int64_t height)
      : term(t), w(width), h(height), writer(Caps(t)), grid(w, h), vt(w, h, Options()) {}

  VtModel::Options Options() const {
    const TerminalCaps& c = Caps(term);
    return {c.am, c.xenl, c.bce, true};
  }

  void Frame(const Picture& p) {
    Draw(p, grid);
    const std::string bytes(writer.Frame(grid));
    const bool known = vt.Apply(bytes);
    if (!known)
      std::fprintf(stderr, "%s: %s\n", kTerms[term % std::size(kTerms)], vt.Error().c_str());
    FUZZ_CHECK(known, "the writer sent what the terminal model does not know");
    const std::string diff = widgets::testing::Difference(
        vt, grid, [this](CellStyle s) { return writer.ShownStyle(s); },
        [](const widgets::Cell& c) {
          for (std::size_t i = kSendable; i < std::size(kPalette); ++i) {
            if (c.text == kPalette[i]) return std::string("\uFFFD");
          }
          return c.text;
        });
    if (!diff.empty()) std::fprintf(stderr, "%s\n", diff.c_str());
    FUZZ_CHECK(diff.empty(), "the terminal does not show the grid's picture");
    Draw(p, grid);
    FUZZ_CHECK(writer.Frame(grid).empty(), "a frame with nothing changed wrote bytes");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const std::size_t term = in.Byte();
  Run run(term, 1 + in.Byte() % 40, 1 + in.Byte() % 12);
  Picture picture;
  for (int frame = 0; frame < 32 && !in.AtEnd(); ++frame) {
    const std::uint8_t op = in.Byte();
    const std::int64_t k = 1 + in.Byte() % 4;
    switch (op % 8) {
      case 0:
      case 1:
      case 2: {
        // A few cells changed.
        for (int n = 1 + in.Byte() % 12; n > 0; --n) {
          const std::int64_t x = in.Byte() % run.w, y = in.Byte() % run.h;
          picture[{y, x}] =
              Spot{static_cast<std::uint8_t>(in.Byte() % std::size(kPalette)), StyleFrom(in)};
        }
        break;
      }
      case 3:
        picture = Shifted(picture, in.Byte() % run.h, in.Byte() % run.h, k);
        break;
      case 4:
        picture = Shifted(picture, in.Byte() % run.h, in.Byte() % run.h, -k);
        break;
      case 5: {
        // The terminal changes size (or is told the same one again): what it
        // shows is anyone's guess, and the surface repaints (Resync).
        run.w = 1 + in.Byte() % 40;
        run.h = 1 + in.Byte() % 12;
        run.grid.Resize(run.w, run.h, widgets::StyleDefault);
        run.writer.Forget();
        run.vt = VtModel(run.w, run.h, run.Options());
        FUZZ_CHECK(run.vt.Apply("\x1b[41mgarbage\x1b[5;5Hmore"), "the model takes junk");
        break;
      }
      case 6:
        run.writer.Forget();
        FUZZ_CHECK(run.vt.Apply("\x1b[H\x1b[1;7mjunk"), "the model takes junk");
        break;
      default: {
        // A stretch of rows emptied.
        const std::int64_t a = in.Byte() % run.h, b = in.Byte() % run.h;
        picture.erase(picture.lower_bound({std::min(a, b), 0}),
                      picture.lower_bound({std::max(a, b) + 1, 0}));
      }
    }
    run.Frame(picture);
  }
  return 0;
}
