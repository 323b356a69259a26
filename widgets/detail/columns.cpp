/*
 * Walks the text cluster by cluster and cuts before the first one that would overflow, so a
 * two-column character with one column left is dropped whole.
 */
#include "widgets/detail/columns.h"

#include <cstddef>

#include "widgets/term/unicode.h"

namespace widgets::detail {

std::string_view FitColumns(std::string_view text, std::int64_t columns) {
  std::size_t end = 0;
  for (std::int64_t used = 0; end < text.size();) {
    const std::size_t next = unicode::NextClusterEnd(text, end);
    used += unicode::ClusterWidth(text.substr(end, next - end));
    if (used > columns) break;
    end = next;
  }
  return text.substr(0, end);
}

}  // namespace widgets::detail
