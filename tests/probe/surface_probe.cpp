// The surface probe: takes over the terminal with the real surface and shows
// what it gets, for a person or for the tmux tests to read back.
//
// Screen (fixed rows, so that tests can find them):
//   0  title
//   1  "styles: bold dim reverse italic", each word in its style
//   2  "size: WxH"
//   3-6  a box drawn with box-drawing characters, "box" inside
//   7  "chars: " and the junctions and rounded corners the widgets use
//   8  "events: N keys, M other"
//   9  "last: key=K mod=M ch=C" for the latest key
//   10.. "key: <DisplayName>" for each key, most recent last
// Options: --mouse turns the mouse reports on (all motion); --cursor shows
// the terminal's cursor on the "b" of "box" until the key 'h' hides it.
// Ctrl-C (key 3, any modifiers) ends it with status 0. When the surface cannot
// start, the error goes to standard output as one line and the status is 1.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "begun_surface.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/term/ncurses_screen.h"
#include "widgets/term/term_screen.h"

namespace {

using widgets::CellStyle;
using widgets::TermScreen;
using widgets::helpers::DrawText;

struct ProbeState {
  std::deque<std::string> keys;  // display names, oldest first
  std::int64_t keyCount = 0;
  std::int64_t otherCount = 0;
  std::string last = "last: none";
};

void Draw(TermScreen& screen, const ProbeState& st) {
  const CellStyle plain{};
  screen.ClearCells();
  const auto [w, h] = screen.Dimensions();
  DrawText(0, 0, "surface probe: type keys, Ctrl-C quits", plain.Bold(true), screen);

  std::int64_t x = 0;
  auto word = [&](const std::string& text, CellStyle style) {
    DrawText(x, 1, text, style, screen);
    x += static_cast<std::int64_t>(text.size()) + 1;
  };
  word("styles:", plain);
  word("bold", plain.Bold(true));
  word("dim", plain.Dim(true));
  word("reverse", plain.Reverse(true));
  word("italic", plain.Italic(true));

  DrawText(0, 2, "size: " + std::to_string(w) + "x" + std::to_string(h), plain, screen);
  widgets::helpers::Border(0, 3, 19, 6, widgets::helpers::BRD_SIMPLE, plain, screen);
  DrawText(2, 4, "box", plain, screen);
  DrawText(0, 7, "chars: ├┤┬┴┼╬╭╮╰╯", plain, screen);
  DrawText(0, 8,
           "events: " + std::to_string(st.keyCount) + " keys, " + std::to_string(st.otherCount) +
               " other",
           plain, screen);
  DrawText(0, 9, st.last, plain, screen);

  constexpr std::int64_t kFirstKeyRow = 10;
  const std::int64_t rows = h - kFirstKeyRow;
  if (rows <= 0) return;
  const std::size_t n = st.keys.size();
  const std::size_t start =
      n > static_cast<std::size_t>(rows) ? n - static_cast<std::size_t>(rows) : 0;
  for (std::size_t i = start; i < n; ++i) {
    DrawText(0, kFirstKeyRow + static_cast<std::int64_t>(i - start), "key: " + st.keys[i], plain,
             screen);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool mouse = false, cursor = false;
  for (int i = 1; i < argc; ++i) {
    mouse = mouse || std::string_view(argv[i]) == "--mouse";
    cursor = cursor || std::string_view(argv[i]) == "--cursor";
  }
  const std::unique_ptr<TermScreen> surface = probe::BegunSurface();
  if (!surface) return 1;
  TermScreen& screen = *surface;
  if (mouse) screen.SetMouse(true, widgets::MouseMotion::All);
  if (cursor) screen.SetCursor(std::pair<std::int64_t, std::int64_t>{2, 4});

  ProbeState st;
  Draw(screen, st);
  screen.Present();
  for (;;) {
    const widgets::Event ev = screen.NextEvent();
    if (const auto* key = std::get_if<widgets::KeyEvent>(&ev)) {
      if (key->key == widgets::KeyCtrlC) break;
      if (cursor && key->ch == U'h') screen.SetCursor(std::nullopt);
      ++st.keyCount;
      st.keys.push_back(key->DisplayName());
      if (st.keys.size() > 500) st.keys.pop_front();
      st.last = "last: key=" + std::to_string(key->key) + " mod=" + std::to_string(key->mod) +
                " ch=" + std::to_string(static_cast<std::uint32_t>(key->ch));
      Draw(screen, st);
      screen.Present();
    } else if (std::holds_alternative<widgets::SizeEvent>(ev)) {
      Draw(screen, st);
      screen.Resync();
    } else if (std::holds_alternative<widgets::OtherEvent>(ev)) {
      ++st.otherCount;
      Draw(screen, st);
      screen.Present();
    } else if (std::holds_alternative<std::monostate>(ev)) {
      break;  // the surface has ended
    }
  }
  screen.End();
  return 0;
}
