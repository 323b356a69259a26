#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "widgets/log_func.h"
#include "widgets/term/events.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_cli.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_top_menu_layout.h"
#include "widgets/widget.h"

namespace demo {

class Ui;

// The demo screen: a menu bar with File > Exit over a column holding a list,
// a row of two buttons and a console that shows the layouts' trace lines.
// It owns the widget tree.
class UiScreen {
 public:
  // Builds the tree; keeps `ui` for drawing and for the Exit action.
  void Init(Ui& ui);
  // Lays the tree out, then places the console over the bottom of the screen.
  void HandleResize(const widgets::SizeEvent& ev);
  // Passes a key into the tree, Ctrl-J turned into Enter; the root's answer.
  bool HandleKey(widgets::KeyEvent& ev);
  // Draws the whole tree on the application's surface.
  void Draw();
  // The Exit action: stops the application.
  bool Exit();
  void HandleTime(const widgets::TimeEvent&) {}
  // Writes a line to the console.
  template <class... A>
  void Log(std::string_view format, const A&... args) {
    console->Log(format, args...);
  }

  // The tree, for tests and tools.
  widgets::TopMenuLayout& Root() { return *root; }
  widgets::LinearLayout& Main() { return *test; }
  widgets::List& ItemList() { return *list; }
  widgets::LinearLayout& ButtonRow() { return *buttons; }
  widgets::Button& Cancel() { return *cancel; }
  widgets::Button& Ok() { return *ok; }
  widgets::Cli& Console() { return *console; }

 private:
  Ui* ui = nullptr;
  std::int64_t w = 0;
  std::int64_t h = 0;
  // The widgets, owned here; containers hold plain pointers to them.
  std::unique_ptr<widgets::Cli> console;
  std::unique_ptr<widgets::LinearLayout> test;
  std::unique_ptr<widgets::List> list;
  std::unique_ptr<widgets::LinearLayout> buttons;
  std::unique_ptr<widgets::Button> cancel;
  std::unique_ptr<widgets::Button> ok;
  std::unique_ptr<widgets::TopMenuLayout> root;
};

}  // namespace demo
