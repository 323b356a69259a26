#include "widgets/term/detail/ncurses_output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/term/detail/color_match.h"
#include "widgets/term/detail/terminfo_acs.h"
#include "widgets/term/unicode.h"
#include "widgets/term/utf8_codec.h"

// Last: the curses headers define macros for many plain words.
#include <curses.h>
#include <term.h>

namespace widgets::detail {

namespace {

// A flag (two regional indicators) as the two letters of its region code,
// which any character set holds: "FR" for the French flag.
bool FlagLetters(std::string_view cluster, wchar_t& first, wchar_t& second) {
  constexpr char32_t kA = 0x1F1E6, kZ = 0x1F1FF;
  const auto letter = [](char32_t cp) { return static_cast<wchar_t>(L'A' + (cp - kA)); };
  std::size_t pos = 0;
  const unicode::Decoded a = unicode::DecodeUtf8(cluster, pos);
  pos += a.length;
  if (!a.valid || a.cp < kA || a.cp > kZ || pos >= cluster.size()) return false;
  const unicode::Decoded b = unicode::DecodeUtf8(cluster, pos);
  if (!b.valid || b.cp < kA || b.cp > kZ || pos + b.length != cluster.size()) return false;
  first = letter(a.cp);
  second = letter(b.cp);
  return true;
}

// The line-drawing character that stands for a box-drawing character
// U+2500..U+257F (light, heavy, double, dashed and rounded alike), or nullptr.
const cchar_t* LineDrawing(char32_t ch) {
  // An address into the table ncurses fills at newterm.
  const char letter = AcsLetter(ch);
  return letter != 0 ? NCURSES_WACS(letter) : nullptr;
}

}  // namespace

struct NcursesOutput::Impl {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;  // owns a copy of the session's output descriptor
  bool utf8 = true;
  bool ascii = false;
  const Grid* grid = nullptr;  // the grid of the Present under way
  std::vector<cchar_t> run;    // one run of cells on its way to stdscr

  // Colour pairs, set up only once a cell has a colour. They come from
  // ncurses' alloc_pair, which reuses the least recently used one when all
  // are taken.
  bool colorsTried = false, colorsOk = false, defaultColorsOk = false, directColor = false;
  int colorCount = 0;

  ~Impl();
  void putRun(std::int64_t y, std::int64_t x, std::span<const Grid::Slot> slots);
  static attr_t attrsOf(const Grid::Slot& c);
  int glyph(const Grid::Slot& c, wchar_t (&text)[CCHARW_MAX + 1], attr_t& attrs, wchar_t& second);
  bool shows(const wchar_t* text, std::size_t n, int width, bool whole) const;
  int pairFor(CellStyle s);
};

NcursesOutput::Impl::~Impl() {
  if (screen) {
    curs_set(1);
    keypad(stdscr, FALSE);
    endwin();
    delscreen(screen);
  }
  if (out) std::fclose(out);
}

std::unique_ptr<TerminalOutput> NcursesOutput::Open(const TerminalSession& session,
                                                    std::optional<ScreenError>& error) {
  auto impl = std::make_unique<Impl>();
  impl->utf8 = session.Utf8();
  impl->ascii = session.Ascii();
  const int fd = dup(session.OutputFd());
  impl->out = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (!impl->out) {
    if (fd >= 0) close(fd);
    error = ScreenError{"cannot use the controlling terminal /dev/tty for ncurses"};
    return nullptr;
  }
  // ncurses starts at the description's size, whatever LINES/COLUMNS say
  // (30000x30000 would take gigabytes before any check); Resize then sets the
  // session's. The session has set the terminal's modes already, and ncurses
  // is told below to keep them.
  use_env(FALSE);
  impl->screen = newterm(session.TermName().c_str(), impl->out, impl->out);
  if (!impl->screen) {
    // A description without a size (linux, say) leaves ncurses only the
    // terminal's and the environment's.
    use_env(TRUE);
    impl->screen = newterm(session.TermName().c_str(), impl->out, impl->out);
  }
  if (!impl->screen) {
    error = ScreenError{"cannot start ncurses on the terminal of type \"" +
                        PrintableTerm(session.TermName()) + "\" (TERM)"};
    return nullptr;
  }
  set_term(impl->screen);
  // Until a screen has once been ended and resumed, ncurses writes its output
  // out at every cursor move. Ended now, before anything is drawn, and resumed
  // by the first update, every later update is a single write.
  endwin();
  // ncurses' own idea of the modes (it puts them back at each update after
  // an end) made the session's: raw, no echo, NL as itself.
  raw();
  noecho();
  nonl();
  session.ApplyModes();
  def_prog_mode();
  // Keypad transmit mode is the session's, but ncurses would turn it off at
  // its first update unless it keeps it on itself.
  keypad(stdscr, TRUE);
  typeahead(-1);  // never cut an update short because input is waiting
  leaveok(stdscr, TRUE);
  curs_set(0);
  return std::unique_ptr<TerminalOutput>(new NcursesOutput(std::move(impl)));
}

NcursesOutput::NcursesOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NcursesOutput::~NcursesOutput() = default;

void NcursesOutput::Present(Grid& grid, CursorPlace cursor) {
  Impl& s = *impl_;
  s.grid = &grid;
  grid.TakeChanges([&s](std::int64_t y, std::int64_t x, std::span<const Grid::Slot> slots) {
    s.putRun(y, x, slots);
  });
  s.grid = nullptr;
  const bool shown = cursor && grid.Inside(cursor->first, cursor->second);
  leaveok(stdscr, shown ? FALSE : TRUE);
  if (shown) wmove(stdscr, static_cast<int>(cursor->second), static_cast<int>(cursor->first));
  curs_set(shown ? 1 : 0);
  wnoutrefresh(stdscr);
  doupdate();
}

void NcursesOutput::Forget() { clearok(curscr, TRUE); }

// Shrunk first, then grown: resizeterm passes through the larger of both
// sides, which for 32767x24 to 80x26214 would be billions of cells.
void NcursesOutput::Resize(std::int64_t width, std::int64_t height) {
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  const int rows0 = std::min(LINES, h), cols0 = std::min(COLS, w);
  if (rows0 != LINES || cols0 != COLS) resizeterm(rows0, cols0);
  if (w != COLS || h != LINES) resizeterm(h, w);
}

int NcursesOutput::Impl::pairFor(CellStyle s) {
  if (s.fg == ColorDefault && s.bg == ColorDefault) return 0;
  if (!colorsTried) {
    colorsTried = true;
    colorsOk = has_colors() && start_color() == OK;
    defaultColorsOk = colorsOk && use_default_colors() == OK;
    colorCount = colorsOk ? COLORS : 0;
    // A direct-colour description (xterm-direct) says RGB, as a flag or a number.
    directColor = colorCount >= 0x1000000 && (tigetflag("RGB") > 0 || tigetnum("RGB") > 0);
  }
  if (!colorsOk) return 0;
  const auto shown = [&](Color c, int fallback) {
    const int n = detail::TerminalColor(c, colorCount, directColor);
    return n < 0 && !defaultColorsOk ? fallback : n;
  };
  const int pair = alloc_pair(shown(s.fg, COLOR_WHITE), shown(s.bg, COLOR_BLACK));
  return pair < 0 ? 0 : pair;
}

attr_t NcursesOutput::Impl::attrsOf(const Grid::Slot& c) {
  attr_t attrs = A_NORMAL;
  if (c.attrs & AttrBold) attrs |= A_BOLD;
  if (c.attrs & AttrDim) attrs |= A_DIM;
  if (c.attrs & AttrReverse) attrs |= A_REVERSE;
  if (c.attrs & AttrItalic) attrs |= A_ITALIC;
  return attrs;
}

// The characters that show cell `c` on this terminal, into `text` (ended by
// a 0), and the columns they take: its own cluster where the character set
// holds it and ncurses gives it the grid's width, else a stand-in. A wide
// cell shown in one column gets `second` in its continuation.
int NcursesOutput::Impl::glyph(const Grid::Slot& c, wchar_t (&text)[CCHARW_MAX + 1], attr_t& attrs,
                               wchar_t& second) {
  const int width = c.Width();
  std::string buf;
  const std::string_view cluster = grid->Text(c, buf);
  std::size_t n = 0;
  std::size_t pos = 0;
  while (pos < cluster.size() && n < CCHARW_MAX) {
    const unicode::Decoded d = unicode::DecodeUtf8(cluster, pos);
    const auto wc = static_cast<wchar_t>(d.cp);
    // The first character takes the columns; ncurses holds only marks that
    // take none after it.
    if (n > 0 && wcwidth(wc) != 0) break;
    if (n == 0 && (!d.valid || !unicode::IsPrintable(d.cp))) {
      text[n++] = L'\uFFFD';
      break;
    }
    text[n++] = wc;
    pos += d.length;
  }
  const bool whole = pos == cluster.size();
  // Part of a cluster (a ZWJ sequence, a skin tone) would join whatever the
  // terminal gets next: such a cluster shows as its first character alone.
  if (!whole) n = 1;
  text[n] = L'\0';
  if (width == 2 && FlagLetters(cluster, text[0], second)) {
    text[1] = L'\0';
    return 1;
  }
  if (!shows(text, n, width, whole)) {
    if (const cchar_t* line = width == 1 ? LineDrawing(text[0]) : nullptr) {
      attr_t lineAttrs = A_NORMAL;
      short linePair = 0;
      if (getcchar(line, text, &lineAttrs, &linePair, nullptr) == ERR) text[0] = L'+';
      text[1] = L'\0';
      attrs |= lineAttrs & A_ALTCHARSET;
      return 1;
    }
    // One '?' a column, so that the columns stay the grid's.
    text[0] = L'?';
    text[1] = L'\0';
    return 1;
  }
  return width;
}

// Whether the terminal shows these characters in `width` columns: the
// character set holds each of them (`whole`: they are the whole cluster) and
// ncurses counts the same width. UTF-8 may drop what ncurses cannot hold
// after the first character.
bool NcursesOutput::Impl::shows(const wchar_t* text, std::size_t n, int width, bool whole) const {
  if (n == 0 || wcwidth(text[0]) != width) return false;
  if (utf8) return true;
  if (!whole) return false;
  if (ascii) return n == 1 && text[0] >= 0x20 && text[0] < 0x7F;
  char bytes[MB_LEN_MAX];
  for (std::size_t i = 0; i < n; ++i) {
    std::mbstate_t state{};
    if (std::wcrtomb(bytes, text[i], &state) == static_cast<std::size_t>(-1)) return false;
  }
  return true;
}

// One call for the whole run. add_wchnstr neither moves the cursor nor wraps,
// so the bottom-right cell is no special case here. A wide character is one
// entry that ncurses gives two columns; shown by a stand-in, its continuation
// gets one of its own.
void NcursesOutput::Impl::putRun(std::int64_t y, std::int64_t x,
                                 std::span<const Grid::Slot> slots) {
  run.resize(slots.size());
  std::size_t n = 0;
  // Printable ASCII, most of what is drawn, copies a blank of its style made
  // once per style in the run and puts its character in.
  std::optional<CellStyle> asciiStyle;
  cchar_t asciiBlank{};
  bool skipContinuation = false;
  wchar_t second = L'?';  // the stand-in of the next continuation
  for (const Grid::Slot& c : slots) {
    cchar_t& cc = run[n];
    if (c.ch >= 0x20 && c.ch < 0x7F && !(c.meta & Grid::kPooled)) {
      if (asciiStyle != c.Style()) {
        asciiStyle = c.Style();
        const int pair = pairFor(c.Style());
        setcchar(&asciiBlank, L" ", attrsOf(c), 0, &pair);
      }
      cc = asciiBlank;
      cc.chars[0] = static_cast<wchar_t>(c.ch);
      ++n;
      continue;
    }
    if ((c.meta & Grid::kContinuation) && skipContinuation) {
      skipContinuation = false;
      continue;
    }
    wchar_t text[CCHARW_MAX + 1] = {L'?', L'\0'};
    attr_t attrs = attrsOf(c);
    int taken = 1;
    if (c.meta & Grid::kContinuation) {
      text[0] = second;
    } else {
      second = L'?';
      taken = glyph(c, text, attrs, second);
    }
    skipContinuation = taken == 2;
    const int pair = pairFor(c.Style());
    if (setcchar(&cc, text, attrs, 0, &pair) == ERR) {
      setcchar(&cc, L"?", attrs, 0, &pair);
    }
    ++n;
  }
  mvwadd_wchnstr(stdscr, static_cast<int>(y), static_cast<int>(x), run.data(), static_cast<int>(n));
}

}  // namespace widgets::detail
