#pragma once

#include <memory>
#include <optional>

#include "widgets/term/detail/terminal_output.h"
#include "widgets/term/detail/terminal_session.h"

namespace widgets::detail {

// The output through ncurses' screen layer (newterm, doupdate): the
// reference the library's own writer is compared with, selected with
// WIDGETS_OUTPUT=ncurses. ncurses' cells hold a character and the marks
// that take no column after it, so a longer cluster shows as its first
// character (a flag as its region's two letters); in an ASCII locale what is
// not ASCII shows as '?' a column, box drawing through the line-drawing set.
class NcursesOutput final : public TerminalOutput {
 public:
  // ncurses on the begun session's terminal, or the reason it cannot start.
  static std::unique_ptr<TerminalOutput> Open(const TerminalSession& session,
                                              std::optional<ScreenError>& error);
  ~NcursesOutput() override;

  void Present(Grid& grid, CursorPlace cursor) override;
  void Forget() override;
  void Resize(std::int64_t width, std::int64_t height) override;

 private:
  struct Impl;
  explicit NcursesOutput(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace widgets::detail
