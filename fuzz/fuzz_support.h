#pragma once

// Shared pieces of the fuzz targets: a property check that stops the run, a
// reader that turns any input into values, and a UTF-8 decoder of our own so
// that the properties do not lean on the library's decoder they also check.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* check, const char* what) {
  std::fprintf(stderr, "\n%s:%d: property violated: %s\n  failed check: %s\n", file, line, what,
               check);
  std::abort();  // libFuzzer reports it as a crash and saves the input
}

}  // namespace fuzz

// Checks a property; on violation prints what broke and aborts.
#define FUZZ_CHECK(cond, what) ((cond) ? (void)0 : ::fuzz::Fail(__FILE__, __LINE__, #cond, what))

namespace fuzz {

// Reads the input front to back. Past the end every read gives zeros, so
// any input, however short, is a usable one.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size)
      : data_(reinterpret_cast<const char*>(data)), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? static_cast<std::uint8_t>(data_[pos_++]) : 0; }

  // A little-endian integer of sizeof(T) bytes.
  template <class T>
  T Integer() {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{Byte()} << (8 * i);
    T out;
    std::memcpy(&out, &v, sizeof(T));  // little-endian host
    return out;
  }

  // Up to n bytes.
  std::string_view Take(std::size_t n) {
    const std::size_t k = n < size_ - pos_ ? n : size_ - pos_;
    const std::string_view out(data_ + pos_, k);
    pos_ += k;
    return out;
  }

  std::string_view Rest() { return Take(size_ - pos_); }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  const char* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t ch;
  std::size_t len;  // bytes taken; 1 for an ill-formed byte
  bool wellFormed;
};

// One character at `pos`, following the table of well-formed byte sequences
// of the Unicode standard. A byte that does not begin a well-formed sequence
// is U+FFFD on its own, and decoding goes on at the next byte.
inline Decoded DecodeAt(std::string_view s, std::size_t pos) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
  const unsigned char b0 = b(0);
  if (b0 < 0x80) return {b0, 1, true};
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  char32_t cp = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // no overlong forms
    if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  }
  const Decoded bad{kReplacement, 1, false};
  if (n == 0 || s.size() - pos < n) return bad;
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char c = b(i);
    if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF)) return bad;
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, n, true};
}

inline std::vector<char32_t> Decode(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t pos = 0; pos < s.size();) {
    const Decoded d = DecodeAt(s, pos);
    out.push_back(d.ch);
    pos += d.len;
  }
  return out;
}

inline bool IsWellFormed(std::string_view s) {
  for (std::size_t pos = 0; pos < s.size();) {
    const Decoded d = DecodeAt(s, pos);
    if (!d.wellFormed) return false;
    pos += d.len;
  }
  return true;
}

// The UTF-8 form of a character; a surrogate or a value past U+10FFFF is
// written as U+FFFD.
inline std::string Encode(char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Unicode White_Space, except U+00A0 (the no-break space holds words together).
inline bool IsWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace fuzz
