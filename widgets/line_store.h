#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"

/// @file
/// LineStore: the console's log, an append-only list of text lines.

namespace widgets {

/// An append-only list of text lines, packed into blocks of up to kBlockLines
/// lines. A block keeps its lines' bytes one after another in one buffer,
/// trimmed to size once the block is full, and a 32-bit start offset per line.
/// A long log thus costs its bytes plus about four bytes a line, and growing it
/// never copies more than the last block: there is no buffer of the whole log
/// whose doubling would leave up to half of it unused.
class WIDGETS_API LineStore {
 public:
  /// Adds a line at the end.
  void Append(std::string_view line);
  /// Empties the store and gives its memory back.
  void Clear();
  /// The number of lines.
  std::size_t Size() const { return size; }
  /// Whether there are no lines.
  bool Empty() const { return size == 0; }
  /// The line at `i` (empty when there is none), valid until the next Append
  /// or Clear.
  std::string_view operator[](std::size_t i) const;
  /// Copies of all lines, oldest first.
  std::vector<std::string> ToVector() const;

 private:
  static constexpr std::size_t kBlockLines = 1024;
  struct Block {
    std::size_t first = 0;              // index of the block's first line
    std::string text;                   // its lines' bytes
    std::vector<std::uint32_t> starts;  // where each of its lines begins in text
  };
  const Block& blockOf(std::size_t i) const;

  std::vector<Block> blocks;
  std::size_t size = 0;
};

}  // namespace widgets
