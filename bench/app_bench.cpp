// The application loop on the real terminal surface, in a pseudo-terminal of
// its own; prints one JSON object with the figures of the chosen measure.
//
//   app_bench latency  [--posts N]          Post on another thread -> the frame's bytes on the
//   terminal app_bench absorb   [--posts N]          posts a thread makes as fast as it can, and
//   the frames they cost app_bench idle     [--seconds S] [--timer-ms T]  wake-ups of the loop's
//   thread, no timer or one every T ms app_bench lateness [--ticks N] [--period-ms P]   how late
//   the ticks of Every run
//
// The process makes a pseudo-terminal, and a child of it takes the terminal
// side as its controlling terminal (what the surface opens as /dev/tty) while
// a thread of that child reads the other side: both ends are stamped by one
// clock, in one process.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <widgets/app.h>

#include "bench/app_reference.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace widgets;
using std::chrono::nanoseconds;

namespace {

// Greek small letters, two UTF-8 bytes each that no control sequence holds:
// the reader finds the frame that shows letter n by them.
constexpr int kLetters = 20;
std::string LetterUtf8(std::int64_t n) {
  std::string s;
  const char32_t c = U'\u03b1' + static_cast<char32_t>(n % kLetters);
  s += static_cast<char>(0xC0 | (c >> 6));
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

// One cell: the letter of the last task that ran; counts its frames.
class Marker : public WidgetBase {
 public:
  Marker() { Init("marker", StyleDefault); }
  void Init(std::string_view newId, CellStyle newStyle) override {
    InitBase(newId, newStyle);
    visible = true;
  }
  void Draw(TermScreen& screen) override {
    ++frames;
    screen.WriteCell(0, 0, U'\u03b1' + static_cast<char32_t>(seq % kLetters), style);
  }
  bool HandleKey(KeyEvent&) override { return false; }
  std::int64_t seq = 0;
  std::int64_t frames = 0;
};

// Reads the terminal's output as it comes, stamping each read, and finds in
// it the frames that show a given letter.
class Reader {
 public:
  explicit Reader(int master) : master_(master), thread_([this] { run(); }) {}
  ~Reader() {
    stop_ = true;
    thread_.join();
  }
  // Waits for letter `n` in what was written since the last letter found;
  // gives the time of the read that brought it.
  TimePoint WaitFor(std::int64_t n) {
    const std::string want = LetterUtf8(n);
    std::unique_lock lock(mutex_);
    for (;;) {
      const std::size_t at = pending_.find(want);
      if (at != std::string::npos) {
        const auto read =
            std::find_if(reads_.begin(), reads_.end(), [&](const auto& r) { return r.first > at; });
        const TimePoint when = read->second;
        const std::size_t used = at + want.size();
        pending_.erase(0, used);
        reads_.erase(reads_.begin(), read);
        for (auto& r : reads_) r.first -= std::min(r.first, used);
        return when;
      }
      arrived_.wait(lock);
    }
  }

 private:
  void run() {
    char buf[65536];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0) continue;
      const ssize_t n = read(master_, buf, sizeof buf);
      const TimePoint at = Clock::now();
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      pending_.append(buf, static_cast<std::size_t>(n));
      reads_.emplace_back(pending_.size(), at);
      arrived_.notify_all();
    }
  }
  int master_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::string pending_;                                   // written since the last letter found
  std::vector<std::pair<std::size_t, TimePoint>> reads_;  // (end in pending_, time of the read)
  std::thread thread_;
};

std::map<std::string, double> Args(int argc, char** argv) {
  std::map<std::string, double> a;
  for (int i = 2; i + 1 < argc; i += 2) a[argv[i] + 2] = std::atof(argv[i + 1]);
  return a;
}

double Ms(nanoseconds d) { return static_cast<double>(d.count()) / 1e6; }

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// How often the thread has gone to sleep of its own accord: its wake-ups.
std::int64_t VoluntarySwitches(pid_t tid) {
  std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
  std::int64_t total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
      total += std::atoll(line.substr(line.find(':') + 1).c_str());
  }
  return total;
}

// The two loops measured, behind one face: App, and the loop an ncurses
// program would write for itself.
struct AppLoop {
  explicit AppLoop(App& a) : app(a) {}
  App& app;
  Marker marker;
  void Post(std::function<void()> task) { app.Post(std::move(task)); }
  void Quit() { app.Quit(); }
  void Every(std::chrono::milliseconds period, std::function<void()> task) {
    app.Every(period, std::move(task));
  }
  void Run() { app.Run(marker); }
  std::int64_t& Seq() { return marker.seq; }
  std::int64_t Frames() const { return marker.frames; }
};

struct ReferenceLoop {
  reference::Loop loop;
  std::int64_t seq = 0;
  void Post(std::function<void()> task) { loop.Post(std::move(task)); }
  void Quit() { loop.Quit(); }
  void Every(std::chrono::milliseconds period, std::function<void()> task) {
    loop.Every(period, std::move(task));
  }
  void Run() { loop.Run(seq, kLetters); }
  std::int64_t& Seq() { return seq; }
  std::int64_t Frames() const { return loop.Frames(); }
};

template <class Loop>
void Latency(Loop& loop, Reader& reader, int posts) {
  std::vector<double> ms;
  std::thread poster([&] {
    reader.WaitFor(0);  // the first frame
    for (int i = 1; i <= posts; ++i) {
      const TimePoint posted = Clock::now();
      loop.Post([&loop, i] { loop.Seq() = i; });
      ms.push_back(Ms(reader.WaitFor(i) - posted));
    }
    loop.Quit();
  });
  loop.Run();
  poster.join();
  std::printf("{\"posts\": %d, \"median_ms\": %.4f, \"p99_ms\": %.4f, \"max_ms\": %.4f}\n", posts,
              Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0));
}

template <class Loop>
void Absorb(Loop& loop, Reader& reader, int posts) {
  TimePoint first{}, last{};
  std::thread poster([&] {
    reader.WaitFor(0);
    first = Clock::now();
    for (int i = 1; i <= posts; ++i) {
      loop.Post([&, i] {
        loop.Seq() = i;
        if (i == posts) {
          last = Clock::now();
          loop.Quit();
        }
      });
    }
  });
  const std::int64_t framesBefore = 1;  // the first frame
  loop.Run();
  poster.join();
  const double seconds = Ms(last - first) / 1e3;
  const auto frames = static_cast<double>(loop.Frames() - framesBefore);
  std::printf(
      "{\"posts\": %d, \"posts_per_s\": %.0f, \"frames\": %.0f, \"posts_per_frame\": %.1f}\n",
      posts, posts / seconds, frames, posts / std::max(frames, 1.0));
}

template <class Loop>
void Idle(Loop& loop, Reader& reader, double seconds, int timerMs) {
  const pid_t loopThread = gettid();
  std::int64_t wakeups = 0;
  if (timerMs > 0) loop.Every(std::chrono::milliseconds(timerMs), [&] { ++loop.Seq(); });
  std::thread watcher([&] {
    reader.WaitFor(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the loop is asleep by now
    const std::int64_t before = VoluntarySwitches(loopThread);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    wakeups = VoluntarySwitches(loopThread) - before;
    loop.Quit();
  });
  loop.Run();
  watcher.join();
  std::printf("{\"seconds\": %.1f, \"timer_ms\": %d, \"wakeups\": %lld, \"ticks\": %lld}\n",
              seconds, timerMs, static_cast<long long>(wakeups),
              static_cast<long long>(loop.Seq()));
}

template <class Loop>
void Lateness(Loop& loop, int ticks, int periodMs) {
  std::vector<double> ms;
  std::int64_t dropped = 0;
  const std::chrono::milliseconds period(periodMs);
  const TimePoint start = Clock::now();  // Every's own start is a little later
  // A tick runs for the last one due (those missed are dropped): its lateness
  // is how far now is past the period's grid.
  loop.Every(period, [&] {
    const nanoseconds since = Clock::now() - start;
    ms.push_back(Ms(since % period));
    dropped = since / period - static_cast<std::int64_t>(ms.size());
    if (static_cast<int>(ms.size()) == ticks) loop.Quit();
  });
  loop.Run();
  std::printf(
      "{\"ticks\": %d, \"period_ms\": %d, \"median_ms\": %.4f, \"max_ms\": %.4f, \"dropped\": "
      "%lld}\n",
      ticks, periodMs, Percentile(ms, 0.5), Percentile(ms, 1.0), static_cast<long long>(dropped));
}

// The floor for Lateness: a plain loop that sleeps until each tick is due.
void SleepLateness(int ticks, int periodMs) {
  std::vector<double> ms;
  const std::chrono::milliseconds period(periodMs);
  const TimePoint start = Clock::now();
  for (int i = 1; i <= ticks; ++i) {
    std::this_thread::sleep_until(start + i * period);
    ms.push_back(Ms((Clock::now() - start) % period));
  }
  std::printf("{\"ticks\": %d, \"period_ms\": %d, \"median_ms\": %.4f, \"max_ms\": %.4f}\n", ticks,
              periodMs, Percentile(ms, 0.5), Percentile(ms, 1.0));
}

template <class Loop>
int Measure(const std::string& what, std::map<std::string, double>& a, Loop& loop, Reader& reader) {
  const auto arg = [&](const char* name, double def) { return a.count(name) ? a[name] : def; };
  if (what == "latency") {
    Latency(loop, reader, static_cast<int>(arg("posts", 1000)));
  } else if (what == "absorb") {
    Absorb(loop, reader, static_cast<int>(arg("posts", 200000)));
  } else if (what == "idle") {
    Idle(loop, reader, arg("seconds", 10), static_cast<int>(arg("timer-ms", 0)));
  } else if (what == "lateness") {
    Lateness(loop, static_cast<int>(arg("ticks", 200)), static_cast<int>(arg("period-ms", 10)));
  } else if (what == "sleep-lateness") {
    SleepLateness(static_cast<int>(arg("ticks", 200)), static_cast<int>(arg("period-ms", 10)));
  } else {
    std::fprintf(stderr, "app_bench: unknown measure %s\n", what.c_str());
    return 2;
  }
  std::fflush(stdout);
  return 0;
}

int Measure(const std::string& what, std::map<std::string, double>& a, int master) {
  Reader reader(master);
  if (a.count("reference") && a["reference"] != 0) {
    ReferenceLoop loop;
    return Measure(what, a, loop, reader);
  }
  auto [app, error] = OpenApp();
  if (error) {
    std::fprintf(stderr, "app_bench: %s\n", error->text.c_str());
    return 1;
  }
  AppLoop loop(*app);
  return Measure(what, a, loop, reader);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: app_bench latency|absorb|idle|lateness|sleep-lateness [--name value]... "
                 "[--reference 1]\n");
    return 2;
  }
  auto args = Args(argc, argv);
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    std::perror("app_bench: pseudo-terminal");
    return 1;
  }
  const winsize size{24, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const std::string slave = ptsname(master);
  const pid_t child = fork();
  if (child == 0) {
    // A session of its own, with the terminal side as its controlling terminal.
    setsid();
    const int fd = open(slave.c_str(), O_RDWR);
    if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(1);
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    _exit(Measure(argv[1], args, master));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
