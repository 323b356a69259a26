#pragma once

#include "widgets/export.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "widgets/term/utf8_codec.h"

/// @file
/// User-perceived characters (grapheme clusters) and the columns they take on
/// a terminal.

namespace widgets::unicode {

/// One grapheme cluster as a terminal shows it.
struct WIDGETS_API Cluster {
  std::size_t end;  ///< The byte after it.
  char32_t first;   ///< Its first character (U+FFFD for an invalid byte).
  int width;        ///< Its columns, as ClusterWidth gives them.
};

/// The grapheme cluster that starts at byte `pos` of `s`, with what drawing
/// needs of it, in one pass: NextClusterEnd, its first character and
/// ClusterWidth. For `pos` >= size: {size, 0, 0}.
WIDGETS_API Cluster NextCluster(std::string_view s, std::size_t pos);

/// Reads the grapheme clusters of a text one after another, as NextCluster
/// gives them, decoding each character once (NextCluster looks at the
/// character after a cluster to find its end; the reader keeps it).
class WIDGETS_API ClusterReader {
 public:
  /// Reads `s` from byte `pos`, which must begin a cluster.
  explicit ClusterReader(std::string_view s, std::size_t pos = 0) : s_(s), pos_(pos) {}
  /// The next cluster; {size, 0, 0} at the end. Inline for ASCII, which
  /// most text is: a byte followed by another ASCII one (or the end) is a
  /// cluster of one column by itself.
  Cluster Next() {
    if (pos_ < s_.size() && IsAsciiAt(pos_) && (pos_ + 1 == s_.size() || IsAsciiAt(pos_ + 1))) {
      peeked_ = false;
      ++pos_;
      return {pos_, static_cast<unsigned char>(s_[pos_ - 1]), 1};
    }
    return nextBeyondAscii();
  }
  /// Takes up to `max` clusters that are each one printable ASCII byte
  /// (0x20 .. 0x7E), as many as follow one another, and gives their bytes:
  /// one column each. Empty when the next cluster is no such byte.
  std::string_view TakeAsciiRun(std::size_t max);
  /// The byte where the next cluster starts.
  std::size_t Position() const { return pos_; }
  /// Whether every cluster has been read.
  bool AtEnd() const { return pos_ >= s_.size(); }

 private:
  bool IsAsciiAt(std::size_t i) const { return static_cast<unsigned char>(s_[i]) < 0x80; }
  Cluster nextBeyondAscii();

  struct Char {
    Decoded decoded{};
    int boundClass = 0;  // utf8proc's grapheme boundary class
    int width = 1;
  };
  std::string_view s_;
  std::size_t pos_;
  Char peek_;  // the character at pos_ when peeked_
  bool peeked_ = false;
};

/// The end of the grapheme cluster that starts at byte `pos` of `s`: a base
/// character with its combining marks, a flag, an emoji sequence. The breaks
/// are Unicode's (from utf8proc), except where terminals count otherwise: a
/// carriage return and a line feed stay two, as a terminal moves on each, and
/// a wide character (such as a skin-tone modifier) starts a cluster of its
/// own unless it follows a zero-width joiner. An invalid byte is a cluster of
/// its own. Gives `s.size()` for `pos` >= size.
WIDGETS_API std::size_t NextClusterEnd(std::string_view s, std::size_t pos);

/// The start of the grapheme cluster that ends at byte `pos` of `s` (a cluster
/// boundary): the position a cursor steps back to. 0 for `pos` 0; for a
/// `pos` past the end, the start of the last cluster. Reads back from `pos`
/// only to the nearest two ASCII characters in a row (or the start), between
/// which a cluster always begins.
WIDGETS_API std::size_t PrevClusterStart(std::string_view s, std::size_t pos);

/// Whether `c` is a character a user may type into text: a scalar value that
/// is assigned, and no control, surrogate, or line or paragraph separator.
/// Format characters such as the zero-width joiner count (emoji sequences
/// need them).
WIDGETS_API bool IsPrintable(char32_t c);

/// The columns a non-empty cluster takes on a terminal, 1 or 2, as tmux and
/// xterm count them: those of its first character (East Asian wide ones and
/// emoji shown as emoji take 2; U+FE0F after a narrow one adds nothing), and
/// 2 for a flag. A combining mark on its own, a control and an invalid byte
/// show as one-column stand-ins. The empty text takes 0.
WIDGETS_API int ClusterWidth(std::string_view cluster);

/// ClusterWidth of the cluster that is `c` alone (an invalid value counts as
/// U+FFFD), without encoding it.
WIDGETS_API int CharWidth(char32_t c);

/// The columns `s` takes: the sum of its clusters' widths.
WIDGETS_API std::int64_t TextWidth(std::string_view s);

/// Whether every byte of `s` is ASCII (one cluster and one column each,
/// except that a following combining mark joins the last of them).
WIDGETS_API bool IsAscii(std::string_view s);

}  // namespace widgets::unicode
