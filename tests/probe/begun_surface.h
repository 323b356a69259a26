// The terminal surface a probe draws on, begun; on failure the reason is
// printed and the pointer is empty.
#pragma once

#include <cstdio>
#include <memory>

#include "widgets/term/ncurses_screen.h"

namespace probe {

inline std::unique_ptr<widgets::TermScreen> BegunSurface() {
  widgets::OpenResult opened = widgets::OpenTermScreen();
  if (!opened.screen) {
    std::printf("%s\n", opened.error ? opened.error->text.c_str() : "no terminal surface");
    return nullptr;
  }
  if (auto err = opened.screen->Begin()) {
    std::printf("%s\n", err->text.c_str());
    return nullptr;
  }
  return std::move(opened.screen);
}

}  // namespace probe
