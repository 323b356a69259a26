// The terminal as the reference ncurses programs take it: /dev/tty through
// newterm, with the settings of the library's surface (raw, no echo, no CR
// translation, keypad, a 25 ms escape delay, cursor hidden and left where the
// update ends), so that they differ from the demo only in how the picture is
// made. Given back when it goes out of scope.
#pragma once

#include <clocale>
#include <cstdio>

#include <curses.h>

class CursesTerminal {
 public:
  CursesTerminal() {
    std::setlocale(LC_ALL, "");
    tty_ = std::fopen("/dev/tty", "r+");
    if (tty_ == nullptr) {
      std::puts("cannot open /dev/tty");
      return;
    }
    screen_ = newterm(nullptr, tty_, tty_);
    if (screen_ == nullptr) {
      std::puts("unknown terminal type");
      return;
    }
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(25);
    typeahead(-1);
    leaveok(stdscr, TRUE);
    curs_set(0);
  }
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;
  ~CursesTerminal() {
    if (screen_ != nullptr) {
      endwin();
      delscreen(screen_);
    }
    if (tty_ != nullptr) std::fclose(tty_);
  }

  /// Whether the terminal was taken (else a line saying why was printed).
  bool Ok() const { return screen_ != nullptr; }

 private:
  FILE* tty_ = nullptr;
  SCREEN* screen_ = nullptr;
};
