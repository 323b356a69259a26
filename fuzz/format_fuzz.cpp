// An arbitrary format with arbitrary arguments of every kind into Sprintf.
// It must never crash, throw or do anything undefined, its output must stay
// bounded, and simple verbs must agree with what they are known to give.
//
// Input: the format, a 0 byte, then the arguments, each as
//   kind (byte % 7), flags, width, precision, then the value:
//   0 bool (1 byte)  1 int64 (8)  2 uint64 (8)  3 double (selector byte: below
//   16 a special value, else 8 bytes of raw bits)  4 char32_t (4, any value)
//   5 string (length byte, then the bytes)  6 pointer (8, never dereferenced)
// flags, width and precision only shape the per-argument checks below.

#include <array>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "widgets/helpers/format.h"

namespace {

namespace h = widgets::helpers;
using h::FormatArg;

constexpr std::size_t kMaxArgs = 32;
// Widths and precisions above this are refused by the formatter.
constexpr std::size_t kMaxWidth = 4096;

struct Style {
  bool minus, plus, space, zero, hasPrecision;
  int width, precision;
};

std::string Run(std::string_view format, const std::vector<FormatArg>& args) {
  return h::Sprintf(format, h::FormatArgs(args.data(), args.size()));
}

std::string One(std::string_view format, const FormatArg& arg) { return Run(format, {arg}); }

double SpecialDouble(std::uint8_t which) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr std::array<double, 16> kValues = {kNaN,
                                              -kNaN,
                                              kInf,
                                              -kInf,
                                              0.0,
                                              -0.0,
                                              std::numeric_limits<double>::denorm_min(),
                                              std::numeric_limits<double>::max(),
                                              -std::numeric_limits<double>::max(),
                                              std::numeric_limits<double>::min(),
                                              std::numeric_limits<double>::epsilon(),
                                              0.1,
                                              -1.5,
                                              1e300,
                                              4096.0,
                                              0.5};
  return kValues[which % kValues.size()];
}

// The flags of a printf directive, for the C library's reference output.
std::string Flags(const Style& st, bool signs) {
  std::string f;
  if (st.minus) f += '-';
  if (signs && st.plus) f += '+';
  if (signs && st.space) f += ' ';
  if (st.zero) f += '0';
  return f;
}

// The directive for our formatter: flags, width, optional precision, verb.
std::string Directive(const Style& st, bool signs, char verb) {
  std::string d = "%" + Flags(st, signs) + std::to_string(st.width);
  if (st.hasPrecision) d += "." + std::to_string(st.precision);
  return d + verb;
}

// What the C library prints for the same directive. The format is built
// here from a fixed alphabet, never taken from the input.
template <class T>
std::string CReference(const Style& st, bool signs, const char* length, char verb, T value) {
  std::string f = "%" + Flags(st, signs) + "*";
  if (st.hasPrecision) f += ".*";
  f += length;
  f += verb;
  std::vector<char> buf(8192);
  const int n = st.hasPrecision ? std::snprintf(buf.data(), buf.size(), f.c_str(), st.width,
                                                st.precision, value)
                                : std::snprintf(buf.data(), buf.size(), f.c_str(), st.width, value);
  return n < 0 ? std::string() : std::string(buf.data(), static_cast<std::size_t>(n));
}

// Reads back what %q writes: the text between double quotes, with \" \\
// \n \t \r and \xHH escapes. False when it is not of that form: a control
// byte, '"' or an ill-formed byte standing unescaped, or a printable ASCII
// byte escaped. `highEscapes` counts the \xHH of bytes from 0x80 up.
bool Unquote(std::string_view q, std::string& out, std::size_t& highEscapes) {
  if (q.size() < 2 || q.front() != '"' || q.back() != '"') return false;
  q = q.substr(1, q.size() - 2);
  for (std::size_t i = 0; i < q.size();) {
    const auto c = static_cast<unsigned char>(q[i]);
    if (c == '\\') {
      if (i + 1 >= q.size()) return false;
      const char e = q[i + 1];
      i += 2;
      switch (e) {
        case '"':
        case '\\':
          out += e;
          break;
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'x': {
          unsigned value = 0;
          if (i + 2 > q.size() ||
              std::from_chars(q.data() + i, q.data() + i + 2, value, 16).ptr != q.data() + i + 2) {
            return false;
          }
          if (value >= 0x20 && value < 0x7F) return false;
          if (value >= 0x80) ++highEscapes;
          out += static_cast<char>(value);
          i += 2;
          break;
        }
        default:
          return false;
      }
    } else if (c < 0x20 || c == 0x7F || c == '"') {
      return false;
    } else {
      const fuzz::Decoded d = fuzz::DecodeAt(q, i);
      if (!d.wellFormed) return false;
      out.append(q.substr(i, d.len));
      i += d.len;
    }
  }
  return true;
}

std::string Binary(std::uint64_t v) {
  std::string s;
  do {
    s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
    v >>= 1;
  } while (v != 0);
  return s;
}

// An integer argument as a '*' width or precision: capped like a written
// one, and where it is within the cap, the same as writing it.
void CheckStar(const FormatArg& arg, std::int64_t value) {
  const FormatArg one(std::int64_t{1});
  const std::string width = Run("%*d", {arg, one});
  const std::string precision = Run("%.*d", {arg, one});
  FUZZ_CHECK(width.size() <= kMaxWidth && precision.size() <= kMaxWidth,
             "a '*' width or precision passes the cap");
  const auto cap = static_cast<std::int64_t>(kMaxWidth);
  if (value >= 0 && value <= cap) {
    FUZZ_CHECK(width == One("%" + std::to_string(value) + "d", one) &&
                   precision == One("%." + std::to_string(value) + "d", one),
               "a '*' width or precision differs from the same number written out");
  } else if (value < 0 && value >= -cap) {
    FUZZ_CHECK(width == One("%-" + std::to_string(-value) + "d", one),
               "a negative '*' width does not justify left");
  }
}

// Checks of a single argument whose result is known independently.
void CheckArgument(const FormatArg& arg, const Style& st) {
  const auto& v = arg.value();
  if (const auto* b = std::get_if<bool>(&v)) {
    const std::string text = *b ? "true" : "false";
    FUZZ_CHECK(One("%t", arg) == text && One("%v", arg) == text, "%t of a bool");
    FUZZ_CHECK(One("%d", arg) == "%!d(bool=" + text + ")", "%d of a bool is no mismatch marker");
  } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
    FUZZ_CHECK(One("%d", arg) == std::to_string(*i) && One("%v", arg) == std::to_string(*i),
               "%d of an int64 is not its decimal form");
    FUZZ_CHECK(One(Directive(st, true, 'd'), arg) ==
                   CReference(st, true, "ll", 'd', static_cast<long long>(*i)),
               "%d with flags, width and precision differs from printf");
    CheckStar(arg, *i);
  } else if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    FUZZ_CHECK(One("%d", arg) == std::to_string(*u), "%d of a uint64 is not its decimal form");
    FUZZ_CHECK(One("%b", arg) == Binary(*u), "%b of a uint64 is not its binary form");
    CheckStar(arg, *u > kMaxWidth ? std::numeric_limits<std::int64_t>::max()
                                  : static_cast<std::int64_t>(*u));
    const auto ull = static_cast<unsigned long long>(*u);
    // '+' and ' ' are left out: printf ignores them for unsigned verbs.
    for (const char verb : {'x', 'X', 'o', 'u'}) {
      FUZZ_CHECK(One(Directive(st, false, verb), arg) == CReference(st, false, "ll", verb, ull),
                 "%x, %X, %o or %u with flags, width and precision differs from printf");
    }
  } else if (const auto* d = std::get_if<double>(&v)) {
    if (std::isfinite(*d)) {
      // The plain form is the shortest that reads back as the same value.
      const std::string text = One("%v", arg);
      double back = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
      FUZZ_CHECK(r.ec == std::errc() && r.ptr == text.data() + text.size() &&
                     std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(*d),
                 "%v of a double does not read back as the same value");
      // With a precision the digits are exactly those of printf.
      Style withPrecision = st;
      withPrecision.hasPrecision = true;
      for (const char verb : {'e', 'E', 'f', 'F', 'g', 'G'}) {
        FUZZ_CHECK(One(Directive(withPrecision, true, verb), arg) ==
                       CReference(withPrecision, true, "", verb, *d),
                   "%e, %f or %g with flags, width and precision differs from printf");
      }
      // Every precision up to the cap is honoured, even where it makes
      // hundreds of digits.
      Style large{};
      large.hasPrecision = true;
      large.precision = st.precision * 87;  // 0 .. 4089
      for (const char verb : {'e', 'f'}) {
        FUZZ_CHECK(
            One(Directive(large, false, verb), arg) == CReference(large, false, "", verb, *d),
            "a large precision of %e or %f is not honoured");
      }
    }
  } else if (const auto* c = std::get_if<char32_t>(&v)) {
    FUZZ_CHECK(One("%c", arg) == fuzz::Encode(*c), "%c is not the character's UTF-8 form");
  } else if (const auto* s = std::get_if<std::string_view>(&v)) {
    FUZZ_CHECK(One("%s", arg) == *s && One("%v", arg) == *s, "%s changed the text");
    // The precision counts characters, and so does the width.
    std::size_t cut = 0;
    std::size_t chars = 0;
    while (cut < s->size() &&
           (!st.hasPrecision || chars < static_cast<std::size_t>(st.precision))) {
      cut += fuzz::DecodeAt(*s, cut).len;
      ++chars;
    }
    std::string expected(s->substr(0, cut));
    const std::size_t w = static_cast<std::size_t>(st.width);
    if (chars < w) {
      const std::string pad(w - chars, ' ');
      expected = st.minus ? expected + pad : pad + expected;
    }
    Style noZero = st;  // '0' pads text with zeros in some printf variants; leave it out
    noZero.zero = false;
    FUZZ_CHECK(One(Directive(noZero, false, 's'), arg) == expected,
               "%s with width and precision does not count characters");
    std::string unquoted;
    std::size_t highEscapes = 0;
    FUZZ_CHECK(Unquote(One("%q", arg), unquoted, highEscapes) && unquoted == *s,
               "%q is not a quoted form that reads back as the text");
    FUZZ_CHECK(highEscapes == 0 || !fuzz::IsWellFormed(*s),
               "%q escaped a byte of a well-formed character");
    const std::string hex = One("%x", arg);
    FUZZ_CHECK(hex.size() == 2 * s->size(), "%x of a text is not two digits per byte");
  } else if (const auto* p = std::get_if<FormatArg::Pointer>(&v)) {
    const std::string text = One("%p", arg);
    FUZZ_CHECK(text.rfind("0x", 0) == 0 && text.size() > 2 &&
                   text.find_first_not_of("0123456789abcdef", 2) == std::string::npos,
               "%p is not 0x and hex digits");
    FUZZ_CHECK((p->p == nullptr) == (text == "0x0"), "%p of a null pointer is not 0x0");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nul = input.find('\0');
  const std::string_view format = input.substr(0, nul);
  fuzz::Reader in(data + format.size(), size - format.size());
  in.Byte();  // the 0 byte

  std::vector<std::string> texts;  // owns what the string arguments view
  texts.reserve(kMaxArgs);
  std::vector<FormatArg> args;
  std::vector<Style> styles;
  bool wellFormed = fuzz::IsWellFormed(format);
  std::size_t textBytes = 0;
  while (!in.AtEnd() && args.size() < kMaxArgs) {
    const std::uint8_t kind = in.Byte() % 7;
    const std::uint8_t flags = in.Byte();
    Style st{(flags & 1) != 0,  (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0,
             (flags & 16) != 0, in.Byte() % 48,   in.Byte() % 48};
    styles.push_back(st);
    switch (kind) {
      case 0:
        args.emplace_back((in.Byte() & 1) != 0);
        break;
      case 1:
        args.emplace_back(in.Integer<std::int64_t>());
        break;
      case 2:
        args.emplace_back(in.Integer<std::uint64_t>());
        break;
      case 3: {
        const std::uint8_t sel = in.Byte();
        args.emplace_back(sel < 16 ? SpecialDouble(sel)
                                   : std::bit_cast<double>(in.Integer<std::uint64_t>()));
        break;
      }
      case 4:
        args.emplace_back(in.Integer<char32_t>());
        break;
      case 5: {
        texts.emplace_back(in.Take(in.Byte()));
        wellFormed = wellFormed && fuzz::IsWellFormed(texts.back());
        textBytes += texts.back().size();
        args.emplace_back(std::string_view(texts.back()));
        break;
      }
      default:
        args.emplace_back(reinterpret_cast<const void*>(
            static_cast<std::uintptr_t>(in.Integer<std::uint64_t>())));
        break;
    }
  }

  const std::string out = Run(format, args);

  // Bounded output. Per format byte at most 16: the densest markers are a
  // lone "%" (10 bytes of "%!(NOVERB)") and "%*" with no argument left (22).
  // Per argument at most 4096 + 512: its padding (widths stop at 4096), or
  // the longest number (%f of the largest double at precision 4096: 309
  // digits, the point, 4096 more); 4 bytes per text byte (%q writes "\x.."
  // for a byte); and once the "%!(EXTRA )" frame.
  const std::size_t bound =
      16 * format.size() + args.size() * (kMaxWidth + 512) + 4 * textBytes + 16;
  FUZZ_CHECK(out.size() <= bound, "Sprintf's output is out of proportion to its input");

  FUZZ_CHECK(Run(format, args) == out, "Sprintf gave two results for the same call");
  if (wellFormed)
    FUZZ_CHECK(fuzz::IsWellFormed(out), "Sprintf made ill-formed UTF-8 of well-formed");

  // Text up to the first '%' is copied as it is.
  const std::size_t pct = format.find('%');
  FUZZ_CHECK(out.compare(0, std::min(pct, format.size()), format.substr(0, pct)) == 0,
             "Sprintf changed the text before the first directive");
  if (pct == std::string_view::npos) {
    if (args.empty()) {
      FUZZ_CHECK(out == format, "a format without directives did not come back unchanged");
    } else {
      FUZZ_CHECK(out.size() > format.size() && out.compare(format.size(), 9, "%!(EXTRA ") == 0 &&
                     out.back() == ')',
                 "unused arguments are not reported as EXTRA");
    }
  }

  for (std::size_t i = 0; i < args.size(); ++i) CheckArgument(args[i], styles[i]);
  return 0;
}
