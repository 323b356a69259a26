#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "widgets/export.h"

/// @file
/// The printf-style formatter behind LogFunc: type-safe, never throws.

/// Drawing, text and key helpers shared by the widgets, and the formatter.
namespace widgets::helpers {

/// One argument of a printf-style format, keeping the kind of value it came
/// from so that a verb that does not fit can be reported instead of guessed.
/// Text arguments are viewed, not copied: a FormatArg lives only as long as
/// the call that formats it.
class WIDGETS_API FormatArg {
 public:
  /// A pointer argument, formatted by %p.
  struct Pointer {
    const void* p;  ///< The address.
  };
  /// The argument's value, by kind.
  using Value =
      std::variant<bool, std::int64_t, std::uint64_t, double, char32_t, std::string_view, Pointer>;

  /// A bool, for %t and %v.
  FormatArg(bool v) : value_(v) {}
  /// A character, for %c; as a byte it is taken unsigned.
  FormatArg(char v) : value_(static_cast<char32_t>(static_cast<unsigned char>(v))) {}
  /// A character, for %c.
  FormatArg(char32_t v) : value_(v) {}
  /// A signed integer of any width, kept as int.
  template <std::signed_integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>) FormatArg(T v)
      : value_(static_cast<std::int64_t>(v)) {}
  /// An unsigned integer of any width, kept as uint.
  template <std::unsigned_integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char32_t> && !std::same_as<T, char>)
      FormatArg(T v)
      : value_(static_cast<std::uint64_t>(v)) {}
  /// A floating-point number.
  FormatArg(double v) : value_(v) {}
  /// A floating-point number, kept as double.
  FormatArg(float v) : value_(static_cast<double>(v)) {}
  /// Text, viewed.
  FormatArg(std::string_view v) : value_(v) {}
  /// Text, viewed.
  FormatArg(const std::string& v) : value_(std::string_view(v)) {}
  /// Text, viewed; a null pointer shows as "<nil>".
  FormatArg(const char* v) : value_(v ? std::string_view(v) : std::string_view("<nil>")) {}
  /// A pointer, for %p.
  FormatArg(const void* v) : value_(Pointer{v}) {}
  /// The null pointer, for %p.
  FormatArg(std::nullptr_t) : value_(Pointer{nullptr}) {}

  /// The value, by kind.
  const Value& value() const { return value_; }
  /// The kind's name as it appears in a mismatch marker: "bool", "int", ...
  std::string_view TypeName() const;

 private:
  Value value_;
};

/// The arguments of one format call.
using FormatArgs = std::span<const FormatArg>;

/// Formats in the printf manner. Verbs: %v (any value), %s %q (text), %d %i
/// %u (integers), %x %X %o %b (integers, text as hex for %x/%X), %c (a
/// character), %f %F %e %E %g %G (floating point), %t (bool), %p (pointer),
/// %%. Flags '-', '+', ' ', '0', '#', a width and a precision (digits or '*').
/// Never throws, never hands the format to the C library. Faults show in the
/// text: "%!d(string=abc)" for a verb that does not fit its argument,
/// "%!s(MISSING)" for a missing argument, "%!(EXTRA int=3)" for extra ones,
/// "%!z(BADVERB)"-style for an unknown verb and "%!(NOVERB)" for a lone '%'.
WIDGETS_API std::string Sprintf(std::string_view format, FormatArgs args) noexcept;

/// Sprintf appending to `out`, whose room is reused: a caller formatting many
/// lines keeps one buffer. On failure `out` is left as it was.
WIDGETS_API void AppendSprintf(std::string& out, std::string_view format, FormatArgs args) noexcept;

/// Calls `f` with `args` collected into FormatArgs, which live for that call.
template <class F, class... Args>
decltype(auto) WithFormatArgs(F&& f, const Args&... args) {
  // One spare element keeps the array from being empty.
  const FormatArg list[] = {FormatArg(args)..., FormatArg(false)};
  return std::forward<F>(f)(FormatArgs(list, sizeof...(Args)));
}

/// Sprintf over arguments of any type that FormatArg takes:
/// `Format("%s has %d items", name, count)`.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) noexcept {
  return WithFormatArgs([format](FormatArgs list) { return Sprintf(format, list); }, args...);
}

}  // namespace widgets::helpers
