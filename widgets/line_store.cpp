/*
 * Keeps log text in blocks that can be read by line number or by byte position, and wrapped rows
 * as references into that text. Between Clears both classes only ever raise size and dropped, so a
 * caller's index i is dropped + i inside. A row stores a position as LineStore counts them, and
 * LinePieces::operator[] turns it back into text through LineStore::Piece. Rows therefore have to
 * go no later than the lines they point into.
 */
#include "widgets/line_store.h"

#include <algorithm>
#include <limits>

namespace widgets {

std::uint64_t LineStore::Append(std::string_view line) {
  // A new block when the last one is full, or when the line would begin
  // beyond what a 32-bit offset holds (the line itself may be longer).
  if (blocks.empty() || blocks.back().starts.size() == kBlockLines ||
      blocks.back().text.size() > std::numeric_limits<std::uint32_t>::max()) {
    if (!blocks.empty()) {
      blocks.back().text.shrink_to_fit();
      blocks.back().starts.shrink_to_fit();
    }
    Block& fresh = blocks.emplace_back();
    fresh.first = size;
    fresh.position = end;
    fresh.starts.reserve(kBlockLines);
  }
  Block& b = blocks.back();
  // The check above keeps text.size() within 32 bits here, so the cast loses nothing.
  b.starts.push_back(static_cast<std::uint32_t>(b.text.size()));
  b.text.append(line);
  ++size;
  const std::uint64_t at = end;
  end += line.size();
  return at;
}

void LineStore::DropFront(std::size_t n) {
  dropped += std::min(n, Size());
  const auto gone = std::find_if(blocks.begin(), blocks.end(), [this](const Block& b) {
    return b.first + b.starts.size() > dropped;
  });
  blocks.erase(blocks.begin(), gone);
}

void LineStore::Clear() {
  // Swapping with an empty vector frees the buffer, which clear() would keep. Positions restart at
  // 0, so those handed out earlier no longer hold.
  std::vector<Block>().swap(blocks);
  size = dropped = 0;
  end = 0;
}

// Blocks are full but for the last, unless one was closed early by a huge
// line, so (i - first) / kBlockLines is nearly always the block; otherwise
// search. `i` counts from the first line ever appended.
const LineStore::Block& LineStore::blockOf(std::size_t i) const {
  const std::size_t guess = std::min((i - blocks.front().first) / kBlockLines, blocks.size() - 1);
  const Block& b = blocks[guess];
  if (b.first <= i && i - b.first < b.starts.size()) return b;
  const auto next = std::upper_bound(blocks.begin(), blocks.end(), i,
                                     [](std::size_t v, const Block& k) { return v < k.first; });
  return *(next - 1);
}

std::string_view LineStore::operator[](std::size_t i) const {
  if (i >= Size()) return {};
  const Block& b = blockOf(dropped + i);
  const std::size_t j = dropped + i - b.first;
  const std::size_t begin = b.starts[j];
  // A line never spans blocks, so the last one ends where the text does.
  const std::size_t stop = j + 1 < b.starts.size() ? b.starts[j + 1] : b.text.size();
  return std::string_view(b.text).substr(begin, stop - begin);
}

std::uint64_t LineStore::PositionOf(std::size_t i) const {
  if (i >= Size()) return end;
  const Block& b = blockOf(dropped + i);
  return b.position + b.starts[dropped + i - b.first];
}

std::string_view LineStore::Piece(std::uint64_t position, std::size_t length) const {
  if (length == 0 || blocks.empty()) return {};
  // A block of nothing but empty lines shares its position with the next one; taking the last
  // block that starts at or before the position finds the one with the bytes.
  const auto next =
      std::upper_bound(blocks.begin(), blocks.end(), position,
                       [](std::uint64_t p, const Block& b) { return p < b.position; });
  if (next == blocks.begin()) return {};
  const Block& b = *(next - 1);
  return std::string_view(b.text).substr(static_cast<std::size_t>(position - b.position), length);
}

std::vector<std::string> LineStore::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Size());
  for (std::size_t i = 0; i < Size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

void LinePieces::Append(std::uint64_t position, std::uint32_t length) {
  // chunks[0] starts at a multiple of kChunkRows: with size 2500 and dropped 1100 that is row
  // 1024, so the new row gets slot 1476, entry 452 of chunks[1].
  const std::size_t slot = size - (dropped - dropped % kChunkRows);
  if (slot / kChunkRows == chunks.size()) chunks.push_back(std::make_unique<Chunk>());
  Chunk& c = *chunks[slot / kChunkRows];
  c.position[slot % kChunkRows] = position;
  c.length[slot % kChunkRows] = length;
  ++size;
}

void LinePieces::DropFront(std::size_t n) {
  const std::size_t firstChunk = dropped / kChunkRows;
  dropped += std::min(n, Size());
  // Going from 1000 to 1100 dropped rows crosses one multiple of 1024 and frees one chunk.
  const std::size_t gone = dropped / kChunkRows - firstChunk;
  chunks.erase(chunks.begin(), chunks.begin() + static_cast<std::ptrdiff_t>(gone));
}

void LinePieces::Clear() {
  std::vector<std::unique_ptr<Chunk>>().swap(chunks);
  size = dropped = 0;
}

// Unlike operator[], this does not check i, so the caller must keep it below Size().
std::uint64_t LinePieces::PositionOf(std::size_t i) const {
  const std::size_t slot = dropped % kChunkRows + i;
  return chunks[slot / kChunkRows]->position[slot % kChunkRows];
}

std::string_view LinePieces::operator[](std::size_t i) const {
  if (i >= Size()) return {};
  const std::size_t slot = dropped % kChunkRows + i;
  const Chunk& c = *chunks[slot / kChunkRows];
  return lines->Piece(c.position[slot % kChunkRows], c.length[slot % kChunkRows]);
}

std::vector<std::string> LinePieces::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Size());
  for (std::size_t i = 0; i < Size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

}  // namespace widgets
