#pragma once

/// @file
/// The characters the cluster reader measures without asking utf8proc.

namespace widgets::unicode::detail {

/// Whether `c` is a wide character of grapheme class "Other" (it joins
/// nothing, and only marks, joiners and the like join it) that is common in
/// text: CJK ideographs, kana (the voicing marks U+3099/U+309A excepted) and
/// fullwidth forms. Hangul syllables are left out: their jamo classes join.
constexpr bool IsPlainWide(char32_t c) {
  return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3041 && c <= 0x3096) ||
         (c >= 0x30A1 && c <= 0x30FA) || (c >= 0xFF01 && c <= 0xFF60);
}

}  // namespace widgets::unicode::detail
