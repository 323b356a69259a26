#pragma once

#include <cstdint>

/// @file
/// Key codes and modifier bits: the vocabulary of KeyEvent.

namespace widgets {

/// A key code: control characters by their value, named keys from 256 on.
using KeyCode = std::int16_t;

/// @name Control characters
/// Control keys arrive with these codes (their ASCII values).
///@{
inline constexpr KeyCode KeyCtrlSpace = 0;     ///< Ctrl+Space (NUL).
inline constexpr KeyCode KeyCtrlA = 1;         ///< Ctrl+A; Ctrl+B to Ctrl+Z follow as 2 to 26.
inline constexpr KeyCode KeyCtrlC = 3;         ///< Ctrl+C.
inline constexpr KeyCode KeyBackspace = 8;     ///< Backspace as 8 (Ctrl+H).
inline constexpr KeyCode KeyTab = 9;           ///< Tab (Ctrl+I).
inline constexpr KeyCode KeyCtrlJ = 10;        ///< Ctrl+J (line feed).
inline constexpr KeyCode KeyEnter = 13;        ///< Enter (carriage return, Ctrl+M).
inline constexpr KeyCode KeyCtrlU = 21;        ///< Ctrl+U.
inline constexpr KeyCode KeyCtrlZ = 26;        ///< Ctrl+Z.
inline constexpr KeyCode KeyEsc = 27;          ///< Esc (Ctrl+[).
inline constexpr KeyCode KeyBackspace2 = 127;  ///< Backspace as 127 (DEL).
///@}

/// The character key: the typed character is in KeyEvent::ch.
inline constexpr KeyCode KeyRune = 256;

/// @name Named keys
///@{
inline constexpr KeyCode KeyUp = 257;         ///< Arrow up.
inline constexpr KeyCode KeyDown = 258;       ///< Arrow down.
inline constexpr KeyCode KeyRight = 259;      ///< Arrow right.
inline constexpr KeyCode KeyLeft = 260;       ///< Arrow left.
inline constexpr KeyCode KeyUpLeft = 261;     ///< Keypad up-left.
inline constexpr KeyCode KeyUpRight = 262;    ///< Keypad up-right.
inline constexpr KeyCode KeyDownLeft = 263;   ///< Keypad down-left.
inline constexpr KeyCode KeyDownRight = 264;  ///< Keypad down-right.
inline constexpr KeyCode KeyCenter = 265;     ///< Keypad centre.
inline constexpr KeyCode KeyPgUp = 266;       ///< Page Up.
inline constexpr KeyCode KeyPgDn = 267;       ///< Page Down.
inline constexpr KeyCode KeyHome = 268;       ///< Home.
inline constexpr KeyCode KeyEnd = 269;        ///< End.
inline constexpr KeyCode KeyInsert = 270;     ///< Insert.
inline constexpr KeyCode KeyDelete = 271;     ///< Delete.
inline constexpr KeyCode KeyExit = 273;       ///< Exit.
inline constexpr KeyCode KeyClear = 274;      ///< Clear.
inline constexpr KeyCode KeyCancel = 275;     ///< Cancel.
inline constexpr KeyCode KeyPrint = 276;      ///< Print.
inline constexpr KeyCode KeyPause = 277;      ///< Pause.
inline constexpr KeyCode KeyBacktab = 278;    ///< Shift+Tab.
inline constexpr KeyCode KeyF1 = 279;         ///< F1; F2 to F63 follow in order (see KeyF).
inline constexpr KeyCode KeyF64 = 342;        ///< F64, the last function key.
///@}

/// The code of function key Fn, n from 1 to 64.
constexpr KeyCode KeyF(int n) { return static_cast<KeyCode>(KeyF1 + n - 1); }

/// A set of modifier bits.
using KeyMod = std::uint16_t;
/// @name Modifier bits of KeyMod
///@{
inline constexpr KeyMod ModNone = 0;   ///< No modifier.
inline constexpr KeyMod ModShift = 1;  ///< Shift.
inline constexpr KeyMod ModCtrl = 2;   ///< Ctrl.
inline constexpr KeyMod ModAlt = 4;    ///< Alt (also Esc followed by a key).
inline constexpr KeyMod ModMeta = 8;   ///< Meta.
///@}

}  // namespace widgets
