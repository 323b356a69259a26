#pragma once

// Drawing one widget on a fresh in-memory screen, for the widgets' tests.

#include <cstdint>
#include <string>
#include <vector>

#include "widgets/term/memory_screen.h"
#include "widgets/widget.h"

namespace widgets::testing {

// Gives `w` the size and position, clears the screen, draws `w` and gives the
// whole screen as styled text lines.
inline std::vector<std::string> DrawStyled(Widget& w, MemoryScreen& screen, Coord pos, Coord size) {
  w.HandleResize(size.ResizeEvent());
  w.SetPos(pos);
  screen.ClearCells();
  w.Draw(screen);
  const auto [width, height] = screen.Dimensions();
  return screen.DumpStyled(0, 0, width, height);
}

// The same as plain text.
inline std::vector<std::string> Draw(Widget& w, MemoryScreen& screen, Coord pos, Coord size) {
  DrawStyled(w, screen, pos, size);
  return screen.Dump();
}

// A key event for a typed character or a key code.
inline KeyEvent Rune(char32_t ch) { return NewKeyEvent(KeyRune, ch, ModNone); }
// Control keys carry their own code as the character, as the surfaces give them.
inline KeyEvent Key(KeyCode code) {
  return NewKeyEvent(code, code < 128 ? static_cast<char32_t>(code) : 0, ModNone);
}

}  // namespace widgets::testing
