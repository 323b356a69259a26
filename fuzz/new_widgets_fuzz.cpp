// The label, text field, check box, dialog, scrolling list and fixed sizes in
// one tree on the in-memory surface, driven by an arbitrary sequence of keys,
// pastes, size changes and changes of content (raw bytes, invalid UTF-8
// included), checking after every step:
//
//  - nothing is drawn outside the tree's area (every write the tree makes is
//    checked as it is made: a look at each cell after each step would cost
//    more than the step);
//  - the field's cursor lies within its text, the list's first row in view
//    (as the draw left it) within its items, the dialog's focused button
//    among its buttons;
//  - a focused field with room shows its cursor cell (a reversed cell in its
//    row, inside its area) unless the dialog covers it.
//
// Input, by the first byte b of each step:
//   0-159    a key: kKeys[b % kKeys.size()]
//   160-175  a typed character: three bytes of code point (any value)
//   176-183  a paste: a length byte (% 64), then that many raw bytes
//   184-199  the tree's size: width and height, a byte each (0..kMaxSide)
//   200-211  the field's text: a length byte, then that many raw bytes
//   212-219  the list's items: a count byte, one raw byte per item, then a
//            cursor byte
//   220-227  a fixed size for one of the column's children (byte % 4), or
//            none (a size byte of 255)
//   228-235  the dialog opened or closed, and its text from raw bytes
//   236-243  the label's text from raw bytes, wrapping on or off
//   244-255  a new style (attribute bits) for one widget

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "widgets/helpers/borders.h"
#include "widgets/term/memory_screen.h"
#include "widgets/term/unicode.h"
#include "widgets/wdgt_checkbox.h"
#include "widgets/wdgt_dialog.h"
#include "widgets/wdgt_label.h"
#include "widgets/wdgt_linear_layout.h"
#include "widgets/wdgt_list.h"
#include "widgets/wdgt_text_input.h"

namespace {

using namespace widgets;

constexpr std::int64_t kMaxSide = 40;
constexpr std::int64_t kMargin = 2;  // marked cells on each side of the tree
constexpr std::int64_t kGrid = kMaxSide + 2 * kMargin;

struct Key {
  KeyCode key;
  char32_t ch;
  KeyMod mod;
};

constexpr std::array<Key, 28> kKeys = {{
    {KeyTab, 9, ModNone},
    {KeyTab, 9, ModNone},
    {KeyBacktab, 0, ModShift},
    {KeyEsc, 27, ModNone},
    {KeyEnter, 13, ModNone},
    {KeyEnter, 13, ModNone},
    {KeyUp, 0, ModNone},
    {KeyDown, 0, ModNone},
    {KeyDown, 0, ModNone},
    {KeyLeft, 0, ModNone},
    {KeyRight, 0, ModNone},
    {KeyHome, 0, ModNone},
    {KeyEnd, 0, ModNone},
    {KeyBackspace2, 127, ModNone},
    {KeyBackspace, 8, ModNone},
    {KeyDelete, 0, ModNone},
    {1, 1, ModCtrl},
    {5, 5, ModCtrl},
    {11, 11, ModCtrl},
    {KeyCtrlU, 21, ModCtrl},
    {23, 23, ModCtrl},
    {KeyRune, U' ', ModNone},
    {KeyRune, U'a', ModNone},
    {KeyRune, U'\u65E5', ModNone},
    {KeyRune, 0x301, ModNone},
    {KeyRune, 0x1F1E9, ModNone},
    {KeyRune, 0x200D, ModNone},
    {KeyRune, U'b', ModAlt},
}};

// The tree: a dialog over a column of a field, a scrolling list and a row of
// a check box beside a label.
struct Tree {
  std::unique_ptr<TextInput> field = NewTextInput("field", StyleDefault);
  std::unique_ptr<List> list = NewList("list", StyleDefault);
  std::unique_ptr<Checkbox> box = NewCheckbox("box", StyleDefault);
  std::unique_ptr<Label> label = NewLabel("label", StyleDefault);
  std::unique_ptr<LinearLayout> row = NewLinearLayout("row", StyleDefault);
  std::unique_ptr<LinearLayout> column = NewLinearLayout("column", StyleDefault);
  std::unique_ptr<Dialog> dialog = NewDialog("dialog", StyleDefault);
  std::int64_t w = 20, h = 10;

  Tree() {
    field->SetPlaceholder("a placeholder");
    for (int i = 0; i < 30; ++i) list->Add(std::string(static_cast<std::size_t>(i % 17), 'x'));
    list->SetScroll(true);
    list->SetBorder(helpers::BRD_SIMPLE);
    list->SetTitle("Items");
    box->SetLabel("a check box");
    label->SetText("a label that wraps over its rows");
    label->SetWrap(true);
    row->SetOrientation(LinLayH);
    row->Add(box.get());
    row->Add(label.get());
    column->Add(field.get());
    column->Add(list.get());
    column->Add(row.get());
    column->SetFixedSize(field.get(), 1);
    column->SetFixedSize(row.get(), 2);
    dialog->SetWidget(column.get());
    dialog->SetTitle("A title");
    dialog->SetText("The dialog's text, wrapped");
    dialog->AddButton("Ok", {});
    dialog->AddButton("Again", [this] { return dialog->Open(), true; });
    dialog->AddButton("Change", [this] {
      dialog->SetText("changed by its own button");
      list->SetList({"one"});
      return true;
    });
    dialog->SetPos({kMargin, kMargin});
    dialog->SetActive(true);
    resize();
  }

  void resize() { dialog->HandleResize(NewSizeEvent(w, h)); }

  WidgetBase& widget(std::uint8_t b) {
    const std::array<WidgetBase*, 7> all = {field.get(), list.get(),   box.get(),   label.get(),
                                            row.get(),   column.get(), dialog.get()};
    return *all[b % all.size()];
  }
};

void Step(Tree& t, fuzz::Reader& in) {
  const std::uint8_t b = in.Byte();
  if (b >= 176 && b < 184) {
    PasteEvent paste{Clock::now(), std::string(in.Take(in.Byte() % 64))};
    t.dialog->HandlePaste(paste);
  } else if (b < 176) {
    KeyEvent ev;
    if (b < 160) {
      const Key& k = kKeys[b % kKeys.size()];
      ev = NewKeyEvent(k.key, k.ch, k.mod);
    } else {
      const char32_t ch = in.Byte() | (in.Byte() << 8) | (static_cast<char32_t>(in.Byte()) << 16);
      ev = NewKeyEvent(KeyRune, ch, ModNone);
    }
    t.dialog->HandleKey(ev);
  } else if (b < 200) {
    t.w = in.Byte() % (kMaxSide + 1);
    t.h = in.Byte() % (kMaxSide + 1);
    t.resize();
  } else if (b < 212) {
    t.field->SetValue(in.Take(in.Byte() % 48));
  } else if (b < 220) {
    std::vector<std::string> items;
    for (int n = in.Byte() % 40; n > 0; --n) items.emplace_back(in.Take(1));
    t.list->SetList(std::move(items));
    t.list->SetCursor(in.Byte());
    t.resize();
  } else if (b < 228) {
    Widget* children[] = {t.field.get(), t.list.get(), t.row.get(), t.field.get()};
    Widget* child = children[in.Byte() % 4];
    const std::uint8_t cells = in.Byte();
    if (cells == 255) {
      t.column->ClearFixedSize(child);
    } else {
      t.column->SetFixedSize(child, cells % (kMaxSide + 8));
    }
    t.resize();
  } else if (b < 236) {
    if (t.dialog->IsOpen()) {
      t.dialog->Close();
    } else {
      t.dialog->Open();
    }
    t.dialog->SetText(in.Take(in.Byte() % 80));
  } else if (b < 244) {
    t.label->SetText(in.Take(in.Byte() % 80));
    t.label->SetWrap(in.Byte() % 2 == 0);
  } else {
    t.widget(in.Byte()).SetStyle(CellStyle{}.Bold(b & 1).Dim(b & 2).Reverse(b & 4).Italic(b & 8));
  }
}

// A surface that sees every write and fails one that reaches outside the
// tree's area (a wide character by its second half too).
class FencedScreen : public MemoryScreen {
 public:
  FencedScreen() : MemoryScreen(kGrid, kGrid) { WatchWrites(); }
  void Fence(std::int64_t w, std::int64_t h) { w_ = w, h_ = h; }

 protected:
  void writeCell(std::int64_t x, std::int64_t y, char32_t ch, CellStyle style) override {
    check(x, y, [ch] { return unicode::CharWidth(ch); });
    MemoryScreen::writeCell(x, y, ch, style);
  }
  void writeCluster(std::int64_t x, std::int64_t y, std::string_view cluster,
                    CellStyle style) override {
    check(x, y, [cluster] { return unicode::ClusterWidth(cluster); });
    MemoryScreen::writeCluster(x, y, cluster, style);
  }

 private:
  // `width` is measured only where a second half could leave the area.
  template <class Width>
  void check(std::int64_t x, std::int64_t y, Width width) const {
    const std::int64_t right = kMargin + w_;
    FUZZ_CHECK(x >= kMargin && x < right && y >= kMargin && y < kMargin + h_,
               "a widget drew outside the tree");
    if (x == right - 1) FUZZ_CHECK(width() < 2, "a widget drew outside the tree");
  }
  std::int64_t w_ = 0, h_ = 0;
};

void DrawAndCheck(Tree& t, FencedScreen& screen) {
  screen.ClearCells();
  screen.Fence(t.w, t.h);
  t.dialog->Draw(screen);
  const TextInput& f = *t.field;
  if (f.Active() && f.Visible() && f.GetW() > 0 && f.GetH() > 0 && !t.dialog->IsOpen()) {
    const std::int64_t left = kMargin + f.GetX();
    const std::int64_t row = kMargin + f.GetY();
    bool cursorShown = false;
    for (std::int64_t x = left; x < left + f.GetW(); ++x) {
      cursorShown = cursorShown || screen.At(x, row).style.IsReverse();
    }
    FUZZ_CHECK(cursorShown, "a focused field shows no cursor cell");
  }
}

void CheckState(const Tree& t) {
  FUZZ_CHECK(t.field->Cursor() >= 0 && t.field->Cursor() <= t.field->Length(),
             "the field's cursor left its text");
  FUZZ_CHECK(t.field->Length() <= static_cast<std::int64_t>(t.field->Value().size()),
             "the field counts more characters than bytes");
  FUZZ_CHECK(t.list->TopItem() >= 0 &&
                 t.list->TopItem() <= static_cast<std::int64_t>(t.list->Items().size()),
             "the list's first row in view is not an item");
  FUZZ_CHECK(t.dialog->FocusedButton() >= 0 && t.dialog->FocusedButton() < t.dialog->ButtonCount(),
             "the dialog's focused button is not a button");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  Tree tree;
  FencedScreen screen;
  for (int steps = 0; !in.AtEnd() && steps < 2000; ++steps) {
    Step(tree, in);
    DrawAndCheck(tree, screen);
    CheckState(tree);  // after the draw: the first row in view is the last draw's
  }
  return 0;
}
