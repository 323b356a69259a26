#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What RadioGroup and Dropdown share: their options, the one selected, the
// cursor among them and the first one in view. Not for users.

namespace widgets::detail {

class ChoiceOptions {
 public:
  // Called with the index of the option just selected by a key.
  using ChangeFunc = std::function<void(std::int64_t selected)>;

  void Add(std::string_view label);
  std::int64_t Count() const { return static_cast<std::int64_t>(labels.size()); }
  // The label of option `i`; the empty text for an index out of range.
  std::string_view Label(std::int64_t i) const;
  // The widest label, in columns.
  std::int64_t Widest() const { return widest; }

  // The selected option; -1 while none is.
  std::int64_t Selected() const { return selected; }
  // Selects option `i` and puts the cursor on it, without a callback; false,
  // with nothing changed, for an index out of range.
  bool Select(std::int64_t i);
  // Selects the option under the cursor and calls the callback when that
  // changed the selection; false when there are no options.
  bool Choose();
  void SetOnChange(ChangeFunc f) { onChange = std::move(f); }

  std::int64_t Cursor() const { return cursor; }
  // Moves the cursor to `i`, clamped to the options; false when it stays.
  bool MoveCursorTo(std::int64_t i);
  // The first option in view of `rows` rows: it moves only as far as keeping
  // the cursor in view needs, and never leaves rows empty below the last
  // option while options above are hidden.
  std::int64_t TopInView(std::int64_t rows);
  // The first option in view, as TopInView last gave it.
  std::int64_t Top() const { return top; }

 private:
  std::vector<std::string> labels;
  std::int64_t widest = 0;
  std::int64_t selected = -1;
  std::int64_t cursor = 0;
  std::int64_t top = 0;
  ChangeFunc onChange;
};

}  // namespace widgets::detail
