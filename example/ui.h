#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "widgets/term/cell_style.h"
#include "widgets/term/events.h"
#include "widgets/term/term_screen.h"

namespace demo {

class UiScreen;

// The application: owns the terminal surface and the installed screen, and
// runs the loop (clear, draw, present, then act on every event waiting).
class Ui {
 public:
  Ui();
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // Opens and begins the real terminal surface and installs the demo screen.
  // On failure prints the error line on standard output and exits with 1.
  static std::unique_ptr<Ui> NewUi();
  // The same over a surface of the caller's (tests use the in-memory one);
  // gives the error instead of exiting.
  static std::unique_ptr<Ui> NewUiWith(std::unique_ptr<widgets::TermScreen> surface,
                                       std::optional<widgets::ScreenError>* error = nullptr);

  // Installs the screen, lets it build itself and gives it its first size.
  void SetScreen(std::unique_ptr<UiScreen> s);
  // The surface's dimensions (width, height).
  std::pair<std::int64_t, std::int64_t> GetSize() const;

  // The loop; returns when stopped (Ctrl-C or stop()).
  std::optional<widgets::ScreenError> run();
  // Ends the loop before its next pass.
  void stop() { running = false; }
  // Gives the terminal back. Safe to call more than once.
  void cleanup();

  widgets::TermScreen& Surface() { return *tScreen; }
  UiScreen& Screen() { return *screen; }
  widgets::CellStyle Style() const { return style; }
  bool Running() const { return running; }

  // Marks the loop as running; run() starts with it.
  void Start() { running = true; }
  // One pass of run()'s loop with `ev` in place of the wait: clear, draw,
  // present, act. Does nothing once the loop has ended; gives whether it runs.
  bool Step(const widgets::Event& ev);

 private:
  std::optional<widgets::ScreenError> init(std::unique_ptr<widgets::TermScreen> surface);
  void drawFrame();
  void handleWaitingEvents();
  void handleResize(const widgets::SizeEvent& ev);
  // Acts on one event: a resize, a key, or nothing.
  void handleEvent(const widgets::Event& ev);

  std::int64_t h = 0;
  std::int64_t w = 0;
  bool running = false;
  std::unique_ptr<widgets::TermScreen> tScreen;
  widgets::CellStyle style{};
  std::unique_ptr<UiScreen> screen;
  std::int64_t cursor = 0;
};

// The entry point's run: the loop inside a recovery that gives the terminal
// back before any failure escaping it goes on (and is reported). Gives the
// exit status for a normal end.
int RunWithRecovery(Ui& ui);

}  // namespace demo
