#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "widgets/export.h"
#include "widgets/helpers/format.h"

/// @file
/// LogFunc: the logger that widgets write their trace lines to, and Loggable,
/// the part of a widget that holds one.

namespace widgets {

/// A logger: a printf-style format and its arguments, whatever their types.
using LogFunc = std::function<void(std::string_view format, helpers::FormatArgs args)>;

/// Calls `logger` with the format and arguments; does nothing when it is unset.
template <class... Args>
void LogTo(const LogFunc& logger, std::string_view format, const Args&... args) {
  if (!logger) return;
  helpers::WithFormatArgs([&](helpers::FormatArgs list) { logger(format, list); }, args...);
}

/// A widget's trace output: where its trace lines go and how it writes them.
/// Widgets that trace what they do derive from it beside WidgetBase.
class WIDGETS_API Loggable {
 public:
  /// Sets where trace lines go; an empty logger drops them.
  void SetLogger(LogFunc newLogger) { logger = std::move(newLogger); }
  /// Writes a trace line to the logger, if one is set. The logger runs from
  /// a copy, so that it may replace or clear itself (SetLogger) as it runs.
  template <class... Args>
  void Log(std::string_view format, const Args&... args) const {
    if (!logger) return;
    const LogFunc current = logger;
    LogTo(current, format, args...);
  }

 protected:
  ~Loggable() = default;

 private:
  LogFunc logger;
};

}  // namespace widgets
