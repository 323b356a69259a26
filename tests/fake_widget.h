#pragma once

// Test doubles for the containers' tests: a leaf widget that records what its
// container does to it, and a logger that keeps the formatted trace lines.

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_support.h"
#include "widgets/helpers/cell_helpers.h"
#include "widgets/helpers/format.h"
#include "widgets/log_func.h"
#include "widgets/widget.h"

namespace widgets::testing {

class FakeWidget : public WidgetBase {
 public:
  explicit FakeWidget(std::string_view newId, bool isTabbable = true, char32_t newGlyph = U'#')
      : glyph(newGlyph) {
    Init(newId, StyleDefault);
    tabbable = isTabbable;
  }

  // Focusable, as the widgets that take keys are: a layout passes by one
  // that is not.
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = focusable = true;
  }

  // Keys the widget consumes; every key offered is counted.
  std::set<KeyCode> consumes;
  std::vector<KeyCode> keysSeen;
  // When set, the widget keeps reporting this size whatever it is given,
  // like a widget with a fixed size of its own.
  std::optional<Coord> fixedSize;
  std::optional<Coord> resizedTo;
  // GetH, GetW, SetPos and HandleResize in the order the container made them;
  // also into `journal`, prefixed with the id, when one is shared.
  mutable std::vector<std::string> calls;
  std::vector<std::string>* journal = nullptr;
  // Where the last Draw happened (absolute).
  std::optional<Coord> drawnAt;

  bool HandleKey(KeyEvent& ev) override {
    keysSeen.push_back(ev.key);
    return consumes.contains(ev.key);
  }
  void HandleResize(const SizeEvent& ev) override {
    record("HandleResize");
    resizedTo = Coord{ev.width, ev.height};
    w = fixedSize ? fixedSize->X : ev.width;
    h = fixedSize ? fixedSize->Y : ev.height;
  }
  std::int64_t GetH() const override {
    record("GetH");
    return h;
  }
  std::int64_t GetW() const override {
    record("GetW");
    return w;
  }
  void SetPos(Coord c) override {
    record("SetPos");
    WidgetBase::SetPos(c);
  }
  // Fills its own area, or its one cell when it has no size yet.
  void Draw(TermScreen& screen) override {
    drawnAt = Coord{x, y};
    helpers::Fill(x, y, x + (std::max<std::int64_t>(w, 1) - 1),
                  y + (std::max<std::int64_t>(h, 1) - 1), glyph, style, screen);
  }

 private:
  void record(const char* call) const {
    calls.push_back(call);
    if (journal != nullptr) journal->push_back(id + " " + call);
  }

  char32_t glyph;
};

// Collects trace lines as they would read on the console.
struct TraceLog {
  std::vector<std::string> lines;
  LogFunc Func() {
    return [this](std::string_view format, helpers::FormatArgs args) {
      lines.push_back(helpers::Sprintf(format, args));
    };
  }
};

}  // namespace widgets::testing
