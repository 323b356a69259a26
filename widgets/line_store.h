#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"

/// @file
/// LineStore: the console's log, a list of text lines appended at the end
/// and dropped from the front; LinePieces: the rows it is wrapped into.

namespace widgets {

/// A list of text lines, appended at the end and dropped from the front,
/// packed into blocks of up to kBlockLines lines. A block keeps its lines'
/// bytes one after another in one buffer, trimmed to size once the block is
/// full, and a 32-bit start offset per line. A long log thus costs its bytes
/// plus about four bytes a line, and growing it never copies more than the
/// last block: there is no buffer of the whole log whose doubling would
/// leave up to half of it unused. Every byte appended has a position that
/// stays its own while the line is kept (Piece reads by it).
class WIDGETS_API LineStore {
 public:
  /// Adds a line at the end; gives the position of its first byte.
  std::uint64_t Append(std::string_view line);
  /// Drops the oldest `n` lines (all of them when fewer); a block's memory
  /// goes once all its lines have gone.
  void DropFront(std::size_t n);
  /// Empties the store and gives its memory back.
  void Clear();
  /// The number of lines.
  std::size_t Size() const { return size - dropped; }
  /// Whether there are no lines.
  bool Empty() const { return Size() == 0; }
  /// The line at `i` (empty when there is none), valid until the next
  /// Append, DropFront or Clear.
  std::string_view operator[](std::size_t i) const;
  /// The position of the first byte of line `i` (i < Size()); that of the
  /// next line to come for i == Size().
  std::uint64_t PositionOf(std::size_t i) const;
  /// The `length` bytes from `position`, which lie within one kept line.
  std::string_view Piece(std::uint64_t position, std::size_t length) const;
  /// Copies of all lines, oldest first.
  std::vector<std::string> ToVector() const;

 private:
  static constexpr std::size_t kBlockLines = 1024;
  struct Block {
    std::size_t first = 0;              // index of the block's first line
    std::uint64_t position = 0;         // the position of its first byte
    std::string text;                   // its lines' bytes
    std::vector<std::uint32_t> starts;  // where each of its lines begins in text
  };
  const Block& blockOf(std::size_t i) const;

  std::vector<Block> blocks;
  std::size_t size = 0;     // lines ever appended since the last Clear
  std::size_t dropped = 0;  // of which dropped
  std::uint64_t end = 0;    // the position after the last byte
};

/// The rows a LineStore's lines are wrapped into, each a piece of one line
/// (its position and length): 12 bytes a row and no copy of the text, kept
/// in chunks so that dropping the oldest rows gives their memory back.
class WIDGETS_API LinePieces {
 public:
  /// Pieces of `source`, which must outlive them.
  explicit LinePieces(const LineStore& source) : lines(&source) {}
  /// Adds a row: `length` bytes from `position` of the source.
  void Append(std::uint64_t position, std::uint32_t length);
  /// Drops the oldest `n` rows (all of them when fewer).
  void DropFront(std::size_t n);
  /// Empties the list and gives its memory back.
  void Clear();
  /// The number of rows.
  std::size_t Size() const { return size - dropped; }
  /// Whether there are none.
  bool Empty() const { return Size() == 0; }
  /// The position of row `i` in the source (i < Size()).
  std::uint64_t PositionOf(std::size_t i) const;
  /// The row at `i` (empty when there is none), valid while the source
  /// keeps its line.
  std::string_view operator[](std::size_t i) const;
  /// Copies of all rows, oldest first.
  std::vector<std::string> ToVector() const;

 private:
  static constexpr std::size_t kChunkRows = 1024;
  struct Chunk {
    std::array<std::uint64_t, kChunkRows> position;
    std::array<std::uint32_t, kChunkRows> length;
  };
  const LineStore* lines;
  std::vector<std::unique_ptr<Chunk>> chunks;
  std::size_t size = 0;     // rows ever appended since the last Clear
  std::size_t dropped = 0;  // of which dropped; chunks[0] holds row dropped - dropped % kChunkRows
};

}  // namespace widgets
