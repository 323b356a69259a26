#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "widgets/term/grid.h"

namespace widgets::detail {

// Where the terminal shows its cursor: column and row, none hidden.
using CursorPlace = std::optional<std::pair<std::int64_t, std::int64_t>>;

// The terminal surface's output: brings the terminal from what it shows to
// what the grid holds. It is the grid's only taker of changes. It writes to
// the session's terminal and knows nothing of the input or the session's
// modes.
class TerminalOutput {
 public:
  TerminalOutput() = default;
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  virtual ~TerminalOutput() = default;

  // Shows what changed in `grid` since the last call, and the cursor.
  virtual void Present(Grid& grid, CursorPlace cursor) = 0;
  // What the terminal shows is no longer known (Resync, resume after a
  // stop): the next Present repaints everything.
  virtual void Forget() = 0;
  // The terminal is now `width` x `height` cells, the grid's size from the
  // next Present on.
  virtual void Resize(std::int64_t width, std::int64_t height) = 0;
};

}  // namespace widgets::detail
