// Instructions per iteration, counted by the processor, as a benchmark
// counter beside the time. On a shared machine the time of a few
// microseconds moves by tens of percent with the neighbours' load; the
// number of instructions retired in user space hardly moves, so figures
// compared with each other (the console's draw with 10 and with 1,000,000
// lines) are compared on it too.
//
//   for (auto _ : state) { ... }   // inside: InstructionCounter counting(state);
//
// Where the kernel refuses the counter (perf_event_paranoid, no PMU in a
// virtual machine) no counter is reported. Under callgrind
// (--collect-atstart=no) the same span is collected instead, so that
// callgrind's total is the instructions of the measured iterations alone;
// bench/report.py runs the scaling benchmarks that way where there is no
// counter.
#pragma once

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_CALLGRIND 1
#endif

namespace bench {

// Counts from construction to destruction and then sets
// state.counters["instructions"] to the count per iteration.
class InstructionCounter {
 public:
  explicit InstructionCounter(benchmark::State& state) : state_(state) {
    perf_event_attr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ >= 0) {
      ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
      ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    ToggleCallgrind();
  }
  ~InstructionCounter() {
    ToggleCallgrind();
    if (fd_ < 0) return;
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    std::uint64_t count = 0;
    if (read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) &&
        state_.iterations() > 0) {
      state_.counters["instructions"] =
          static_cast<double>(count) / static_cast<double>(state_.iterations());
    }
    close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

 private:
  static void ToggleCallgrind() {
#ifdef BENCH_CALLGRIND
    if (RUNNING_ON_VALGRIND) CALLGRIND_TOGGLE_COLLECT;
#endif
  }

  benchmark::State& state_;
  int fd_ = -1;
};

}  // namespace bench
