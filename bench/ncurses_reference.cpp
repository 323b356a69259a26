// The yardstick for the terminal benchmarks: the demo's screen written
// straight on ncursesw, without the widget library.
//
// It shows the same picture as the demo right after start-up (menu bar, the
// ten list items with the cursor row reversed, the button row where the
// layout puts it, the dimmed console over the bottom of the screen with the
// trace lines newest at the bottom and the prompt on the last row) and reacts
// to Down and Up the way the demo does: the list cursor moves and the four
// trace lines a key writes on its way through the layouts are appended to the
// log view. Ctrl-C ends it; a size change redraws at the new size.
//
// Every frame is drawn the naive way: erase, write every cell, refresh. What
// ncurses sends is then only what its own diff finds, which is the floor the
// library's surface is measured against. The terminal settings are those of
// the library's surface (raw, no echo, no CR translation, keypad, cursor
// hidden and left where the update ends), so that the two differ only in how
// the picture is made.
#include <cwchar>
#include <string>
#include <vector>

#include <curses.h>

#include "curses_terminal.h"
#include "reference_text.h"

namespace {

struct RefCell {
  wchar_t ch = L' ';
  attr_t attrs = A_NORMAL;
};

// The picture of one frame, built in full and then written cell by cell.
class Frame {
 public:
  Frame(int width, int height)
      : w_(width), h_(height), cells_(static_cast<std::size_t>(width * height)) {}

  void Put(int x, int y, wchar_t ch, attr_t attrs) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    cells_[static_cast<std::size_t>(y * w_ + x)] = RefCell{ch, attrs};
  }
  // Text is ASCII or a string of wide characters; one character per cell.
  void Text(int x, int y, const std::wstring& text, attr_t attrs) {
    for (std::size_t i = 0; i < text.size(); ++i) Put(x + static_cast<int>(i), y, text[i], attrs);
  }
  void Text(int x, int y, const std::string& text, attr_t attrs) {
    for (std::size_t i = 0; i < text.size(); ++i)
      Put(x + static_cast<int>(i), y, static_cast<unsigned char>(text[i]), attrs);
  }

  // erase, every cell, refresh.
  void Show() const {
    erase();
    std::vector<cchar_t> row(static_cast<std::size_t>(w_));
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        const RefCell& c = cells_[static_cast<std::size_t>(y * w_ + x)];
        const wchar_t text[2] = {c.ch, L'\0'};
        setcchar(&row[static_cast<std::size_t>(x)], text, c.attrs, 0, nullptr);
      }
      // Writes the whole row without moving the cursor, so the bottom-right
      // cell needs no care.
      mvadd_wchnstr(y, 0, row.data(), w_);
    }
    refresh();
  }

 private:
  int w_;
  int h_;
  std::vector<RefCell> cells_;
};

// A three-row rounded button from column x, row y, `width` columns wide.
void DrawButton(Frame& f, int x, int y, int width, const std::string& label) {
  const std::wstring edge(static_cast<std::size_t>(width - 2), L'─');
  f.Text(x, y, L"╭" + edge + L"╮", A_NORMAL);
  f.Put(x, y + 1, L'│', A_NORMAL);
  f.Text(x + 1, y + 1, Centred(label, width - 2), A_NORMAL);
  f.Put(x + width - 1, y + 1, L'│', A_NORMAL);
  f.Text(x, y + 2, L"╰" + edge + L"╯", A_NORMAL);
}

struct Model {
  int cursor = 0;
  // Every display line, oldest first, as a plain program would keep them.
  std::vector<std::string> log{"LL: Setting Active: test-list", "LL: Not Active",
                               "LL: Setting Active: btn-cancel"};

  void Key(const char* name) {
    log.emplace_back("Looking for widget to pass too...");
    log.emplace_back("Passing through to widget: test");
    log.emplace_back(std::string("LL: Handling Event: ") + name);
    log.emplace_back("LL: Pushing to Widget: test-list");
  }
};

void Draw(const Model& m, int w, int h) {
  Frame f(w, h);
  // The menu bar: its label only, while it is closed.
  f.Text(0, 0, std::string("Widget Example"), A_NORMAL);

  // Under the bar a column of three equal shares: the list, the button row
  // and the console's share (the console itself is placed over the bottom).
  const int share = (h - 1) / 3;
  for (int i = 0; i < 10; ++i) {
    std::string item = "Item " + std::to_string(i);
    if (static_cast<int>(item.size()) > w) item.resize(static_cast<std::size_t>(w));
    f.Text(1, 2 + i, item, i == m.cursor ? A_REVERSE : A_NORMAL);
  }
  if (share >= 3) {
    const int half = w / 2;
    DrawButton(f, 0, 1 + share, half, "Cancel");
    DrawButton(f, half, 1 + share, half, "Ok");
  }

  // The console, without the focus: everything dimmed. Its box runs from row
  // h - 20 to h, one row below the grid; the prompt is on the last row.
  const int top = h - 20;
  const attr_t dim = A_DIM;
  f.Text(0, top, L"┌" + std::wstring(static_cast<std::size_t>(w - 2), L'─') + L"┐", dim);
  for (int y = top + 1; y < h; ++y) {
    f.Put(0, y, L'│', dim);
    for (int x = 1; x < w - 1; ++x) f.Put(x, y, L' ', dim);
    f.Put(w - 1, y, L'│', dim);
  }
  const int rows = 18;
  const int inner = w - 2;
  const auto lines = static_cast<int>(m.log.size());
  for (int i = 0; i < rows && i < lines; ++i) {
    std::string line = m.log[static_cast<std::size_t>(lines - 1 - i)];
    if (static_cast<int>(line.size()) > inner) line.resize(static_cast<std::size_t>(inner));
    f.Text(1, h - 2 - i, line, dim);
  }
  f.Text(1, h - 1, std::string("> "), dim);
  f.Put(3, h - 1, L' ', dim);
  f.Show();
}

}  // namespace

int main() {
  const CursesTerminal terminal;
  if (!terminal.Ok()) return 1;

  Model m;
  int h = 0;
  int w = 0;
  getmaxyx(stdscr, h, w);
  Draw(m, w, h);
  for (;;) {
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) continue;
    if (kind == OK && key == 3) break;  // Ctrl-C
    if (kind != KEY_CODE_YES) continue;
    if (key == KEY_DOWN) {
      m.Key("Down");
      if (m.cursor < 9) ++m.cursor;
    } else if (key == KEY_UP) {
      m.Key("Up");
      if (m.cursor > 0) --m.cursor;
    } else if (key == KEY_RESIZE) {
      getmaxyx(stdscr, h, w);
    } else {
      continue;
    }
    Draw(m, w, h);
  }
  return 0;
}
