#include "widgets/wdgt_custom.h"

#include "widgets/helpers/detail/saturate.h"

namespace widgets {

void Custom::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
}

// Copies, so that a callable that replaces itself does not destroy what runs.
// The clip keeps what the callable draws inside the widget's area (and inside
// any clip a container set round it).
void Custom::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  const DrawFunc f = drawFunc;
  if (!f) return;
  const CellRect area{x, y, detail::SatAdd(x, w), detail::SatAdd(y, h)};
  const std::optional<CellRect> outer = screen.CurrentClip();
  ScopedClip inside(screen, outer ? outer->Intersect(area) : area);
  f(screen, {x, y}, {w, h});
}

bool Custom::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  const KeyFunc f = keyFunc;
  return f && f(ev);
}

}  // namespace widgets
