#include "example/ui.h"

#include <cstdio>
#include <cstdlib>
#include <variant>

#include "example/ui_screen.h"
#include "widgets/term/ncurses_screen.h"

namespace demo {

using widgets::Event;
using widgets::KeyCtrlC;
using widgets::KeyEvent;
using widgets::PasteEvent;
using widgets::SizeEvent;

Ui::Ui() = default;
Ui::~Ui() = default;

std::unique_ptr<Ui> Ui::NewUi() {
  auto opened = widgets::OpenTermScreen();
  std::optional<widgets::ScreenError> error = opened.error;
  std::unique_ptr<Ui> ui;
  if (!error) ui = NewUiWith(std::move(opened.screen), &error);
  if (error) {
    std::fputs(error->text.c_str(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    std::exit(1);
  }
  return ui;
}

std::unique_ptr<Ui> Ui::NewUiWith(std::unique_ptr<widgets::TermScreen> surface,
                                  std::optional<widgets::ScreenError>* error) {
  auto ui = std::make_unique<Ui>();
  auto failure = ui->init(std::move(surface));
  if (error) *error = failure;
  return failure ? nullptr : std::move(ui);
}

std::optional<widgets::ScreenError> Ui::init(std::unique_ptr<widgets::TermScreen> surface) {
  if (!surface) return widgets::ScreenError{"no terminal surface"};
  tScreen = std::move(surface);
  if (auto error = tScreen->Begin()) return error;
  style = widgets::StyleDefault;
  tScreen->SetDefaultStyle(style);
  tScreen->ClearCells();
  SetScreen(std::make_unique<UiScreen>());
  return std::nullopt;
}

void Ui::SetScreen(std::unique_ptr<UiScreen> s) {
  screen = std::move(s);
  screen->Init(*this);
  const auto [width, height] = GetSize();
  screen->HandleResize(widgets::NewSizeEvent(width, height));
}

std::pair<std::int64_t, std::int64_t> Ui::GetSize() const { return tScreen->Dimensions(); }

std::optional<widgets::ScreenError> Ui::run() {
  Start();
  while (running) {
    drawFrame();
    handleEvent(tScreen->NextEvent());
    handleWaitingEvents();
  }
  return std::nullopt;
}

// Input that is already waiting is handled before the next frame, so that a
// burst (a paste, a held key) costs one frame instead of one per key. The
// menu bar sets its entries' focus as it draws: while it has the focus, each
// event is drawn into the grid (not shown) before the next, so the keys act
// exactly as they would with a frame after each.
void Ui::handleWaitingEvents() {
  while (running && tScreen->EventPending()) {
    if (screen->Root().Menu().Active()) {
      tScreen->ClearCells();
      screen->Draw();
    }
    handleEvent(tScreen->NextEvent());
  }
}

bool Ui::Step(const Event& ev) {
  if (!running) return false;
  drawFrame();
  handleEvent(ev);
  return running;
}

void Ui::drawFrame() {
  tScreen->ClearCells();
  screen->Draw();
  tScreen->Present();
}

void Ui::cleanup() {
  if (tScreen) tScreen->End();
}

void Ui::handleResize(const SizeEvent& ev) {
  w = ev.width;
  h = ev.height;
  screen->HandleResize(ev);
}

void Ui::handleEvent(const Event& ev) {
  if (const auto* size = std::get_if<SizeEvent>(&ev)) {
    tScreen->Resync();
    handleResize(*size);
  } else if (const auto* key = std::get_if<KeyEvent>(&ev)) {
    if (key->key == KeyCtrlC) {
      running = false;  // the key goes to nobody
      return;
    }
    KeyEvent copy = *key;
    screen->HandleKey(copy);
  } else if (const auto* paste = std::get_if<PasteEvent>(&ev)) {
    PasteEvent copy = *paste;  // to the focused widget, as text: no key acts
    screen->Root().HandlePaste(copy);
  }
}

int RunWithRecovery(Ui& ui) {
  try {
    ui.run();
  } catch (...) {
    ui.cleanup();
    throw;
  }
  ui.cleanup();
  return 0;
}

}  // namespace demo
