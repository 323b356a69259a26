#include "widgets/line_store.h"

#include <algorithm>
#include <limits>

namespace widgets {

void LineStore::Append(std::string_view line) {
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
    fresh.starts.reserve(kBlockLines);
  }
  Block& b = blocks.back();
  b.starts.push_back(static_cast<std::uint32_t>(b.text.size()));
  b.text.append(line);
  ++size;
}

void LineStore::Clear() {
  std::vector<Block>().swap(blocks);
  size = 0;
}

// Blocks are full but for the last, unless one was closed early by a huge
// line, so i / kBlockLines is nearly always the block; otherwise search.
const LineStore::Block& LineStore::blockOf(std::size_t i) const {
  const std::size_t guess = std::min(i / kBlockLines, blocks.size() - 1);
  const Block& b = blocks[guess];
  if (b.first <= i && i - b.first < b.starts.size()) return b;
  const auto next = std::upper_bound(blocks.begin(), blocks.end(), i,
                                     [](std::size_t v, const Block& k) { return v < k.first; });
  return *(next - 1);
}

std::string_view LineStore::operator[](std::size_t i) const {
  if (i >= size) return {};
  const Block& b = blockOf(i);
  const std::size_t j = i - b.first;
  const std::size_t begin = b.starts[j];
  const std::size_t end = j + 1 < b.starts.size() ? b.starts[j + 1] : b.text.size();
  return std::string_view(b.text).substr(begin, end - begin);
}

std::vector<std::string> LineStore::ToVector() const {
  std::vector<std::string> out;
  out.reserve(Size());
  for (std::size_t i = 0; i < Size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

}  // namespace widgets
