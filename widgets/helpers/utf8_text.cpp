/*
 * Counts characters by stepping a position through the text with the header's DecodeUtf8, and
 * classifies white space by a fixed set of code points.
 */
#include "widgets/helpers/utf8_text.h"

namespace widgets::helpers {

std::size_t CountChars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) DecodeUtf8(text, pos);
  return n;
}

bool IsWrapSpace(char32_t ch) {
  switch (ch) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      // U+200B, just past this range, is not a wrap space.
      return ch >= 0x2000 && ch <= 0x200A;
  }
}

}  // namespace widgets::helpers
