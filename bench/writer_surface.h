/*
 * Turns drawn cells into terminal output and keeps count of it. Drawing fills grid_, and Present
 * passes that grid and the cursor to writer_, whose returned bytes replace last_ and add to the
 * running totals. Style and cursor changes are only stored, so they show from the next ClearCells
 * and Present respectively. There is no input: events posted are dropped and both waits return an
 * empty event at once.
 */
#pragma once

// A surface whose Present goes through the library's output writer, as the
// terminal surface's does, into bytes that are counted instead of written:
// the writer's figures without a terminal.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "widgets/term/detail/output_writer.h"
#include "widgets/term/term_screen.h"

namespace bench {

class WriterScreen : public widgets::TermScreen {
 public:
  WriterScreen(std::int64_t w, std::int64_t h, const std::string& term = "xterm-256color")
      : writer_(Load(term)), grid_(w, h) {
    SetCellGrid(&grid_);
  }

  std::optional<widgets::ScreenError> Begin() override { return std::nullopt; }
  void End() override {}
  void SetDefaultStyle(widgets::CellStyle style) override { style_ = style; }
  void ClearCells() override { grid_.Clear(style_); }
  void Present() override {
    last_ = writer_.Frame(grid_, cursor_);
    bytes_ += last_.size();
    // An empty frame is no write: Presents of 120, 0 and 30 bytes give 150 bytes in 2 writes.
    writes_ += last_.empty() ? 0 : 1;
  }
  void Resync() override {
    // Forget comes first, so that the frame is composed without the writer's memory of earlier
    // ones; its bytes join the totals too.
    writer_.Forget();
    Present();
  }
  void SetCursor(std::optional<std::pair<std::int64_t, std::int64_t>> at) override { cursor_ = at; }
  std::pair<std::int64_t, std::int64_t> Dimensions() const override {
    return {grid_.Width(), grid_.Height()};
  }
  widgets::Event NextEvent() override { return std::monostate{}; }
  widgets::Event NextEventUntil(widgets::TimePoint) override { return std::monostate{}; }
  void PostEvent(widgets::Event) override {}
  bool EventPending() override { return false; }

  // What the last Present wrote, and the totals so far.
  const std::string& LastFrame() const { return last_; }
  std::size_t Bytes() const { return bytes_; }
  std::size_t Writes() const { return writes_; }
  widgets::Grid& Cells() { return grid_; }

 private:
  static widgets::detail::TerminalCaps Load(const std::string& term) {
    std::string why;
    auto caps = widgets::detail::TerminalCaps::Load(term, &why);
    if (!caps) {
      std::fprintf(stderr, "%s: %s\n", term.c_str(), why.c_str());
      // Runs while writer_ is being initialized, so a failed load ends the program before any
      // screen exists.
      std::exit(2);
    }
    return *caps;
  }

  widgets::detail::OutputWriter writer_;
  widgets::Grid grid_;
  widgets::CellStyle style_{};
  std::optional<std::pair<std::int64_t, std::int64_t>> cursor_;
  std::string last_;
  // Never reset: measure a stretch by the difference between two readings.
  std::size_t bytes_ = 0, writes_ = 0;
};

}  // namespace bench
