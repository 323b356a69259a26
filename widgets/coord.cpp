#include "widgets/coord.h"

#include "widgets/widget.h"

namespace widgets {

SizeEvent Coord::ResizeEvent() const { return NewSizeEvent(X, Y); }

void Coord::DrawOffset(Widget& w, TermScreen& screen) const {
  const Coord pos = w.GetPos();
  w.SetPos(Add(pos));
  w.Draw(screen);
  w.SetPos(pos);
}

}  // namespace widgets
