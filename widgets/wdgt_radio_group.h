#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "widgets/export.h"
#include "widgets/keymap.h"
#include "widgets/widget.h"

/// @file
/// RadioGroup: options of which exactly one is chosen, one per row.

namespace widgets {

namespace detail {
class ChoiceOptions;
}  // namespace detail

/// Options on rows of their own, each with a mark that shows whether it is
/// the selected one ('*' where the terminal shows no Unicode). Nothing is
/// selected until an option is chosen or SetSelected says so; from then on
/// exactly one is. While the group has the focus, the cursor row is reversed.
/// With fewer rows than options the rows scroll to keep the cursor in view;
/// labels are cut to the width.
///
/// ~~~
///   ( ) Light
///   (•) Dark         selected
///   ( ) System       the cursor row, reversed while focused
/// ~~~
///
/// Keys while active: Up and Down move the cursor (false at either end);
/// Space and Enter select the option under it.
class WIDGETS_API RadioGroup : public WidgetBase {
 public:
  /// Called with the index of the option a key selected.
  using ChangeFunc = std::function<void(std::int64_t selected)>;

  RadioGroup();
  ~RadioGroup() override;

  /// Stores id and style; visible, focusable and tabbable, without options.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the options in view, one per row.
  void Draw(TermScreen& screen) override;
  /// The keys above while active; false for others and without options.
  bool HandleKey(KeyEvent& ev) override;
  /// A left press on an option's row selects it, as Space there does; the
  /// wheel moves the cursor a row a step.
  bool HandleMouse(MouseEvent& ev) override;
  /// The cursor row's mark, relative to the group; none without options.
  std::optional<Coord> CursorPos() const override;

  /// Appends an option; the selection does not change.
  void AddOption(std::string_view label);
  /// The number of options.
  std::int64_t OptionCount() const;
  /// The label of option `i` (empty for an index out of range).
  std::string_view Option(std::int64_t i) const;
  /// Selects option `i` and puts the cursor on it; the callback is not called.
  /// False, with nothing changed, for an index out of range.
  bool SetSelected(std::int64_t i);
  /// The selected option; -1 while none is.
  std::int64_t Selected() const;
  /// The option under the cursor.
  std::int64_t Cursor() const;
  /// Sets what a key that changes the selection calls; empty for nothing.
  void SetOnChange(ChangeFunc f);

 private:
  bool moveCursor(std::int64_t by);

  std::unique_ptr<detail::ChoiceOptions> options;
  KeyMap keyMap;
};

/// A radio group initialised with `id` and `style`.
inline std::unique_ptr<RadioGroup> NewRadioGroup(std::string_view id, CellStyle style) {
  return Make<RadioGroup>(id, style);
}

}  // namespace widgets
