#pragma once

#include <cstdint>

namespace widgets {

// A key code: control characters by their value, named keys from 256 on.
using KeyCode = std::int16_t;

// Control characters.
inline constexpr KeyCode KeyCtrlSpace = 0;
inline constexpr KeyCode KeyCtrlA = 1;
inline constexpr KeyCode KeyCtrlC = 3;
inline constexpr KeyCode KeyBackspace = 8;
inline constexpr KeyCode KeyTab = 9;
inline constexpr KeyCode KeyCtrlJ = 10;
inline constexpr KeyCode KeyEnter = 13;
inline constexpr KeyCode KeyCtrlU = 21;
inline constexpr KeyCode KeyCtrlZ = 26;
inline constexpr KeyCode KeyEsc = 27;
inline constexpr KeyCode KeyBackspace2 = 127;

// The character key: the typed character is in KeyEvent::ch.
inline constexpr KeyCode KeyRune = 256;

// Named keys.
inline constexpr KeyCode KeyUp = 257;
inline constexpr KeyCode KeyDown = 258;
inline constexpr KeyCode KeyRight = 259;
inline constexpr KeyCode KeyLeft = 260;
inline constexpr KeyCode KeyUpLeft = 261;
inline constexpr KeyCode KeyUpRight = 262;
inline constexpr KeyCode KeyDownLeft = 263;
inline constexpr KeyCode KeyDownRight = 264;
inline constexpr KeyCode KeyCenter = 265;
inline constexpr KeyCode KeyPgUp = 266;
inline constexpr KeyCode KeyPgDn = 267;
inline constexpr KeyCode KeyHome = 268;
inline constexpr KeyCode KeyEnd = 269;
inline constexpr KeyCode KeyInsert = 270;
inline constexpr KeyCode KeyDelete = 271;
inline constexpr KeyCode KeyExit = 273;
inline constexpr KeyCode KeyClear = 274;
inline constexpr KeyCode KeyCancel = 275;
inline constexpr KeyCode KeyPrint = 276;
inline constexpr KeyCode KeyPause = 277;
inline constexpr KeyCode KeyBacktab = 278;
inline constexpr KeyCode KeyF1 = 279;
inline constexpr KeyCode KeyF64 = 342;

// The code of function key Fn, n from 1 to 64.
constexpr KeyCode KeyF(int n) { return static_cast<KeyCode>(KeyF1 + n - 1); }

// A set of modifier bits.
using KeyMod = std::uint16_t;
inline constexpr KeyMod ModNone = 0;
inline constexpr KeyMod ModShift = 1;
inline constexpr KeyMod ModCtrl = 2;
inline constexpr KeyMod ModAlt = 4;
inline constexpr KeyMod ModMeta = 8;

}  // namespace widgets
