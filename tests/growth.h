#pragma once

// Growth checks: how the time of a piece of work grows with its size, as a
// ratio that a loaded machine does not blur: the thread's own processor
// time (not the wall clock, which counts the time others ran), the best of
// a few runs each.

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>

namespace widgets::testing {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The best of `runs` timings of work(n), in seconds.
inline double BestTime(const std::function<void(std::int64_t)>& work, std::int64_t n,
                       int runs = 5) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double t0 = ThreadSeconds();
    work(n);
    best = std::min(best, ThreadSeconds() - t0);
  }
  return best;
}

// time(4n) / time(n): about 4 for linear work, 16 for quadratic.
inline double GrowthOfFourTimes(const std::function<void(std::int64_t)>& work, std::int64_t n) {
  return BestTime(work, 4 * n) / std::max(BestTime(work, n), 1e-9);
}

// Linear work is well under this ratio on a busy machine; quadratic is far over.
inline constexpr double kLinearGrowthBound = 9.0;

}  // namespace widgets::testing
