#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// @file
/// What a terminal can do, read once from its terminfo description.

namespace widgets::detail {

/// A parameterised terminfo string (`cup`, `hpa`, `setaf`, ...), expanded
/// without terminfo's interpreter where it is literal text and decimal
/// parameters (`%i`, `%p1%d`, `%p2%{1}%-%d`), which is what nearly every
/// description holds; any other string goes to tiparm.
class ParamString {
 public:
  ParamString() = default;
  /// `text` as the description holds it, padding taken out.
  explicit ParamString(std::string text);
  /// Whether the terminal has it.
  bool Present() const { return !text_.empty(); }
  /// Appends its expansion for the parameters to `out`.
  void Append(std::string& out, int p1, int p2 = 0, int p3 = 0) const;
  /// The bytes Append would add.
  std::size_t Length(int p1, int p2 = 0, int p3 = 0) const;
  /// The string as given.
  const std::string& Text() const { return text_; }

 private:
  // A piece of the expansion: literal text, then (param >= 0) a parameter
  // plus `add`, in decimal (or as a byte where `asChar`).
  struct Piece {
    std::string literal;
    int param = -1;
    int add = 0;
    bool asChar = false;
  };
  bool compile();
  int value(const Piece& p, const int (&params)[3]) const;

  std::string text_;
  std::vector<Piece> pieces_;
  bool simple_ = false;
  bool increment_ = false;  // %i: the first two parameters count from 1
};

/// The capabilities an output writer uses, from a terminfo description
/// (strings without their padding; an empty one is absent). Read with
/// extended names on, so that `Sync`, `RGB`, `Tc`, `setrgbf`/`setrgbb`,
/// and `smxx` are seen.
struct TerminalCaps {
  // Cursor motion.
  ParamString cup, hpa, vpa, cuf, cub, cud, cuu;
  std::string cuf1, cub1, cuu1, cr, home, clear;
  // Erasing, repeating and scrolling.
  std::string el;
  ParamString ech, csr, indn, rin;
  ParamString repSuffix;  ///< `rep` after its character: the repeat, given the count
  std::string ind, ri;
  // Attributes and colours.
  std::string sgr0, bold, dim, rev, sitm, smul, smxx, op;
  ParamString setaf, setab, setrgbf, setrgbb;
  int colors = 0;       ///< Colours the terminal has (0: none).
  bool direct = false;  ///< 24-bit colour: RGB, Tc, or setrgbf/setrgbb.
  int ncv = 0;          ///< Attributes not shown together with colours (terminfo's bits).
  /// SGR parameters may be written directly (`sgr0` is plain `CSI m`).
  bool ecma48 = false;
  /// ECMA-48's codes that end one attribute (22, 23, 24, 27, 29) work too.
  bool sgrOffCodes = false;
  // Line drawing, the cursor, synchronized output.
  std::string smacs, rmacs, enacs;
  std::string acsc;  ///< Pairs: a VT100 line-drawing letter, this terminal's byte for it.
  std::string civis, cnorm;
  std::string syncBegin, syncEnd;
  // Flags.
  bool am = false;    ///< Automatic margins.
  bool xenl = false;  ///< The cursor waits at the last column before wrapping.
  bool bce = false;   ///< Erasing fills with the current background.

  /// The description of terminal type `term`, or nullopt with the reason in
  /// `error` (no description, no database, no cursor addressing). Leaves
  /// terminfo's current terminal as it was.
  static std::optional<TerminalCaps> Load(const std::string& term, std::string* error);
  /// The description of terminfo's current terminal (after setupterm).
  static TerminalCaps FromCurrentTerminal();
  /// This terminal's byte for VT100 line-drawing letter `vt` ('q', 'x',
  /// ...), or 0 when it has none.
  char AcsChar(char vt) const;
};

}  // namespace widgets::detail
