#include "widgets/testing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <variant>

#include "widgets/term/detail/input_decoder.h"
#include "widgets/term/key_names.h"

namespace widgets {

namespace {

// Far from the clock's zero, which code may take for "no time".
constexpr TimePoint kStart{std::chrono::hours(24)};
// Passes one Settle may take before it gives up on tasks that post tasks.
constexpr int kMaxPasses = 10000;

std::unique_ptr<MemoryScreen> BegunScreen(std::int64_t width, std::int64_t height) {
  auto screen = std::make_unique<MemoryScreen>(width, height);
  screen->Begin();
  return screen;
}

// Terminals send Backtab for Shift+Tab; the widgets know it by that key.
KeyEvent AsTerminalSends(KeyEvent key) {
  if (key.key == KeyTab && key.mod == ModShift) return KeyEvent{key.time, ModNone, KeyBacktab, 0};
  return key;
}

}  // namespace

Pilot::Pilot(std::int64_t width, std::int64_t height) : now_(kStart) {
  auto screen = BegunScreen(width, height);
  screen_ = screen.get();
  app_ = std::make_unique<App>(std::move(screen));
  app_->SetClock([this] { return now_; });
}

Pilot::Pilot(Widget& root, std::int64_t width, std::int64_t height) : Pilot(width, height) {
  SetRoot(root);
}

Pilot::~Pilot() = default;

void Pilot::SetRoot(Widget& root) {
  app_->SetRoot(root);
  Settle();
}

// ---- input ----

void Pilot::Press(std::string_view name) {
  const std::optional<KeyEvent> key = ParseKeyName(name);
  if (!key)
    throw std::invalid_argument("Pilot::Press: no key is named \"" + std::string(name) + '"');
  Press(AsTerminalSends(*key));
}

void Pilot::Press(KeyEvent key) { Send(key); }

// The bytes go through the terminal surface's own decoder, so that each
// character becomes the key a terminal's would (control characters
// included); a line break is the Enter key's carriage return.
void Pilot::Type(std::string_view text) {
  std::string bytes(text);
  std::replace(bytes.begin(), bytes.end(), '\n', '\r');
  detail::InputDecoder decoder;
  decoder.Feed(bytes);
  decoder.Finish();
  while (std::optional<Event> ev = decoder.Next()) Send(std::move(*ev));
}

void Pilot::Paste(std::string_view text) { Send(PasteEvent{{}, std::string(text)}); }

void Pilot::Click(std::int64_t x, std::int64_t y) {
  post(MouseEvent{{}, x, y, MouseButton::Left, MouseAction::Press, ModNone});
  post(MouseEvent{{}, x, y, MouseButton::Left, MouseAction::Release, ModNone});
  Settle();
}

void Pilot::Wheel(std::int64_t x, std::int64_t y, std::int64_t lines) {
  const MouseButton button = lines < 0 ? MouseButton::WheelUp : MouseButton::WheelDown;
  for (std::int64_t step = 0; step < (lines < 0 ? -lines : lines); ++step) {
    post(MouseEvent{{}, x, y, button, MouseAction::Press, ModNone});
  }
  Settle();
}

void Pilot::Send(Event ev) {
  post(std::move(ev));
  Settle();
}

void Pilot::post(Event ev) {
  std::visit(
      [this](auto& e) {
        if constexpr (requires { e.time; }) e.time = now_;
      },
      ev);
  screen_->PostEvent(std::move(ev));
}

void Pilot::Resize(std::int64_t width, std::int64_t height) {
  screen_->Resize(width, height);
  Settle();
}

// ---- time ----

void Pilot::Advance(std::chrono::milliseconds span) {
  const TimePoint end = now_ + std::max(span, std::chrono::milliseconds(0));
  Settle();
  for (auto due = app_->NextTimerDue(); Running() && due && *due <= end;
       due = app_->NextTimerDue()) {
    now_ = std::max(now_, *due);
    Settle();
  }
  now_ = end;
  Settle();
}

// Work is ready while an event (a posted task's wake-up among them) is queued
// or a timer is due at the time on the clock.
void Pilot::Settle() {
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    app_->Step();
    const auto due = app_->NextTimerDue();
    if (!Running() || (!screen_->EventPending() && !(due && *due <= now_))) return;
  }
  throw std::runtime_error("Pilot::Settle: tasks and timers were still being made after " +
                           std::to_string(kMaxPasses) + " passes");
}

// ---- what it shows ----

std::vector<std::string> Pilot::Screen() const { return screen_->Dump(); }

std::vector<std::string> Pilot::StyledScreen() const {
  const auto [width, height] = screen_->Dimensions();
  return screen_->DumpStyled(0, 0, width, height);
}

// ---- golden files ----

namespace {

void TrimRight(std::string& line) {
  const std::size_t end = line.find_last_not_of(" \r");
  line.erase(end == std::string::npos ? 0 : end + 1);
}

// The lines without trailing blanks, and without the blank lines at the end
// (the size line says how many rows there are).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    TrimRight(line);
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

GoldenResult WriteGolden(const std::string& path, const std::string& text) {
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) return {false, "could not write the golden file " + path};
  return {true, "wrote the golden file " + path};
}

bool UpdateWanted() {
  const char* update = std::getenv("WIDGETS_UPDATE_GOLDEN");
  return update != nullptr && std::string_view(update) == "1";
}

// Each row that differs, by its number on the screen (the first line is the
// size); a row past the end of either side is blank.
std::string RowDiff(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  const auto line = [](const std::vector<std::string>& lines, std::size_t i) {
    return i < lines.size() ? lines[i] : std::string();
  };
  std::string diff;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = line(want, i);
    const std::string g = line(got, i);
    if (w == g) continue;
    diff += i == 0 ? "  size:\n" : "  row " + std::to_string(i - 1) + ":\n";
    diff += "    file   |" + w + "|\n    screen |" + g + "|\n";
  }
  return diff;
}

}  // namespace

std::string GoldenText(const MemoryScreen& screen) {
  const auto [width, height] = screen.Dimensions();
  std::string text = "screen " + std::to_string(width) + "x" + std::to_string(height) + "\n";
  const std::vector<std::string> rows = screen.DumpStyled(0, 0, width, height);
  for (std::int64_t y = 0; y < height; ++y) {
    std::string row = rows[static_cast<std::size_t>(y)];
    if (width > 0 && screen.At(width - 1, y).style != StyleDefault) row += "{}";
    TrimRight(row);
    text += row;
    text += '\n';
  }
  return text;
}

GoldenResult ExpectScreen(const MemoryScreen& screen, std::string_view pathText) {
  const std::string path(pathText);
  const std::string text = GoldenText(screen);
  if (UpdateWanted()) return WriteGolden(path, text);
  const std::optional<std::string> file = ReadFile(path);
  if (!file) {
    return {false, "there is no golden file " + path +
                       " (WIDGETS_UPDATE_GOLDEN=1 writes it); the screen shows:\n" + text};
  }
  const std::string diff = RowDiff(Lines(*file), Lines(text));
  if (diff.empty()) return {true, {}};
  return {false, "the screen differs from the golden file " + path +
                     " (WIDGETS_UPDATE_GOLDEN=1 rewrites it):\n" + diff};
}

GoldenResult ExpectScreen(const Pilot& pilot, std::string_view path) {
  return ExpectScreen(pilot.Surface(), path);
}

}  // namespace widgets
