#pragma once

#include <cstdint>
#include <string_view>

/// @file
/// Cutting text to a number of columns, by whole characters.

namespace widgets::detail {

/// The longest start of `text` made of whole characters that fits in
/// `columns` columns (grapheme clusters, as wide as unicode::ClusterWidth
/// says); empty for a width of 0 or less.
std::string_view FitColumns(std::string_view text, std::int64_t columns);

}  // namespace widgets::detail
