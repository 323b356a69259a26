/*
 * Tests a key event's character against ASCII ranges and a symbol table, and its key code against
 * a list from the caller. The wider character tests are unions of the narrower ones, so a change
 * to one range or to the table reaches them as well.
 */
#include "widgets/helpers/event_helpers.h"

#include <algorithm>
#include <array>

namespace widgets::helpers {

namespace {

// With the space, 52 letters and 10 digits, these 32 make up the 95 characters that
// KeyIsDisplayable accepts.
constexpr std::array<char32_t, 32> kSymbols = {U'!', U'@', U'#', U'$', U'%', U'^', U'&',  U'*',
                                               U'(', U')', U'-', U'_', U'=', U'+', U'[',  U']',
                                               U'{', U'}', U'|', U';', U':', U'"', U'\'', U',',
                                               U'<', U'.', U'>', U'/', U'?', U'`', U'~',  U'\\'};

}  // namespace

bool KeyIsSpace(const KeyEvent& e) { return e.ch == U' '; }

bool KeyIsAlpha(const KeyEvent& e) {
  return (e.ch >= U'a' && e.ch <= U'z') || (e.ch >= U'A' && e.ch <= U'Z');
}

bool KeyIsNumeric(const KeyEvent& e) { return e.ch >= U'0' && e.ch <= U'9'; }

bool KeyIsAlphaNumeric(const KeyEvent& e) { return KeyIsAlpha(e) || KeyIsNumeric(e); }

bool KeyIsSymbol(const KeyEvent& e) {
  return std::find(kSymbols.begin(), kSymbols.end(), e.ch) != kSymbols.end();
}

bool KeyIsDisplayable(const KeyEvent& e) {
  return KeyIsSpace(e) || KeyIsAlphaNumeric(e) || KeyIsSymbol(e);
}

bool IsKey(const KeyEvent& e, std::span<const KeyCode> opts) {
  return std::find(opts.begin(), opts.end(), e.key) != opts.end();
}

bool IsKey(const KeyEvent& e, std::initializer_list<KeyCode> opts) {
  // The explicit span selects the other overload; a braced list here would call this one again.
  return IsKey(e, std::span<const KeyCode>(opts.begin(), opts.size()));
}

bool IsBS(const KeyEvent& e) { return IsKey(e, {KeyBackspace, KeyBackspace2}); }

}  // namespace widgets::helpers
