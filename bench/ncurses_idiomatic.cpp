// The yardstick for the per-key figures: the demo's screen written on
// ncursesw the way a skilled ncurses programmer would write it.
//
// One window per part of the screen (the menu bar, the visible part of the
// list, the button row, the console's frame and its scrolling log inside),
// each drawn once; a key then touches only what it changes: the list
// cursor's two rows get their attributes swapped with wchgat, the log
// scrolls and gets the key's four trace lines at the bottom, and
// wnoutrefresh + doupdate hand ncurses just those windows. The picture is
// the demo's (bench/reference_picture_test.py checks it in tmux), and the
// terminal settings are those of the library's surface (raw, no echo, no CR
// translation, keypad, cursor hidden and left where the update ends).
//
// Where the console covers the lower part of the list or the button row,
// those windows stop at the console's top row rather than overlapping it.
//
// Ctrl-C ends it; a size change builds the windows anew at the new size.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <curses.h>

#include "curses_terminal.h"
#include "reference_text.h"

namespace {

constexpr int kItems = 10;
constexpr int kConsoleRows = 20;  // the console's box, its bottom border below the grid
constexpr int kLogRows = kConsoleRows - 2;

struct Model {
  int cursor = 0;
  // The lines already shown, kept only to draw the log anew after a resize.
  std::vector<std::string> log{"LL: Setting Active: test-list", "LL: Not Active",
                               "LL: Setting Active: btn-cancel"};
};

// The four trace lines the demo writes for a key on its way to the list.
std::vector<std::string> TraceOf(const char* key) {
  return {"Looking for widget to pass too...", "Passing through to widget: test",
          std::string("LL: Handling Event: ") + key, "LL: Pushing to Widget: test-list"};
}

// The cursor stays where an update ends: no move back to a window's cursor.
WINDOW* Made(WINDOW* win) {
  if (win != nullptr) leaveok(win, TRUE);
  return win;
}

std::string ItemText(int i) { return "Item " + std::to_string(i); }

void PutWide(WINDOW* win, int y, int x, const wchar_t* text) { mvwaddwstr(win, y, x, text); }

std::wstring Repeat(wchar_t c, int n) {
  return std::wstring(static_cast<std::size_t>(std::max(n, 0)), c);
}

// The windows of one screen size; all null where a part has no room.
class Screen {
 public:
  Screen(const Model& m, int width, int height) { Build(m, width, height); }
  ~Screen() {
    for (WINDOW* w : {log_, console_, buttons_, list_, menu_})
      if (w != nullptr) delwin(w);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // The cursor moved from `from` to `to`: two rows change attributes.
  void MoveCursor(int from, int to) {
    if (list_ == nullptr) return;
    mvwchgat(list_, 1 + from, 1, static_cast<int>(ItemText(from).size()), A_NORMAL, 0, nullptr);
    mvwchgat(list_, 1 + to, 1, static_cast<int>(ItemText(to).size()), A_REVERSE, 0, nullptr);
    wnoutrefresh(list_);
  }

  // One line more at the bottom of the log, the others one row up.
  void Append(const std::string& line) {
    if (log_ == nullptr) return;
    scroll(log_);
    PutLogLine(line);
  }

  void ShowLog() {
    if (log_ != nullptr) wnoutrefresh(log_);
  }

 private:
  void Build(const Model& m, int w, int h) {
    menu_ = Made(newwin(1, w, 0, 0));
    if (menu_ != nullptr) {
      mvwaddnstr(menu_, 0, 0, "Widget Example", w);
      wnoutrefresh(menu_);
    }
    // Under the bar a column of three equal shares: the list, the button row
    // and the console's share (the console itself covers the bottom rows).
    const int share = (h - 1) / 3;
    const int top = h - kConsoleRows;
    const int listRows = std::min(share, top - 1);
    if (listRows > 0 && (list_ = Made(newwin(listRows, w, 1, 0))) != nullptr) {
      for (int i = 0; i < kItems; ++i) {
        wattrset(list_, i == m.cursor ? A_REVERSE : A_NORMAL);
        mvwaddnstr(list_, 1 + i, 1, ItemText(i).c_str(), w - 1);
      }
      wattrset(list_, A_NORMAL);
      wnoutrefresh(list_);
    }
    const int buttonRows = std::min(3, top - (1 + share));
    if (share >= 3 && buttonRows > 0 &&
        (buttons_ = Made(newwin(buttonRows, w, 1 + share, 0))) != nullptr) {
      const int half = w / 2;
      DrawButton(buttons_, 0, half, "Cancel");
      DrawButton(buttons_, half, half, "Ok");
      wnoutrefresh(buttons_);
    }
    if (top >= 0 && w >= 3) BuildConsole(m, w, top);
  }

  // A three-row rounded button from column x, `width` columns wide.
  static void DrawButton(WINDOW* win, int x, int width, const std::string& label) {
    const std::wstring edge = Repeat(L'─', width - 2);
    PutWide(win, 0, x, (L"╭" + edge + L"╮").c_str());
    PutWide(win, 1, x, L"│");
    mvwaddstr(win, 1, x + 1, Centred(label, width - 2).c_str());
    PutWide(win, 1, x + width - 1, L"│");
    PutWide(win, 2, x, (L"╰" + edge + L"╯").c_str());
  }

  // The console without the focus: a dimmed box open at the bottom, the log
  // inside it newest at the bottom, the prompt on the last row.
  void BuildConsole(const Model& m, int w, int top) {
    console_ = Made(newwin(kConsoleRows, w, top, 0));
    if (console_ == nullptr) return;
    wbkgd(console_, ' ' | A_DIM);
    PutWide(console_, 0, 0, (L"┌" + Repeat(L'─', w - 2) + L"┐").c_str());
    for (int y = 1; y < kConsoleRows; ++y) {
      PutWide(console_, y, 0, L"│");
      PutWide(console_, y, w - 1, L"│");
    }
    mvwaddstr(console_, kConsoleRows - 1, 1, "> ");
    wnoutrefresh(console_);
    log_ = Made(derwin(console_, kLogRows, w - 2, 1, 1));
    if (log_ == nullptr) return;
    wbkgdset(log_, ' ' | A_DIM);
    scrollok(log_, TRUE);
    idlok(log_, TRUE);
    const std::size_t shown = std::min<std::size_t>(m.log.size(), kLogRows);
    for (std::size_t i = m.log.size() - shown; i < m.log.size(); ++i) Append(m.log[i]);
    wnoutrefresh(log_);
  }

  // Written without moving the cursor, so that a line as wide as the log
  // does not wrap and scroll it once more.
  void PutLogLine(const std::string& line) {
    const int width = getmaxx(log_);
    std::vector<chtype> cells;
    for (std::size_t i = 0; i < line.size() && static_cast<int>(i) < width; ++i)
      cells.push_back(static_cast<unsigned char>(line[i]) | A_DIM);
    mvwaddchnstr(log_, kLogRows - 1, 0, cells.data(), static_cast<int>(cells.size()));
  }

  WINDOW* menu_ = nullptr;
  WINDOW* list_ = nullptr;
  WINDOW* buttons_ = nullptr;
  WINDOW* console_ = nullptr;
  WINDOW* log_ = nullptr;
};

void Key(Model& m, Screen& s, const char* name, int step) {
  for (std::string& line : TraceOf(name)) {
    s.Append(line);
    m.log.push_back(std::move(line));
  }
  const int to = std::clamp(m.cursor + step, 0, kItems - 1);
  if (to != m.cursor) s.MoveCursor(m.cursor, to);
  m.cursor = to;
  s.ShowLog();
  doupdate();
}

}  // namespace

int main() {
  const CursesTerminal terminal;
  if (!terminal.Ok()) return 1;

  Model m;
  // stdscr stays blank underneath the windows; refreshed once here, so that
  // reading keys from it never repaints it over them.
  wnoutrefresh(stdscr);
  auto s = std::make_unique<Screen>(m, COLS, LINES);
  doupdate();
  for (;;) {
    wint_t key = 0;
    const int kind = get_wch(&key);
    if (kind == ERR) continue;
    if (kind == OK && key == 3) break;  // Ctrl-C
    if (kind != KEY_CODE_YES) continue;
    if (key == KEY_DOWN) {
      Key(m, *s, "Down", 1);
    } else if (key == KEY_UP) {
      Key(m, *s, "Up", -1);
    } else if (key == KEY_RESIZE) {
      s.reset();
      clear();  // repainted in full, as after any size change
      wnoutrefresh(stdscr);
      s = std::make_unique<Screen>(m, COLS, LINES);
      doupdate();
    }
  }
  s.reset();
  return 0;
}
