#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/wdgt_button.h"
#include "widgets/wdgt_label.h"
#include "widgets/widget.h"

/// @file
/// Dialog: a box with a message and buttons, shown over a child.

namespace widgets {

/// A child with a box that opens over it: a titled box, centred, holding the
/// text wrapped to at most 50 columns (less where the room is smaller) and a
/// row of buttons. The box never leaves the dialog's area nor the grid; when it
/// has too little room, text rows go first, then the columns and the buttons
/// on the right are cut. The dialog holds its child by address and owns its
/// buttons.
///
/// ~~~
///   ╭Delete────────────────────────╮
///   │ Delete "notes.txt" for good? │
///   │                              │
///   │     [ Delete ] [ Keep ]      │
///   ╰──────────────────────────────╯
/// ~~~
///
/// While closed, keys go to the child. While open the dialog takes every key
/// and the child gets none and has no focus: Tab, Shift-Tab, Left and Right
/// move between the buttons (the focused one is bold), Enter closes the box
/// and then runs the focused button's action (which may open it again), Esc
/// closes it. While open it also takes every mouse event, inside its box or
/// not: a left press on a button and the release on the same one press it.
class WIDGETS_API Dialog : public WidgetBase {
 public:
  /// The widest the text is wrapped to, in columns.
  static constexpr std::int64_t kTextColumns = 50;

  /// Stores id and style; visible and tabbable, closed, without child or buttons.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the child, then the box over it while open.
  void Draw(TermScreen& screen) override;
  /// While open: the buttons' keys, and every key consumed. While closed: the
  /// child's answer (false without a child).
  bool HandleKey(KeyEvent& ev) override;
  /// While open: a click on a button presses it, and every event is consumed.
  /// While closed: false (the child is reached through ForEachChild).
  bool HandleMouse(MouseEvent& ev) override;
  /// The child gets the dialog's whole area.
  void HandleResize(const SizeEvent& ev) override;
  /// Passed on to the child while the box is closed.
  void SetActive(bool a) override;

  /// The child (when set), then the buttons while the box is open.
  void ForEachChild(const std::function<void(Widget&)>& visit) override;
  /// The focused button while open, the child while closed.
  Widget* FocusedChild() const override;
  /// Focuses a button of the open box; for the child, true and the box stays
  /// as it is (an open one keeps the keyboard until it closes).
  bool FocusChild(Widget& target) override;
  /// While open: the number NextPopupOrder gave when it opened.
  std::uint64_t PopupOrder() const override { return openedAt; }
  /// Draws the open box again where the last Draw put it, on top of the frame.
  void DrawPopup(TermScreen& screen) override;

  /// Lets the child go, so that another container may take it.
  ~Dialog() override;

  /// Sets the child; it gets its size, place and focus at the next resize and
  /// SetActive. Null for none. A widget that another container holds, or
  /// that holds this dialog, is refused and nothing changes.
  void SetWidget(Widget* wd);
  /// The child; null when none is set.
  Widget* GetWidget() const { return child; }
  /// Sets the title in the box's top edge.
  void SetTitle(std::string_view newTitle) { title = std::string(newTitle); }
  /// The title.
  const std::string& Title() const { return title; }
  /// Sets the message.
  void SetText(std::string_view newText) { message->SetText(newText); }
  /// The message.
  const std::string& Text() const { return message->Text(); }
  /// Appends a button; pressing it closes the box and runs `action` (empty
  /// for none).
  void AddButton(std::string_view label, Action action);
  /// The same with an action that returns nothing.
  template <VoidCallback F>
  void AddButton(std::string_view label, F action) {
    AddButton(label, Handled(std::move(action)));
  }
  /// The number of buttons.
  std::int64_t ButtonCount() const { return static_cast<std::int64_t>(choices.size()); }
  /// The index of the focused button (0 when there is none).
  std::int64_t FocusedButton() const { return focus; }

  /// Shows the box with the first button focused; the child loses the focus.
  void Open();
  /// Hides the box; the child has the focus again if the dialog has it.
  /// Nothing changes when the box is not open.
  void Close();
  /// Whether the box is shown.
  bool IsOpen() const { return open; }

 private:
  struct Choice {
    std::unique_ptr<Button> button;
    Action action;
  };
  // The box's cells: columns left .. left + width - 1, rows top .. top + height - 1.
  struct Box {
    std::int64_t left, top, width, height;
  };

  void ForgetChild(const Widget& gone) override;
  void initKeyMap();
  bool moveFocus(std::int64_t by, bool wrap);
  bool press();
  std::int64_t buttonAt(const MouseEvent& ev) const;
  void updateFocus();
  std::int64_t buttonsWidth() const;
  std::int64_t contentWidth() const;
  Box areaOnGrid(Coord at, const TermScreen& screen) const;
  void drawBox(Coord at, TermScreen& screen);
  void drawButtons(std::int64_t left, std::int64_t row, std::int64_t room, TermScreen& screen);

  Widget* child = nullptr;
  std::string title;
  std::unique_ptr<Label> message = NewLabel("text", StyleDefault);
  std::vector<Choice> choices;
  std::int64_t focus = 0;
  bool open = false;
  std::uint64_t openedAt = 0;       // the pop-up order while open, else 0
  std::optional<Coord> drawnAt;     // where the last Draw put the dialog
  Coord boxOrigin{};                // the same, kept for the mouse after DrawPopup
  std::int64_t pressedButton = -1;  // the button a left press went down on
  KeyMap keyMap;
};

/// A dialog initialised with `id` and `style`.
inline std::unique_ptr<Dialog> NewDialog(std::string_view id, CellStyle style) {
  return Make<Dialog>(id, style);
}

}  // namespace widgets
