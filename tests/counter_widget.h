// A widget of one's own: "Count: N" on one row, bold while it has the focus;
// '+' and '-' change the count.
#pragma once

#include <widgets/helpers/cell_helpers.h>
#include <widgets/helpers/format.h>
#include <widgets/keymap.h>
#include <widgets/widget.h>
#include <cstdint>
#include <memory>
#include <string_view>

class Counter : public widgets::WidgetBase {
 public:
  void Init(std::string_view newId, widgets::CellStyle newStyle) override {
    InitBase(newId, newStyle);  // id and style; WidgetBase starts with every flag false
    visible = focusable = tabbable = true;
    keys.AddRune('+', [this](widgets::KeyEvent&) { return step(1); });
    keys.AddRune('-', [this](widgets::KeyEvent&) { return step(-1); });
  }
  void Draw(widgets::TermScreen& screen) override {
    if (!visible) return;
    const std::string text = widgets::helpers::Format("Count: %d", count);
    widgets::helpers::DrawText(x, y, text, style.Bold(active), screen);
  }
  bool HandleKey(widgets::KeyEvent& ev) override { return active && keys.Handle(ev); }
  std::int64_t Count() const { return count; }

 private:
  bool step(std::int64_t by) {
    count += by;
    return true;
  }
  widgets::KeyMap keys;
  std::int64_t count = 0;
};

inline std::unique_ptr<Counter> NewCounter(std::string_view id, widgets::CellStyle style) {
  return widgets::Make<Counter>(id, style);
}
