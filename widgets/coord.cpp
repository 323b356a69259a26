#include "widgets/coord.h"

#include "widgets/helpers/detail/saturate.h"
#include "widgets/widget.h"

namespace widgets {

SizeEvent Coord::ResizeEvent() const { return NewSizeEvent(X, Y); }

// The sum clamps at the int64 limits: a child placed that far draws off the
// grid rather than wrapping round onto it.
void Coord::DrawOffset(Widget& w, TermScreen& screen) const {
  const Coord pos = w.GetPos();
  w.SetPos({detail::SatAdd(X, pos.X), detail::SatAdd(Y, pos.Y)});
  w.Draw(screen);
  w.SetPos(pos);
}

}  // namespace widgets
