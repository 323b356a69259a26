// A user's program built against the installed library alone: it includes
// the headers by their installed paths, builds a small widget tree, drives it
// with keys through the in-memory surface and checks what the screen shows.
// Prints what it found; exits 0 when every check held, 1 otherwise.

#include <widgets/coord.h>
#include <widgets/helpers/borders.h>
#include <widgets/helpers/cell_helpers.h>
#include <widgets/helpers/format.h>
#include <widgets/helpers/text_helpers.h>
#include <widgets/keymap.h>
#include <widgets/term/events.h>
#include <widgets/term/keys.h>
#include <widgets/term/memory_screen.h>
#include <widgets/term/ncurses_screen.h>
#include <widgets/term/term_screen.h>
#include <widgets/version.h>
#include <widgets/wdgt_button.h>
#include <widgets/wdgt_list.h>
#include <widgets/widget.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#ifndef WIDGETS_EXPECTED_VERSION
#error "build with -DWIDGETS_EXPECTED_VERSION=\"x.y.z\", the version the package reports"
#endif

namespace {

// Counts failed checks. A failure does not stop the run, so one run reports them all, and main
// turns the count into the exit status.
int failures = 0;

void Check(bool ok, std::string_view what) {
  if (!ok) {
    ++failures;
    std::cout << "FAIL: " << what << "\n";
  }
}

// The bars around each printed line make trailing spaces visible, which often are the whole
// difference.
void CheckLines(const std::vector<std::string>& got, const std::vector<std::string>& want,
                std::string_view what) {
  if (got == want) return;
  ++failures;
  std::cout << "FAIL: " << what << "\n  got:\n";
  for (const auto& line : got) std::cout << "    |" << line << "|\n";
  std::cout << "  want:\n";
  for (const auto& line : want) std::cout << "    |" << line << "|\n";
}

// A widget written by the user against the installed contract: a boxed list
// of items with a cursor row in reverse video, moved by Up and Down.
class Picker : public widgets::WidgetBase {
 public:
  void Init(std::string_view newId, widgets::CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = true;
    focusable = true;
    tabbable = true;
    // The handlers capture this, so a Picker must stay where it is after Init: in a copy they
    // would still move the cursor of the original.
    keys.Add(widgets::KeyDown, [this](widgets::KeyEvent&) { return Move(1); });
    keys.Add(widgets::KeyUp, [this](widgets::KeyEvent&) { return Move(-1); });
  }

  void Draw(widgets::TermScreen& screen) override {
    namespace hp = widgets::helpers;
    // The corners are inclusive, hence the - 1: at x 3 with w 10 the right border is in column 12.
    hp::TitledBorder(x, y, x + w - 1, y + h - 1, id, hp::BRD_SIMPLE, style, screen);
    // Every item is drawn whatever the height, so h must be at least the number of items plus 2
    // for the border rows; three items need the 5 that main sets.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const auto row = static_cast<std::int64_t>(i);
      const widgets::CellStyle s = row == cursor ? style.Reverse(true) : style;
      // Padding to the inner width makes the reversed bar span the box: "banana" is followed by
      // two reversed spaces when w is 10.
      hp::DrawText(x + 1, y + 1 + row, hp::PadR(items[i], w - 2), s, screen);
    }
  }

  // While inactive the key map is not even asked, and the false result tells the caller that the
  // key is still free.
  bool HandleKey(widgets::KeyEvent& ev) override { return active && keys.Handle(ev); }

  std::vector<std::string> items;
  std::int64_t cursor = 0;

 private:
  // Stops at both ends instead of wrapping, and returns false there so that the key counts as
  // unhandled. The size is cast to signed because an unsigned comparison would turn -1 into a huge
  // number. With no items every move is refused.
  bool Move(std::int64_t by) {
    const std::int64_t to = cursor + by;
    if (to < 0 || to >= static_cast<std::int64_t>(items.size())) return false;
    cursor = to;
    return true;
  }

  widgets::KeyMap keys;
};

// A container: a header line, and one child drawn relative to its own
// position, the way the library's layouts draw theirs.
class Frame : public widgets::WidgetBase {
 public:
  void Init(std::string_view newId, widgets::CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = true;
  }
  void Draw(widgets::TermScreen& screen) override {
    widgets::helpers::DrawText(x, y, widgets::helpers::Center(id, w), style.Bold(true), screen);
    // The child's position is relative to the frame: {2, 0} plus {1, 1} draws the picker at {3,
    // 1}. The shift lasts only for the draw, and main checks that the child's own position is back
    // afterwards.
    GetPos().DrawOffset(*child, screen);
  }
  bool HandleKey(widgets::KeyEvent& ev) override { return child->HandleKey(ev); }
  // The flag has to reach the child, since HandleKey here forwards without looking at its own flag
  // and Picker refuses keys while inactive.
  void SetActive(bool a) override {
    active = a;
    child->SetActive(a);
  }

  // Not owned. It must be set before Draw, HandleKey or SetActive, which use it without a null
  // check, and must outlive those calls.
  widgets::Widget* child = nullptr;
};

// Takes every queued event and hands it to the tree; the keys' results in order.
std::vector<bool> Pump(widgets::MemoryScreen& screen, widgets::Widget& root) {
  std::vector<bool> handled;
  for (;;) {
    widgets::Event ev = screen.NextEvent();
    // An empty event means the queue has run dry, which ends the loop. Only keys add to the
    // result, so a resize leaves no entry.
    if (std::holds_alternative<std::monostate>(ev)) return handled;
    if (auto* key = std::get_if<widgets::KeyEvent>(&ev)) handled.push_back(root.HandleKey(*key));
    if (auto* size = std::get_if<widgets::SizeEvent>(&ev)) root.HandleResize(*size);
  }
}

void Redraw(widgets::MemoryScreen& screen, widgets::Widget& root) {
  // Without the clear, cells that the tree no longer writes would keep what the last draw put
  // there.
  screen.ClearCells();
  root.Draw(screen);
  screen.Present();
}

// The library's own List and Button: choosing an item with Down and Enter
// hands the focus to the button, whose Enter then runs its action.
void LibraryWidgets() {
  widgets::MemoryScreen screen(20, 5);
  auto list = widgets::NewList("list", widgets::StyleDefault);
  list->SetList({"one", "two", "three"});
  list->SetBorder(widgets::helpers::BRD_SIMPLE);
  list->SetTitle("pick");
  list->SetPos({0, 0});
  // For the bordered list the far corner lies at position plus size: {8, 4} draws columns 0 to 8
  // and rows 0 to 4, a box of 9 by 5. Picker differs, as its w and h count the border cells
  // themselves.
  list->SetSize({8, 4});
  auto button = widgets::NewButton("ok", widgets::StyleDefault);
  button->SetLabel("Ok");
  button->SetPos({11, 2});
  button->SetSize({6, 1});

  std::string picked;
  // Runs while the list is still handling Enter, so the focus has already moved when the list's
  // HandleKey returns. The captures are references to locals, which live until the function ends,
  // past the last Pump.
  list->SetOnSelect([&](std::int64_t, std::string_view text) {
    picked = std::string(text);
    list->SetActive(false);
    button->SetActive(true);
    return true;
  });
  bool pressed = false;
  button->SetOnPressed([&] {
    pressed = true;
    return true;
  });
  list->SetActive(true);

  // The widgets side by side: a key goes to whichever has the focus.
  struct Pair : widgets::WidgetBase {
    widgets::Widget* a = nullptr;
    widgets::Widget* b = nullptr;
    void Init(std::string_view newId, widgets::CellStyle newStyle) override {
      InitBase(newId, newStyle);
    }
    void Draw(widgets::TermScreen& s) override {
      a->Draw(s);
      b->Draw(s);
    }
    bool HandleKey(widgets::KeyEvent& ev) override {
      // A key the list takes must stop here. On Enter the callback has just made the button
      // active, and only the list's true result keeps the same Enter from pressing it too; the
      // !pressed check below guards this.
      return (a->Active() && a->HandleKey(ev)) || (b->Active() && b->HandleKey(ev));
    }
  } pair;
  pair.Init("pair", widgets::StyleDefault);
  pair.a = list.get();
  pair.b = button.get();

  screen.PostKey(widgets::KeyDown);
  screen.PostKey(widgets::KeyEnter);
  Check(Pump(screen, pair) == std::vector<bool>{true, true}, "the list takes Down and Enter");
  Check(picked == "two", "Enter on the list chose the second item");
  Check(!pressed, "the button has not been pressed yet");
  Redraw(screen, pair);
  for (const auto& line : screen.Dump()) std::cout << "  |" << line << "|\n";
  CheckLines(screen.Dump(),
             {
                 "┌pick───┐           ",
                 "│one    │           ",
                 "│two    │  [ Ok ]   ",
                 "│three  │           ",
                 "└───────┘           ",
             },
             "list box and button");
  // The marks are d for dim, r for reverse and b for bold. The list reverses only the text "two",
  // not the rest of the row as Picker does.
  CheckLines(
      screen.DumpStyled(0, 1, 20, 3),
      {
          "{d}│one    │{}           ",
          "{d}│{dr}two{d}    │{}  {b}[ Ok ]{}   ",
          "{d}│three  │{}           ",
      },
      "the list, no longer focused, is dim with its cursor row reversed; the button is bold");

  screen.PostKey(widgets::KeyUp);
  screen.PostKey(widgets::KeyEnter);
  // Up skips the inactive list and the button has no use for it, so it comes back false; Enter
  // then reaches the button.
  Check(Pump(screen, pair) == std::vector<bool>{false, true},
        "Up is nobody's now; Enter presses the focused button");
  Check(pressed, "the button's action ran");
  Check(list->GetIdx() == 1, "the unfocused list kept its cursor");
}

}  // namespace

int main() {
  const std::string version = widgets::kVersion;
  std::cout << "widgets " << version << "\n";
  // The macro comes from the build command and kVersion from the installed header, so headers of
  // another version show up here.
  Check(version == WIDGETS_EXPECTED_VERSION, "version.h agrees with the package version");
  Check(version == widgets::helpers::Format("%d.%d.%d", widgets::kVersionMajor,
                                            widgets::kVersionMinor, widgets::kVersionPatch),
        "kVersion is major.minor.patch");

  widgets::MemoryScreen screen(16, 6);
  // Begin returns an optional error, so no value means success.
  Check(!screen.Begin().has_value(), "the in-memory surface begins");

  Picker picker;
  picker.Init("fruit", widgets::StyleDefault);
  picker.items = {"apple", "banana", "cherry"};
  picker.SetPos({1, 1});
  picker.SetSize({10, 5});
  Frame frame;
  frame.Init("demo", widgets::StyleDefault);
  frame.child = &picker;
  frame.SetPos({2, 0});
  frame.SetSize({12, 6});
  frame.SetActive(true);

  Redraw(screen, frame);
  CheckLines(screen.Dump(0, 0, 16, 6),
             {
                 "      demo      ",
                 "   ┌fruit───┐   ",
                 "   │apple   │   ",
                 "   │banana  │   ",
                 "   │cherry  │   ",
                 "   └────────┘   ",
             },
             "first draw: box and items placed through the frame's offset");
  Check(picker.GetPos() == widgets::Coord{1, 1}, "DrawOffset puts the child's position back");
  // The first item's text starts one cell inside the box drawn at {3, 1}, which is column 4, row
  // 2; the second item is a row below.
  Check(screen.At(4, 2).style.IsReverse() && !screen.At(4, 3).style.IsReverse(),
        "the cursor starts on the first item");

  screen.PostKey(widgets::KeyDown);
  screen.PostRune(U'x');
  const std::vector<bool> handled = Pump(screen, frame);
  Check(handled == std::vector<bool>{true, false}, "Down is consumed, an unbound 'x' is not");
  Redraw(screen, frame);
  for (const auto& line : screen.Dump(0, 0, 16, 6)) std::cout << "  |" << line << "|\n";
  CheckLines(screen.DumpStyled(3, 2, 10, 3),
             {
                 "│apple   │",
                 "│{r}banana  {}│",
                 "│cherry  │",
             },
             "after Down the cursor row (in reverse video) is the second item");
  // The arguments are column, row, width and height. "demo" centred in 12 columns has 4 before it,
  // and the frame starts at 2, so it begins at column 6.
  CheckLines(screen.Dump(6, 0, 4, 1), {"demo"}, "the header stays");
  Check(screen.DumpStyled(6, 0, 4, 1).at(0) == "{b}demo", "the header is bold");

  frame.SetActive(false);
  screen.PostKey(widgets::KeyDown);
  Check(Pump(screen, frame) == std::vector<bool>{false}, "an inactive picker ignores keys");
  Check(picker.cursor == 1, "the cursor did not move while inactive");

  // Resize queues a size event, and the frame takes the new size only once Pump delivers it. No
  // key is queued, so the returned list is ignored.
  screen.Resize(20, 8);
  Pump(screen, frame);
  Check(frame.GetW() == 20 && frame.GetH() == 8, "a resize reaches the tree as a size event");
  Check(screen.Dimensions() == std::pair<std::int64_t, std::int64_t>{20, 8},
        "the surface reports its new size");

  const auto ctrlDown = widgets::NewKeyEvent(widgets::KeyDown, 0, widgets::ModCtrl);
  Check(ctrlDown.DisplayName() == "Ctrl+Down", "key names come from the library");

  screen.End();
  Check(screen.Ended(), "the surface ended");

  LibraryWidgets();

  // The terminal surface, which needs ncursesw linked in: with a terminal type
  // that has no description it gives an error for the user, and no surface.
  setenv("TERM", "no-such-terminal-type", 1);
  // setenv has to come first, and its last argument, 1, replaces a TERM that is already set. The
  // change holds for the rest of the process, so this check runs last.
  const widgets::OpenResult opened = widgets::OpenTermScreen();
  // The order matters: the error's text may be read only after has_value() has confirmed there is
  // one.
  Check(opened.screen == nullptr && opened.error.has_value() &&
            opened.error->text.find("no-such-terminal-type") != std::string::npos,
        "an unknown TERM is an error naming it");
  if (opened.error) std::cout << "OpenTermScreen: " << opened.error->text << "\n";

  if (failures != 0) {
    std::cout << "consumer: " << failures << " check(s) failed\n";
    return 1;
  }
  std::cout << "consumer: all checks passed\n";
  return 0;
}
