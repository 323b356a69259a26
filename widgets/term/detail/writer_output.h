#pragma once

#include <memory>

#include "widgets/term/detail/output_writer.h"
#include "widgets/term/detail/terminal_output.h"
#include "widgets/term/detail/terminal_session.h"

namespace widgets::detail {

// The default output: the library's own writer (output_writer.h) on the
// session's terminal description, one write a frame, none when nothing
// changed.
class WriterOutput final : public TerminalOutput {
 public:
  // On the begun session, whose description is terminfo's current one.
  explicit WriterOutput(const TerminalSession& session);

  void Present(Grid& grid, CursorPlace cursor) override;
  void Forget() override { writer_.Forget(); }
  // The writer sees the grid's new size at the next frame and repaints.
  void Resize(std::int64_t /*width*/, std::int64_t /*height*/) override {}

 private:
  OutputWriter writer_;
  int fd_;
};

}  // namespace widgets::detail
