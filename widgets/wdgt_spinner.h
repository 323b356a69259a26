#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "widgets/export.h"
#include "widgets/widget.h"

/// @file
/// Spinner: a one-cell animation that shows that work goes on.

namespace widgets {

/// One cell that steps through its frames while started, driven by the
/// times of HandleTime (the App's tick, App::SetTick): a frame lasts
/// Interval(), counted from the first tick after Start, however often the
/// ticks come. Stopped, it draws a blank and a tick costs nothing. Without
/// frames of its own it uses a circling dot (|/-\ where the terminal shows
/// no Unicode). Never focused.
///
/// ~~~
///   started, ticks 100 ms apart:   ⠋  ⠙  ⠹  ⠸  ⠼ ...
///   stopped:                       (a blank)
/// ~~~
class WIDGETS_API Spinner : public WidgetBase {
 public:
  /// Stores id and style; visible, not focusable, stopped.
  void Init(std::string_view newId, CellStyle newStyle) override;
  /// Draws the current frame in the first cell, or a blank while stopped.
  void Draw(TermScreen& screen) override;
  /// A spinner takes no key: always false.
  bool HandleKey(KeyEvent& ev) override;
  /// While started, moves to the frame that `ev`'s time falls in.
  void HandleTime(const TimeEvent& ev) override;

  /// Sets the frames, one character each (text beyond a frame's first
  /// character is not shown); empty for the default ones. Starts again at
  /// the first.
  void SetFrames(std::vector<std::string> newFrames);
  /// How long a frame lasts (1 ms at the least); 100 ms at first.
  void SetInterval(std::chrono::milliseconds period);
  /// How long a frame lasts.
  std::chrono::milliseconds Interval() const { return interval; }
  /// Starts the animation at its first frame.
  void Start();
  /// Stops it; it draws a blank until started again.
  void Stop();
  /// Whether it is started.
  bool Running() const { return running; }
  /// The index of the frame drawn next.
  std::int64_t Frame() const { return frame; }

 private:
  std::vector<std::string> frames;
  std::chrono::milliseconds interval{100};
  std::optional<TimePoint> startedAt;  // the first tick after Start
  std::int64_t frame = 0;
  bool running = false;
};

/// A spinner initialised with `id` and `style`.
inline std::unique_ptr<Spinner> NewSpinner(std::string_view id, CellStyle style) {
  return Make<Spinner>(id, style);
}

}  // namespace widgets
