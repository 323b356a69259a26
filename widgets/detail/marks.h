#pragma once

#include "widgets/term/term_screen.h"

// The marks the widgets draw (a bullet, an arrow, a bar's eighths) have ASCII
// forms for a terminal that shows no Unicode. Not for users.

namespace widgets::detail {

// `unicode` where the screen shows it, else its ASCII form.
inline char32_t Mark(const TermScreen& screen, char32_t unicode, char32_t ascii) {
  return screen.ShowsUnicode() ? unicode : ascii;
}

}  // namespace widgets::detail
