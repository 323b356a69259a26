#include "widgets/wdgt_cli.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "widgets/detail/text_edit.h"
#include "widgets/helpers/borders.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/detail/saturate.h"
#include "widgets/helpers/event_helpers.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

// What the input line starts with.
constexpr std::string_view kPrompt = "> ";

// Every piece between single spaces: k spaces give k + 1 words, so two
// spaces in a row give an empty word.
std::vector<std::string> SplitAtSpaces(std::string_view line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t sp = line.find(' '); sp != std::string_view::npos; sp = line.find(' ', start)) {
    words.emplace_back(line.substr(start, sp - start));
    start = sp + 1;
  }
  words.emplace_back(line.substr(start));
  return words;
}

// The bytes of `raw` from `at` that a wrapped row shows: the same bytes,
// except that the row has U+FFFD for each invalid byte. Their length, or
// npos when the row does not start at `at`.
std::size_t MatchRow(std::string_view raw, std::size_t at, std::string_view row) {
  constexpr std::string_view kStandIn = "\uFFFD";
  std::size_t i = at;
  for (std::size_t j = 0; j < row.size();) {
    if (i >= raw.size()) return std::string_view::npos;
    const unicode::Decoded d = unicode::DecodeUtf8(raw, i);
    const std::string_view shown = d.valid ? raw.substr(i, d.length) : kStandIn;
    if (row.substr(j, shown.size()) != shown) return std::string_view::npos;
    i += d.length;
    j += shown.size();
  }
  return i - at;
}

}  // namespace

// Where a row wrapped from `raw` lies, from `from` on: past the white space
// and line feeds that the wrapping dropped.
Cli::RawPiece Cli::FindRow(std::string_view raw, std::size_t from, std::string_view row) {
  for (std::size_t at = from; at <= raw.size();) {
    const std::size_t length = MatchRow(raw, at, row);
    if (length != std::string_view::npos) return {at, length};
    if (at == raw.size()) break;
    at += unicode::DecodeUtf8(raw, at).length;
  }
  return {from, 0};  // not reached: every row is a piece of its message
}

Cli::Cli() : input(std::make_unique<detail::TextBuffer>()) {}
Cli::~Cli() = default;

void Cli::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
  initKeyMap();
  tabbable = true;
  focusable = true;
}

void Cli::initKeyMap() {
  std::unordered_map<KeyCode, KeyHandler> keys;
  keys.reserve(10);
  // HandleKey takes Esc before it asks the key map, so this binding is never
  // reached through it; it keeps the map a full account of the console's keys.
  keys.emplace(KeyEsc, [this](KeyEvent&) {
    active = false;
    return true;
  });
  keys.emplace(KeyUp, [this](KeyEvent&) { return historyUp(); });
  keys.emplace(KeyDown, [this](KeyEvent&) { return historyDown(); });
  keys.emplace(KeyLeft, [this](KeyEvent&) { return moveCursor(-1); });
  keys.emplace(KeyRight, [this](KeyEvent&) { return moveCursor(1); });
  keys.emplace(KeyCtrlU, [this](KeyEvent&) {
    input->Replace(0, input->Cursor().index, {});
    return true;
  });
  keys.emplace(KeyTab, [this](KeyEvent&) { return complete(); });
  keys.emplace(KeyEnter, [this](KeyEvent&) { return runLine(); });
  keys.emplace(KeyPgUp, [this](KeyEvent&) { return pageUp(); });
  keys.emplace(KeyPgDn, [this](KeyEvent&) { return pageDown(); });
  keyMap = NewKeyMap(std::move(keys));
}

bool Cli::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  if (helpers::IsKey(ev, {KeyEsc})) {
    active = false;
    return true;
  }
  // Backspace edits the line and then goes on like any other key: nothing is
  // bound to it and it types nothing, so it answers false.
  // At the start of the line it deletes the character under the cursor.
  if (helpers::IsBS(ev)) {
    const std::int64_t at = std::max<std::int64_t>(input->Cursor().index - 1, 0);
    input->Replace(at, at + 1, {});
  }
  if (keyMap.Handle(ev)) return true;
  if (!isTypeable(ev)) return false;
  std::string typed;
  unicode::AppendUtf8(typed, ev.ch);
  input->Replace(input->Cursor().index, input->Cursor().index, typed);
  return true;
}

// What typing takes, whole: line breaks as spaces, the rest as isTypeable.
bool Cli::HandlePaste(PasteEvent& ev) {
  if (!active) return false;
  const std::string text = detail::CleanPaste(ev.text, " ", !unicodeInput);
  input->Replace(input->Cursor().index, input->Cursor().index, text);
  return true;
}

bool Cli::isTypeable(const KeyEvent& ev) const {
  if (helpers::KeyIsDisplayable(ev)) return true;
  return unicodeInput && ev.key == KeyRune && ev.ch >= 0x80 && unicode::IsPrintable(ev.ch);
}

// By one whole character (cluster) either way.
bool Cli::moveCursor(std::int64_t by) {
  const std::int64_t at = input->Cursor().index;
  if (by < 0 ? at == 0 : at >= input->Length()) return false;
  input->MoveTo(at + by);
  return true;
}

void Cli::showHistory(std::int64_t index) {
  const bool recalled = index >= 0 && index < static_cast<std::int64_t>(history.size());
  input->Assign(recalled ? std::string_view(history[static_cast<std::size_t>(index)]) : "");
}

// Up walks from the oldest entry towards the newest.
bool Cli::historyUp() {
  if (historyPosition >= static_cast<std::int64_t>(history.size()) - 1) return false;
  showHistory(++historyPosition);
  return true;
}

// Down walks back towards the oldest entry, then to a fresh empty line.
bool Cli::historyDown() {
  if (historyPosition < 0) return false;
  showHistory(--historyPosition);
  return true;
}

std::string Cli::findBestGuess() const {
  const std::string& typed = Value();
  if (typed.empty()) return {};
  const auto it = std::find_if(commands.begin(), commands.end(), [&typed](const std::string& name) {
    return name.starts_with(typed);
  });
  return it == commands.end() ? std::string() : *it;
}

bool Cli::complete() {
  std::string guess = findBestGuess();
  if (guess.empty()) return false;
  input->Assign(guess);
  return true;
}

bool Cli::runLine() {
  std::vector<std::string> words = SplitAtSpaces(Value());
  const auto found = commandMap.find(words.front());
  // An unknown command is consumed but leaves the line for the user to fix.
  if (found == commandMap.end()) return true;
  // A copy: the handler may remove or replace its own registration.
  const cliCommand cmd = found->second;
  history.push_back(Value());
  historyPosition = -1;
  input->Assign({});
  return cmd ? cmd(std::span<const std::string>(words).subspan(1)) : false;
}

// A console lower than three rows shows no log line, so there is nothing to
// page through: both keys do nothing there (the step h - 2 would be zero or
// negative and could scroll below the newest line).
// PgUp goes on while lines are hidden above the view, which shows h - 2 of
// them: with logPosition < lines - (h - 2) the oldest is not yet in view.
bool Cli::pageUp() {
  const auto lines = static_cast<std::int64_t>(log.Size());
  const std::int64_t bh = boxRows();
  if (bh < 3 || logPosition >= lines - (bh - 2)) return false;
  logPosition = std::min(logPosition + (bh - 2), lines);
  return true;
}

bool Cli::pageDown() {
  const std::int64_t bh = boxRows();
  if (bh < 3 || logPosition <= 0) return false;
  logPosition = std::max<std::int64_t>(logPosition - (bh - 2), 0);
  return true;
}

bool Cli::HandleMouse(MouseEvent& ev) {
  if (ev.action != MouseAction::Press) return false;
  if (ev.button == MouseButton::WheelUp) return scrollLog(kWheelLines);
  if (ev.button == MouseButton::WheelDown) return scrollLog(-kWheelLines);
  return ev.button == MouseButton::Left;
}

// `back` lines towards the oldest (negative: towards the newest), no further
// than the view showing the oldest line at its top, as PgUp stops there.
bool Cli::scrollLog(std::int64_t back) {
  const auto lines = static_cast<std::int64_t>(log.Size());
  const std::int64_t bh = boxRows();
  if (bh < 3) return false;
  const std::int64_t oldest = std::max<std::int64_t>(lines - (bh - 2), 0);
  logPosition = std::clamp<std::int64_t>(logPosition + back, 0, std::max(oldest, logPosition));
  return true;
}

void Cli::AddComamnd(std::string_view name, cliCommand cmd, cliGuess guess) {
  const std::string key(name);
  if (!commandMap.contains(key)) commands.push_back(key);
  commandMap[key] = std::move(cmd);
  if (guess) {
    commandGuessMap[key] = std::move(guess);
  } else {
    commandGuessMap.erase(key);
  }
}

bool Cli::RemoveCommand(std::string_view name) {
  const auto found = commandMap.find(name);
  if (found == commandMap.end()) return false;
  commandMap.erase(found);
  if (const auto g = commandGuessMap.find(name); g != commandGuessMap.end()) {
    commandGuessMap.erase(g);
  }
  std::erase(commands, name);
  return true;
}

const std::string& Cli::Value() const { return input->Text(); }
std::int64_t Cli::Cursor() const { return static_cast<std::int64_t>(input->Cursor().byte); }

void Cli::SetValue(std::string_view text) { input->Assign(text); }

void Cli::LogArgs(std::string_view format, helpers::FormatArgs args) {
  // One buffer for every message: a burst of trace lines allocates nothing
  // of its own but what the logs keep.
  logScratch.clear();
  helpers::AppendSprintf(logScratch, format, args);
  const std::uint64_t at = rawLog.Append(logScratch);
  // Any inner width of 0 or less wraps alike (no line is broken), so the
  // narrowest consoles share 0 rather than computing w - 2 for any w.
  const std::int64_t inner = w > 2 ? w - 2 : 0;
  // Each wrapped row is kept as the piece of the message it shows: the
  // message as it is when it fits, else found from where the last row ended
  // (the wrapping drops white space at the breaks).
  std::size_t from = 0;
  helpers::ForEachWrappedLine(logScratch, inner, [&](std::string_view row) {
    const bool same = row.data() == logScratch.data();
    const RawPiece p = same ? RawPiece{0, row.size()} : FindRow(logScratch, from, row);
    log.Append(at + p.start, static_cast<std::uint32_t>(p.length));
    from = p.start + p.length;
  });
  trimLog();
}

void Cli::SetLogLimit(std::size_t lines) {
  logLimit = lines;
  trimLog();
}

// The oldest rows over the limit go, then the messages none of whose rows
// is left.
void Cli::trimLog() {
  if (logLimit == 0 || log.Size() <= logLimit) return;
  log.DropFront(log.Size() - logLimit);
  const std::uint64_t kept = log.PositionOf(0);
  std::size_t gone = 0;
  while (gone + 1 < rawLog.Size() && rawLog.PositionOf(gone + 1) <= kept) ++gone;
  rawLog.DropFront(gone);
}

LogFunc Cli::Logger() {
  return [this](std::string_view format, helpers::FormatArgs args) { LogArgs(format, args); };
}

void Cli::Clear() {
  rawLog.Clear();
  log.Clear();
}

void Cli::Draw(TermScreen& screen) {
  if (!visible) return;
  const CellStyle s = active ? style : style.Dim(true);
  const LogRows rows = logRows(screen);
  drawBox(rows, s, screen);
  drawLog(rows, s, screen);
  drawPrompt(s, screen);
}

// The border, and the inside cleared where the log does not cover it: a row
// of the log is drawn whole, its line padded to the inside's width, so the
// cells end as a filled box with the log over it would leave them.
void Cli::drawBox(const LogRows& rows, CellStyle s, TermScreen& screen) const {
  const std::int64_t right = detail::SatSub(detail::SatAdd(x, w), 1);
  const std::int64_t bottom = detail::SatAdd(y, boxRows());
  const std::int64_t left = detail::SatAdd(x, 1), inRight = detail::SatSub(right, 1);
  const std::int64_t top = detail::SatAdd(y, 1), inBottom = detail::SatSub(bottom, 1);
  if (left > inRight || top > inBottom) {
    // No inside: the filled box as it is.
    if (title.empty()) {
      helpers::BorderFilled(x, y, right, bottom, helpers::BRD_SIMPLE, s, screen);
    } else {
      helpers::TitledBorderFilled(x, y, right, bottom, title, helpers::BRD_SIMPLE, s, screen);
    }
    return;
  }
  if (title.empty()) {
    helpers::Border(x, y, right, bottom, helpers::BRD_SIMPLE, s, screen);
  } else {
    helpers::TitledBorder(x, y, right, bottom, title, helpers::BRD_SIMPLE, s, screen);
  }
  const auto clearRows = [&](std::int64_t from, std::int64_t to) {
    if (from <= to) helpers::Fill(left, from, inRight, to, U' ', s, screen);
  };
  if (rows.first < rows.end) {
    clearRows(top, rows.newestRow - rows.end);
    clearRows(rows.newestRow - rows.first + 1, inBottom);
  } else {
    clearRows(top, inBottom);
  }
}

Cli::LogRows Cli::logRows(const TermScreen& screen) const {
  // Narrower than two columns there is no inside to show a line in, and
  // lower than three rows no row to show it on.
  LogRows r;
  r.inner = w > 2 ? w - 2 : 0;
  const std::int64_t rows = boxRows() > 2 ? boxRows() - 2 : 0;
  const auto lines = static_cast<std::int64_t>(log.Size());
  r.newestRow = detail::SatAdd(y, rows);
  const std::int64_t gridRows = screen.Dimensions().second;
  r.first = std::max<std::int64_t>(detail::SatSub(r.newestRow, gridRows - 1), 0);
  r.end = std::min({rows, lines - logPosition, detail::SatAdd(r.newestRow, 1)});
  return r;
}

void Cli::drawLog(const LogRows& r, CellStyle s, TermScreen& screen) const {
  const auto lines = static_cast<std::int64_t>(log.Size());
  for (std::int64_t i = r.first; i < r.end; ++i) {
    const std::string_view line =
        helpers::CutToWidth(log[static_cast<std::size_t>(lines - 1 - i - logPosition)], r.inner);
    helpers::DrawTextPadded(detail::SatAdd(x, 1), r.newestRow - i, line, r.inner, s, screen);
  }
}

// "> ", the line up to the cursor, the cursor cell (reverse while active),
// then the rest. Nothing is cut: a long line runs over the right border, up
// to the grid's edge, where drawing stops.
std::optional<Coord> Cli::CursorPos() const {
  const std::string_view before = std::string_view(Value()).substr(0, input->Cursor().byte);
  const std::int64_t col =
      detail::SatAdd(1 + unicode::TextWidth(kPrompt), unicode::TextWidth(before));
  return Coord{col, detail::SatSub(boxRows(), 1)};
}

void Cli::drawPrompt(CellStyle s, TermScreen& screen) const {
  const std::string_view text(Value());
  const std::size_t at = input->Cursor().byte;
  const bool atEnd = input->Cursor().index == input->Length();
  const std::string_view under = atEnd ? std::string_view(" ") : input->At(input->Cursor());
  const std::string_view after = text.substr(atEnd ? at : at + under.size());
  const std::int64_t row = detail::SatSub(detail::SatAdd(y, boxRows()), 1);
  std::int64_t col = helpers::DrawText(detail::SatAdd(x, 1), row, kPrompt, s, screen);
  col = helpers::DrawText(col, row, text.substr(0, at), s, screen);
  col = helpers::DrawText(col, row, under, s.Reverse(active), screen);
  helpers::DrawText(col, row, after, s, screen);
}

}  // namespace widgets
