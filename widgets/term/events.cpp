/*
 * Builds key and size events stamped with the steady clock.
 */
#include "widgets/term/events.h"

namespace widgets {

KeyEvent NewKeyEvent(KeyCode key, char32_t ch, KeyMod mod) {
  // Values follow KeyEvent's field order, so mod precedes key.
  return KeyEvent{Clock::now(), mod, key, ch};
}

SizeEvent NewSizeEvent(std::int64_t width, std::int64_t height) {
  return SizeEvent{Clock::now(), width, height};
}

}  // namespace widgets
