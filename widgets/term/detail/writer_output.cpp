#include "widgets/term/detail/writer_output.h"

namespace widgets::detail {

namespace {

OutputWriter::Charset CharsetOf(const TerminalSession& session) {
  if (session.Utf8()) return OutputWriter::Charset::kUtf8;
  return session.Ascii() ? OutputWriter::Charset::kAscii : OutputWriter::Charset::kOther;
}

}  // namespace

WriterOutput::WriterOutput(const TerminalSession& session)
    : writer_(TerminalCaps::FromCurrentTerminal(), CharsetOf(session)), fd_(session.OutputFd()) {}

// A terminal that fails a write has gone away; the input source sees that
// and reports it, so the frame is dropped here.
void WriterOutput::Present(Grid& grid, CursorPlace cursor) {
  const std::string_view bytes = writer_.Frame(grid, cursor);
  if (!bytes.empty()) static_cast<void>(WriteAll(fd_, bytes));
}

}  // namespace widgets::detail
