#include "widgets/wdgt_spinner.h"

#include <algorithm>
#include <array>

#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/unicode.h"

namespace widgets {

namespace {

constexpr std::array<std::string_view, 10> kDots = {"⠋", "⠙", "⠹", "⠸", "⠼",
                                                    "⠴", "⠦", "⠧", "⠇", "⠏"};
constexpr std::array<std::string_view, 4> kAscii = {"|", "/", "-", "\\"};

}  // namespace

void Spinner::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
}

bool Spinner::HandleKey(KeyEvent&) { return false; }

void Spinner::SetFrames(std::vector<std::string> newFrames) {
  frames = std::move(newFrames);
  frame = 0;
  startedAt.reset();
}

void Spinner::SetInterval(std::chrono::milliseconds period) {
  interval = std::max(period, std::chrono::milliseconds(1));
  startedAt.reset();
}

void Spinner::Start() {
  running = true;
  frame = 0;
  startedAt.reset();
}

void Spinner::Stop() { running = false; }

// The frame number grows without bound; Draw takes it modulo the frames in
// use, which may be the default ones of either kind.
void Spinner::HandleTime(const TimeEvent& ev) {
  if (!running) return;
  if (!startedAt || ev.time < *startedAt) startedAt = ev.time;
  frame = static_cast<std::int64_t>((ev.time - *startedAt) / interval);
}

void Spinner::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  std::string_view shown = " ";
  if (running) {
    const auto pick = [this](const auto& set) {
      return std::string_view(set[static_cast<std::size_t>(frame) % set.size()]);
    };
    if (!frames.empty()) {
      shown = pick(frames);
    } else {
      shown = screen.ShowsUnicode() ? pick(kDots) : pick(kAscii);
    }
  }
  // The frame's first character, when it fits the width (a wide one needs two).
  const std::string_view first =
      helpers::CutToWidth(shown.substr(0, unicode::NextClusterEnd(shown, 0)), w);
  helpers::DrawText(x, y, first.empty() ? std::string_view(" ") : first, style, screen);
}

}  // namespace widgets
