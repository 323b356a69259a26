/*
 * Expands a printf-like format with typed arguments and appends the result to a string. Formatter
 * goes through the format once, from left to right: literal text is copied, and each directive is
 * parsed into a Spec, then its argument is converted and padded. A '*' width or precision draws on
 * the same argument counter as the values, so the order of parsing decides which argument goes
 * where. Mistakes in the format or its arguments show up as "%!" markers within the output, and
 * arguments left over are listed at the end.
 */
#include "widgets/helpers/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>

#include "widgets/helpers/utf8_text.h"

namespace widgets::helpers {

namespace {

// Widths and precisions past this are reported rather than honoured, so a
// stray "%999999999d" cannot make a log call allocate gigabytes.
constexpr int kMaxWidth = 4096;

// One parsed directive. Unset differs from 0 for the precision: 0 cuts a string to nothing and
// blanks the integer 0, while unset leaves both whole.
struct Spec {
  bool minus = false;
  bool plus = false;
  bool space = false;
  bool zero = false;
  bool sharp = false;
  std::optional<int> width;
  std::optional<int> precision;
  char32_t verb = 0;
};

// Merges lambdas into one callable, so that std::visit picks the one for the stored type. Give a
// new alternative its own lambda in each visit: an arithmetic type could otherwise convert to the
// parameter of another.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The longest result is 64 binary digits, so the buffer always suffices and ec needs no test. The
// letters a to f are the only ones that base 16 can give.
std::string Unsigned(std::uint64_t v, int base, bool upper) {
  std::array<char, 72> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, base);
  std::string s(buf.data(), end);
  if (upper) {
    for (char& c : s) c = (c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

// Without a precision, the general form is the shortest that reads back as the same double, while
// the fixed and scientific forms get 6 decimals.
std::string Float(double v, char verb, std::optional<int> precision) {
  // Room for the longest: %f of the largest double (309 digits) at the
  // largest precision.
  std::array<char, kMaxWidth + 320> buf{};
  const bool upper = verb == 'E' || verb == 'G' || verb == 'F';
  std::chars_format fmt = std::chars_format::general;
  if (verb == 'f' || verb == 'F') fmt = std::chars_format::fixed;
  if (verb == 'e' || verb == 'E') fmt = std::chars_format::scientific;
  std::to_chars_result r{};
  if (precision) {
    r = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, *precision);
  } else if (fmt == std::chars_format::general) {
    r = std::to_chars(buf.data(), buf.data() + buf.size(), v);  // shortest exact form
  } else {
    r = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, 6);
  }
  if (r.ec != std::errc()) return "%!(BADFLOAT)";
  std::string s(buf.data(), r.ptr);
  // Covers all letters, as the exponent's 'e', "inf" and "nan" need capitals too.
  if (upper) {
    for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

// Escapes quotes, backslashes and control characters, and copies other characters with their
// original bytes.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(text, pos);
    switch (c) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\r':
        out += "\\r";
        break;
      default:
        // A replacement character decoded from a single byte stands for an invalid byte, since a
        // real U+FFFD takes three bytes in UTF-8. The invalid byte is shown as \x and its value;
        // the real character is copied.
        if (c < 0x20 || c == 0x7F || (c == kReplacementChar && pos - start == 1)) {
          const auto byte = static_cast<unsigned char>(text[start]);
          out += "\\x";
          if (byte < 0x10) out += '0';
          out += Unsigned(byte, 16, false);
        } else {
          out.append(text.substr(start, pos - start));
        }
    }
  }
  return out + "\"";
}

// The range is checked before the code is narrowed to 32 bits, which would otherwise turn
// 0x100000041 into 'A'.
std::string Char(std::uint64_t code) {
  std::string out;
  AppendUtf8(out, code > 0x10FFFF ? kReplacementChar : static_cast<char32_t>(code));
  return out;
}

// Applies sign flags and zero padding to a number's digits; the zeros go
// between the sign and prefix ("-0x") and the digits.
std::string Signed(bool negative, std::string digits, const Spec& spec,
                   std::string_view prefix = {}) {
  // For an integer the precision is the least number of digits: 42 with precision 5 becomes 00042.
  if (spec.precision && static_cast<int>(digits.size()) < *spec.precision) {
    digits.insert(0, static_cast<std::size_t>(*spec.precision) - digits.size(), '0');
  }
  std::string sign = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  sign += prefix;
  // Zeros fill the width only without '-' and without a precision. For 255 under %#08x, "0x" and
  // "ff" take 4 columns, so 4 zeros go between them: 0x0000ff. Padded then finds the width already
  // met.
  if (spec.zero && !spec.minus && !spec.precision && spec.width) {
    const auto len = static_cast<int>(sign.size() + digits.size());
    if (len < *spec.width) digits.insert(0, static_cast<std::size_t>(*spec.width - len), '0');
  }
  return sign + digits;
}

// Sign and magnitude come separately, so -255 under %x is -ff and not a two's complement pattern.
std::string Integer(bool negative, std::uint64_t magnitude, const Spec& spec) {
  int base = 10;
  std::string prefix;
  switch (spec.verb) {
    case 'x':
      base = 16, prefix = spec.sharp ? "0x" : "";
      break;
    case 'X':
      base = 16, prefix = spec.sharp ? "0X" : "";
      break;
    case 'o':
      base = 8;
      break;
    case 'b':
      base = 2;
      break;
    default:
      break;
  }
  std::string digits = Unsigned(magnitude, base, spec.verb == 'X');
  // Zero with an explicit precision of 0 has no digits at all; a sign, prefix or padding may still
  // be added.
  if (spec.precision && *spec.precision == 0 && magnitude == 0) digits.clear();
  if (spec.verb == 'o' && spec.sharp) {
    // The octal marker is a leading zero, added only when there is none yet.
    Spec octal = spec;
    // The precision's zeros go in first because they may already supply the marker: 8 is 10 in
    // octal, which %#.3o makes 010, and no further zero is added.
    if (octal.precision && static_cast<int>(digits.size()) < *octal.precision) {
      digits.insert(0, static_cast<std::size_t>(*octal.precision) - digits.size(), '0');
    }
    octal.precision.reset();
    // Empty digits get the zero too, so 0 under %#.0o still shows as 0.
    if (!digits.starts_with('0')) digits.insert(0, 1, '0');
    return Signed(negative, digits, octal);
  }
  return Signed(negative, digits, spec, prefix);
}

std::string Hex(std::string_view bytes, bool upper) {
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Two digits for each byte keep the output unambiguous: a newline gives 0a.
    if (b < 0x10) out += '0';
    out += Unsigned(b, 16, upper);
  }
  return out;
}

std::string Pointer(const void* p) {
  if (p == nullptr) return "0x0";
  return "0x" + Unsigned(reinterpret_cast<std::uintptr_t>(p), 16, false);
}

// The precision counts code points, not bytes: DecodeUtf8 moves pos past a whole one each time, so
// the cut never splits a sequence. "héllo" with precision 2 gives "hé", which is three bytes.
std::string Truncated(std::string_view text, const Spec& spec) {
  if (!spec.precision) return std::string(text);
  std::size_t pos = 0;
  for (int n = 0; n < *spec.precision && pos < text.size(); ++n) DecodeUtf8(text, pos);
  return std::string(text.substr(0, pos));
}

// The plain form of a value, as %v shows it.
std::string Plain(const FormatArg& arg) {
  return std::visit(Overloaded{
                        [](bool v) -> std::string { return v ? "true" : "false"; },
                        [](std::int64_t v) -> std::string {
                          // Negated as unsigned, because the smallest int64 has no positive
                          // counterpart; there the subtraction wraps to 2^63, the right magnitude.
                          return v < 0
                                     ? "-" + Unsigned(0 - static_cast<std::uint64_t>(v), 10, false)
                                     : Unsigned(static_cast<std::uint64_t>(v), 10, false);
                        },
                        [](std::uint64_t v) { return Unsigned(v, 10, false); },
                        [](double v) { return Float(v, 'g', std::nullopt); },
                        [](char32_t v) { return Char(v); },
                        [](std::string_view v) { return std::string(v); },
                        [](FormatArg::Pointer v) { return Pointer(v.p); },
                    },
                    arg.value());
}

std::string Verb(char32_t verb) {
  std::string out;
  AppendUtf8(out, verb);
  return out;
}

// For example, the string hi under %d gives %!d(string=hi). Flags, width and precision are not
// applied to it.
std::string Mismatch(const Spec& spec, const FormatArg& arg) {
  return "%!" + Verb(spec.verb) + "(" + std::string(arg.TypeName()) + "=" + Plain(arg) + ")";
}

// The formatted value, or nothing when the verb does not fit the argument.
std::optional<std::string> Convert(const Spec& spec, const FormatArg& arg) {
  const char32_t v = spec.verb;
  // The letters i and u act like d, so a negative int under %u keeps its minus sign.
  const auto isInt = [v] {
    return v == 'd' || v == 'i' || v == 'u' || v == 'x' || v == 'X' || v == 'o' || v == 'b';
  };
  const auto isFloat = [v] {
    return v == 'f' || v == 'F' || v == 'e' || v == 'E' || v == 'g' || v == 'G';
  };
  // Each argument type accepts its own set of verbs; an empty result makes Directive write a
  // mismatch marker. Width is left to Padded, except for the zeros that Signed inserts.
  return std::visit(Overloaded{
                        [&](bool b) -> std::optional<std::string> {
                          if (v == 'v' || v == 't') return b ? "true" : "false";
                          return std::nullopt;
                        },
                        [&](std::int64_t i) -> std::optional<std::string> {
                          const bool neg = i < 0;
                          const auto mag = neg ? 0 - static_cast<std::uint64_t>(i)
                                               : static_cast<std::uint64_t>(i);
                          if (v == 'v' || isInt()) return Integer(neg, mag, spec);
                          // No character has a negative code. 0x110000 is one past the last code
                          // point, so Char gives the replacement character.
                          if (v == 'c') return Char(neg ? 0x110000 : mag);
                          if (v == 'q') return "'" + Char(neg ? 0x110000 : mag) + "'";
                          return std::nullopt;
                        },
                        [&](std::uint64_t u) -> std::optional<std::string> {
                          if (v == 'v' || isInt()) return Integer(false, u, spec);
                          if (v == 'c') return Char(u);
                          if (v == 'q') return "'" + Char(u) + "'";
                          return std::nullopt;
                        },
                        [&](double d) -> std::optional<std::string> {
                          if (!(v == 'v' || isFloat())) return std::nullopt;
                          // The magnitude only: Signed writes the sign, also that of -0.
                          std::string s = Float(std::fabs(d), v == 'v' ? 'g' : static_cast<char>(v),
                                                spec.precision);
                          // Float has already used the precision for its decimals. Left set, it
                          // would make Signed add leading digits and skip zero padding. With it
                          // cleared, -1.5 under %08.2f becomes -0001.50.
                          Spec sign = spec;
                          sign.precision.reset();
                          if (!std::isfinite(d)) sign.zero = false;  // "inf" is padded with spaces
                          // -0 is not less than 0, so its sign bit is asked for; a NaN fails both
                          // tests and gets no minus.
                          return Signed(d < 0 || (d == 0 && std::signbit(d)), s, sign);
                        },
                        [&](char32_t c) -> std::optional<std::string> {
                          if (v == 'v' || v == 'c') return Char(c);
                          if (v == 'q') return "'" + Char(c) + "'";
                          if (isInt()) return Integer(false, c, spec);
                          return std::nullopt;
                        },
                        [&](std::string_view s) -> std::optional<std::string> {
                          if (v == 'v' || v == 's') return Truncated(s, spec);
                          // Cut before quoting, so that the precision counts characters of the
                          // source and cannot split an escape.
                          if (v == 'q') return Quote(Truncated(s, spec));
                          if (v == 'x' || v == 'X') return Hex(s, v == 'X');
                          return std::nullopt;
                        },
                        [&](FormatArg::Pointer p) -> std::optional<std::string> {
                          if (v == 'v' || v == 'p') return Pointer(p.p);
                          return std::nullopt;
                        },
                    },
                    arg.value());
}

// The width counts characters of the finished text, quotes and escapes included. Padding here is
// always spaces, so the '0' flag does nothing for a string.
std::string Padded(std::string text, const Spec& spec) {
  if (!spec.width) return text;
  const auto chars = static_cast<int>(CountChars(text));
  if (chars >= *spec.width) return text;
  const std::string pad(static_cast<std::size_t>(*spec.width - chars), ' ');
  return spec.minus ? text + pad : pad + text;
}

// The range test must come first: narrowed to a char, U+0164 would pass for 'd'. A new verb has to
// be added here as well as in Convert, or it is reported as bad.
bool IsKnownVerb(char32_t v) {
  constexpr std::string_view kVerbs = "vsqdiuxXobcfFeEgGtp";
  return v < 0x80 && kVerbs.find(static_cast<char>(v)) != std::string_view::npos;
}

// State of one pass: pos_ is the next unread byte and next_ the next unused argument. Both only
// move forward, so an object serves for a single Run. The format must not be a view of the output
// string, whose memory may move as it grows.
class Formatter {
 public:
  Formatter(std::string_view format, FormatArgs args, std::string& out)
      : fmt_(format), args_(args), out_(out) {}

  void Run() {
    while (pos_ < fmt_.size()) {
      const std::size_t pct = fmt_.find('%', pos_);
      // When no '%' is left, pct is npos, and substr with that count takes the whole rest.
      out_.append(fmt_.substr(pos_, pct == std::string_view::npos ? pct : pct - pos_));
      if (pct == std::string_view::npos) break;
      pos_ = pct + 1;
      Directive();
    }
    Extra();
  }

 private:
  // Parses flags, width, precision and verb in that order. A bad verb or %% takes no value
  // argument, so the next directive gets it: "%y %d" with 7 gives "%!y(BADVERB) 7".
  void Directive() {
    Spec spec;
    Flags(spec);
    Number(spec.width, spec, "%!(BADWIDTH)");
    if (pos_ < fmt_.size() && fmt_[pos_] == '.') {
      ++pos_;
      // A bare '.' is precision 0; a bad one is reported and left unset.
      const std::size_t start = pos_;
      Number(spec.precision, spec, "%!(BADPREC)");
      // Digits or a star would have moved pos_, so only a bare '.' leaves it at start.
      if (!spec.precision && pos_ == start) spec.precision = 0;
    }
    if (pos_ >= fmt_.size()) {
      out_ += "%!(NOVERB)";
      return;
    }
    spec.verb = DecodeUtf8(fmt_, pos_);
    if (spec.verb == '%') {
      out_ += '%';
      return;
    }
    if (!IsKnownVerb(spec.verb)) {
      out_ += "%!" + Verb(spec.verb) + "(BADVERB)";
      return;
    }
    if (next_ >= args_.size()) {
      out_ += "%!" + Verb(spec.verb) + "(MISSING)";
      return;
    }
    // The argument is used up even if the verb does not fit it, which keeps later directives
    // matched with theirs.
    const FormatArg& arg = args_[next_++];
    if (AppendPlainText(spec, arg)) return;
    const auto text = Convert(spec, arg);
    out_ += text ? Padded(*text, spec) : Mismatch(spec, arg);
  }

  // Text under a bare %s or %v is itself: appended without a copy of its own,
  // the common case of a trace line.
  bool AppendPlainText(const Spec& spec, const FormatArg& arg) {
    // Width and precision are the only parts of a Spec that change a string under these verbs, so
    // without them the result equals that of Convert and Padded.
    if ((spec.verb != 's' && spec.verb != 'v') || spec.width || spec.precision) return false;
    const auto* text = std::get_if<std::string_view>(&arg.value());
    if (!text) return false;
    out_.append(*text);
    return true;
  }

  // Flags may come in any order and repeat. Zeros before a width are taken here, so in %05d the 0
  // is a flag and the width is 5.
  void Flags(Spec& spec) {
    for (; pos_ < fmt_.size(); ++pos_) {
      switch (fmt_[pos_]) {
        case '-':
          spec.minus = true;
          break;
        case '+':
          spec.plus = true;
          break;
        case ' ':
          spec.space = true;
          break;
        case '0':
          spec.zero = true;
          break;
        case '#':
          spec.sharp = true;
          break;
        default:
          return;
      }
    }
  }

  // Reads digits or '*' into `n`. A number that cannot be used is reported
  // with `marker` and left unset; the verb is formatted all the same.
  void Number(std::optional<int>& n, Spec& spec, std::string_view marker) {
    if (pos_ < fmt_.size() && fmt_[pos_] == '*') {
      ++pos_;
      // Comparing the address of n with that of spec.width tells which field is being read: a
      // negative star is allowed for a width, but is reported for a precision.
      const auto value = StarArgument();
      // The cap holds for negative '*' widths too (and keeps -INT64_MIN away).
      if (!value || *value > kMaxWidth || *value < -kMaxWidth ||
          (*value < 0 && &n != &spec.width)) {
        out_ += marker;
        return;
      }
      if (*value < 0) {  // a negative '*' width means left-justify
        spec.minus = true;
        n = static_cast<int>(-*value);
      } else {
        n = static_cast<int>(*value);
      }
      return;
    }
    // An absent number is no mistake: n stays unset and nothing is consumed.
    if (pos_ >= fmt_.size() || fmt_[pos_] < '0' || fmt_[pos_] > '9') return;
    std::int64_t value = 0;
    for (; pos_ < fmt_.size() && fmt_[pos_] >= '0' && fmt_[pos_] <= '9'; ++pos_) {
      // Held at 4097 after each digit, so a long number cannot overflow, yet all its digits are
      // consumed and the verb is still found.
      value = std::min<std::int64_t>(value * 10 + (fmt_[pos_] - '0'), kMaxWidth + 1);
    }
    if (value > kMaxWidth) {
      out_ += marker;
      return;
    }
    n = static_cast<int>(value);
  }

  // Takes the next argument even when it is not an integer; the caller then reports it, and later
  // directives go on with the one after it.
  std::optional<std::int64_t> StarArgument() {
    if (next_ >= args_.size()) return std::nullopt;
    const auto& value = args_[next_++].value();
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* u = std::get_if<std::uint64_t>(&value)) {
      if (*u <= static_cast<std::uint64_t>(kMaxWidth)) return static_cast<std::int64_t>(*u);
      // Such a value may not fit an int64, so one past the cap stands in for it and Number rejects
      // it.
      return kMaxWidth + 1;
    }
    return std::nullopt;
  }

  // Lists unused arguments in their plain form: 1 and "a" left over give %!(EXTRA int=1,
  // string=a).
  void Extra() {
    if (next_ >= args_.size()) return;
    out_ += "%!(EXTRA ";
    for (std::size_t i = next_; i < args_.size(); ++i) {
      if (i > next_) out_ += ", ";
      out_ += std::string(args_[i].TypeName()) + "=" + Plain(args_[i]);
    }
    out_ += ")";
  }

  std::string_view fmt_;
  FormatArgs args_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
  std::string& out_;
};

}  // namespace

// These names appear in the mismatch and leftover markers, so changing one changes the output.
std::string_view FormatArg::TypeName() const {
  return std::visit(Overloaded{
                        [](bool) { return std::string_view("bool"); },
                        [](std::int64_t) { return std::string_view("int"); },
                        [](std::uint64_t) { return std::string_view("uint"); },
                        [](double) { return std::string_view("float64"); },
                        [](char32_t) { return std::string_view("char"); },
                        [](std::string_view) { return std::string_view("string"); },
                        [](Pointer) { return std::string_view("pointer"); },
                    },
                    value_);
}

// Gives an empty string if formatting fails, since AppendSprintf then undoes its work.
std::string Sprintf(std::string_view format, FormatArgs args) noexcept {
  std::string out;
  AppendSprintf(out, format, args);
  return out;
}

void AppendSprintf(std::string& out, std::string_view format, FormatArgs args) noexcept {
  // The length to go back to on failure: earlier content stays and a half-written line is dropped.
  // Shrinking a string needs no memory, so the handler itself does not throw.
  const std::size_t before = out.size();
  try {
    Formatter(format, args, out).Run();
  } catch (...) {
    // Only allocation can fail here; a log line is not worth ending the program.
    out.resize(before);
  }
}

}  // namespace widgets::helpers
