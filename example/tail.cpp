// tail: a console that shows lines as they come, read by a thread of their
// own and handed to the loop with Post, under a clock line that a timer of the
// loop updates every second. Ctrl-C ends it.
//
//   tail FILE   the lines of FILE, then those added to it (as tail -f does)
//   tail -      the lines of standard input, until it ends
//   tail        a made-up line every half second
//
// The console keeps the newest 100,000 lines.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <widgets/app.h>
#include <widgets/helpers/format.h>
#include <widgets/wdgt_cli.h>
#include <widgets/wdgt_label.h>
#include <widgets/wdgt_linear_layout.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

using namespace widgets;

namespace {

// A thread that feeds lines to the console through the application's Post,
// from a file descriptor or made up, until it is stopped.
class Feed {
 public:
  Feed(App& app, Cli& console, int fd) : app_(app), console_(console), fd_(fd) {
    struct stat st {};
    follow_ = fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    thread_ = std::thread([this] { fd_ < 0 ? makeUp() : read(); });
  }
  ~Feed() {
    const std::uint64_t one = 1;
    if (::write(stop_, &one, sizeof one) < 0) std::perror("tail");
    thread_.join();
    close(stop_);
  }
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

 private:
  // Waits for input on `fd` (none with -1), for `timeoutMs` (-1: no limit) or
  // for Stop; true once stopped.
  bool stopped(int fd, int timeoutMs) const {
    pollfd fds[2] = {{stop_, POLLIN, 0}, {fd, POLLIN, 0}};
    while (poll(fds, fd < 0 ? 1 : 2, timeoutMs) < 0 && errno == EINTR) {
    }
    return (fds[0].revents & POLLIN) != 0;
  }

  void post(std::string line) {
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';  // no control codes on screen
    app_.Post([this, line = std::move(line)] { console_.Log("%s", line); });
  }

  void makeUp() {
    for (int n = 1; !stopped(-1, 500); ++n) post(helpers::Format("line %d", n));
  }

  // A regular file is followed at its end; a pipe or terminal ends the feed.
  void read() {
    std::string pending;
    char buf[4096];
    for (;;) {
      if (!follow_ && stopped(fd_, -1)) return;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        pending.append(buf, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
          post(pending.substr(0, end));
          pending.erase(0, end + 1);
        }
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (!follow_) {
        if (!pending.empty()) post(pending);
        post("[end of input]");
        return;
      } else if (stopped(-1, 250)) {
        return;
      }
    }
  }

  App& app_;
  Cli& console_;
  int fd_;
  bool follow_ = false;
  int stop_ = eventfd(0, EFD_CLOEXEC);
  std::thread thread_;
};

// The lines the console keeps: a tail that runs for days holds the newest
// ones only (some 8 MB of 60-byte lines).
constexpr std::size_t kKeptLines = 100'000;

// The time of day, "13:20:38".
std::string TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char hms[16] = "";
  if (localtime_r(&now, &local) != nullptr) std::strftime(hms, sizeof hms, "%H:%M:%S", &local);
  return hms;
}

// What the console shows: a file, standard input, or made-up lines (no descriptor).
struct Source {
  int fd = -1;
  std::string name = "made-up lines";
};

Source Open(int argc, char** argv) {
  if (argc < 2) return {};
  const std::string arg = argv[1];
  if (arg == "-") return {0, "standard input"};
  return {open(arg.c_str(), O_RDONLY | O_CLOEXEC), arg};
}

}  // namespace

int main(int argc, char** argv) {
  const Source source = Open(argc, argv);
  if (argc > 1 && source.fd < 0) {
    std::perror(source.name.c_str());
    return 1;
  }
  auto [app, error] = OpenApp();
  if (error) {
    std::puts(error->text.c_str());
    return 1;
  }
  auto clock = NewLabel("clock", StyleDefault.Bold(true));
  auto console = NewCli("log", StyleDefault);
  console->SetTitle("tail: " + source.name + " (wheel: scroll)");
  console->SetLogLimit(kKeptLines);
  auto column = NewLinearLayout("column", StyleDefault);
  column->Add(clock.get());
  column->Add(console.get());
  column->SetFixedSize(clock.get(), 1);
  column->Focus(console.get());  // the cursor starts on the clock, which takes no keys
  column->SetActive(true);
  app->EnableMouse(true);
  clock->SetText(TimeOfDay());
  app->Every(std::chrono::seconds(1), [&] { clock->SetText(TimeOfDay()); });
  Feed feed(*app, *console, source.fd);
  return app->Run(*column);  // the feed stops before the console goes
}
