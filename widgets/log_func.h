#pragma once

#include <functional>
#include <string_view>

#include "widgets/helpers/format.h"

/// @file
/// LogFunc: the logger that widgets write their trace lines to.

namespace widgets {

/// A logger: a printf-style format and its arguments, whatever their types.
using LogFunc = std::function<void(std::string_view format, helpers::FormatArgs args)>;

/// Calls `logger` with the format and arguments; does nothing when it is unset.
template <class... Args>
void LogTo(const LogFunc& logger, std::string_view format, const Args&... args) {
  if (!logger) return;
  helpers::WithFormatArgs([&](helpers::FormatArgs list) { logger(format, list); }, args...);
}

}  // namespace widgets
