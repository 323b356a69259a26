#include "widgets/wdgt_custom.h"

namespace widgets {

void Custom::Init(std::string_view newId, CellStyle newStyle) {
  InitBase(newId, newStyle);
  visible = true;
}

// Copies, so that a callable that replaces itself does not destroy what runs.
void Custom::Draw(TermScreen& screen) {
  if (!visible || w <= 0 || h <= 0) return;
  if (const DrawFunc f = drawFunc) f(screen, {x, y}, {w, h});
}

bool Custom::HandleKey(KeyEvent& ev) {
  if (!active) return false;
  const KeyFunc f = keyFunc;
  return f && f(ev);
}

}  // namespace widgets
