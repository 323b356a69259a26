#include "widgets/term/ncurses_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "widgets/term/detail/event_queue.h"
#include "widgets/term/detail/input_decoder.h"
#include "widgets/term/detail/ncurses_output.h"
#include "widgets/term/detail/terminal_input.h"
#include "widgets/term/detail/terminal_output.h"
#include "widgets/term/detail/terminal_session.h"
#include "widgets/term/detail/writer_output.h"

// Last: the terminfo header defines macros for many plain words.
#include <curses.h>
#include <term.h>

namespace widgets {

namespace {

ScreenError Error(std::string text) { return ScreenError{std::move(text)}; }

// The output WIDGETS_OUTPUT names, on the begun session: "ncurses" for
// ncurses' screen layer, else the library's own writer.
std::unique_ptr<detail::TerminalOutput> OpenOutput(const detail::TerminalSession& session,
                                                   std::optional<ScreenError>& error) {
  const char* choice = std::getenv("WIDGETS_OUTPUT");
  if (choice && std::string_view(choice) == "ncurses")
    return detail::NcursesOutput::Open(session, error);
  return std::make_unique<detail::WriterOutput>(session);
}

static_assert(NcursesScreen::kEscDelayMs == detail::TerminalInput::kEscDelayMs);

}  // namespace

// The surface is the three jobs put together: the session holds the
// terminal, the input source fills the queue, the output shows the grid.
struct NcursesScreen::Impl {
  explicit Impl(std::string termName) : session(std::move(termName)) {}

  detail::TerminalSession session;
  detail::EventQueue queue{true};
  std::optional<detail::TerminalInput> input;
  std::unique_ptr<detail::TerminalOutput> output;
  Grid grid{0, 0};
  CellStyle defaultStyle{};
  detail::CursorPlace cursor;
  std::optional<MouseMotion> mouse;  // none: off
  bool begun = false;
  bool ended = false;
  NcursesScreen* owner = nullptr;

  bool active() const { return begun && !ended; }
  std::optional<ScreenError> begin();
  void teardown();
  void takeSize();
  void signalled(bool resumed);
};

std::optional<ScreenError> NcursesScreen::Impl::begin() {
  if (auto error = session.Begin()) return error;
  input.emplace(session.InputFd(), session.SignalFd(), queue,
                detail::KeySequencesFromTerminfo(detail::TerminalSession::Capability),
                session.Utf8(), [this](bool resumed) { signalled(resumed); });
  std::optional<ScreenError> error;
  output = OpenOutput(session, error);
  if (!output) {
    teardown();
    return error;
  }
  takeSize();
  if (mouse) session.SetMouse(true, *mouse == MouseMotion::All);
  begun = true;
  ended = false;
  return std::nullopt;
}

// Output first: ncurses' end still writes to the session's terminal.
void NcursesScreen::Impl::teardown() {
  output.reset();
  input.reset();
  session.End();
}

// The output and the grid at the terminal's size; every cell counts as
// changed afterwards.
void NcursesScreen::Impl::takeSize() {
  const auto [w, h] = session.Size();
  output->Resize(w, h);
  grid.Resize(w, h, defaultStyle);
}

// A size change: input read before it comes first, then its SizeEvent. A
// resume after a stop, which gave the terminal back: the session takes it
// again, the size may have changed meanwhile, and everything is repainted.
void NcursesScreen::Impl::signalled(bool resumed) {
  const std::pair before{grid.Width(), grid.Height()};
  if (resumed) {
    session.Resume();
  } else {
    input->Flush();
  }
  takeSize();
  if (!resumed || std::pair{grid.Width(), grid.Height()} != before)
    queue.Post(SizeEvent{Clock::now(), grid.Width(), grid.Height()});
  if (resumed) owner->Resync();
}

NcursesScreen::NcursesScreen(std::string termName)
    : impl_(std::make_unique<Impl>(std::move(termName))) {
  impl_->owner = this;
}

NcursesScreen::~NcursesScreen() { End(); }

std::optional<ScreenError> NcursesScreen::Begin() {
  if (impl_->active()) return Error("the terminal surface has already begun");
  impl_->ended = false;
  impl_->begun = false;
  auto error = impl_->begin();
  if (!error) SetCellGrid(&impl_->grid);
  return error;
}

void NcursesScreen::End() {
  Impl& s = *impl_;
  if (!s.active()) return;
  SetCellGrid(nullptr);
  s.ended = true;
  s.teardown();
}

void NcursesScreen::SetDefaultStyle(CellStyle style) { impl_->defaultStyle = style; }

void NcursesScreen::ClearCells() {
  if (impl_->ended) return;
  impl_->grid.Clear(impl_->defaultStyle);
}

void NcursesScreen::Present() {
  Impl& s = *impl_;
  if (!s.active()) return;
  s.output->Present(s.grid, s.cursor);
}

void NcursesScreen::Resync() {
  Impl& s = *impl_;
  if (!s.active()) return;
  s.grid.MarkAllChanged();
  s.output->Forget();
  Present();
}

void NcursesScreen::SetCursor(std::optional<std::pair<std::int64_t, std::int64_t>> at) {
  impl_->cursor = at;
}

void NcursesScreen::SetMouse(bool on, MouseMotion motion) {
  impl_->mouse = on ? std::optional(motion) : std::nullopt;
  impl_->session.SetMouse(on, motion == MouseMotion::All);
}

std::pair<std::int64_t, std::int64_t> NcursesScreen::Dimensions() const {
  return {impl_->grid.Width(), impl_->grid.Height()};
}

bool NcursesScreen::ShowsUnicode() const { return impl_->session.Utf8(); }

Event NcursesScreen::NextEvent() {
  return impl_->active() ? impl_->input->Next(std::nullopt) : Event{};
}

Event NcursesScreen::NextEventUntil(TimePoint deadline) {
  return impl_->active() ? impl_->input->Next(deadline) : Event{};
}

void NcursesScreen::PostEvent(Event ev) { impl_->queue.Post(std::move(ev)); }

bool NcursesScreen::EventPending() { return impl_->active() && impl_->input->Pending(); }

OpenResult OpenTermScreen() {
  const char* env = std::getenv("TERM");
  if (env == nullptr || *env == '\0') {
    return {nullptr, Error("the terminal type is not set (TERM is empty)")};
  }
  const std::string term = env;
  // setupterm with an error pointer prints nothing; it leaves the description
  // in cur_term, which is put back as it was.
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  TERMINAL* previous = cur_term;
  int err = 0;
  const int rc = setupterm(term.c_str(), fd >= 0 ? fd : STDERR_FILENO, &err);
  if (fd >= 0) close(fd);
  std::optional<ScreenError> problem;
  if (rc != OK) {
    problem = err == -1 ? Error("no terminal description database was found (TERM \"" +
                                detail::PrintableTerm(term) + "\")")
                        : Error("terminal type \"" + detail::PrintableTerm(term) +
                                "\" has no description (TERM)");
  } else if (detail::TerminalSession::Capability("cup") == nullptr) {
    problem = Error("terminal type \"" + detail::PrintableTerm(term) +
                    "\" cannot move the cursor (TERM)");
  }
  if (rc == OK) {
    TERMINAL* mine = set_curterm(previous);
    if (mine != previous) del_curterm(mine);
  }
  if (problem) return {nullptr, problem};
  return {std::make_unique<NcursesScreen>(term), std::nullopt};
}

}  // namespace widgets
