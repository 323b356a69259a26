// Raw terminal input into the InputDecoder the terminal surface uses, with the
// key tables that surface builds from the terminfo descriptions installed here
// (or a table made from the input), checking what the surface relies on:
//
//  - held-back input stays within kMaxPending; the end of the input
//    (Finish) decides all of it; no event comes from nothing (never more
//    events than bytes);
//  - every key is well formed (a known code, a valid character, a name),
//    every mouse report too (a position from 0, a known button, action and
//    modifiers), every paste's text UTF-8, not empty, within one piece;
//  - splitting the input differently between reads (here: byte by byte)
//    gives the same keys: a read boundary never changes what was typed;
//  - nothing is lost or reordered: the control characters, DEL and the
//    non-ASCII characters (U+FFFD for each maximal ill-formed part) of the
//    input come out, in order, as keys or in a paste's text, whatever
//    malformed sequences stand between them (checked when no table entry
//    contains such bytes itself);
//  - with a clock (mode bit 4), the escape delay (or, for a cut terminal
//    string or mouse report, the hold limit) runs from the first wait, whatever
//    time was spent busy before it, and held-back input is judged complete
//    exactly when it has run out;
//  - after the input and a pause, the next key ("z", then Ctrl-C) comes out
//    alone and intact.
//
// Input: a mode byte, an optional table, then operations.
//   mode: bits 0-2 the table: 0 none, 7 one made from the input, else (1-6) the
//         installed terminal description of that number (none if missing); bit 3: ASCII input (not
//         UTF-8); bit 4: pauses are waits on a clock (below)
//   table (mode 7): a count byte (% 16), then per entry a capability
//         (byte, an index into kCapNames), a length byte (% 33) and the bytes
//   operations, by the low three bits of their first byte b:
//     0-2  bytes: the next (b >> 3) + 1 bytes of the input, in one read
//     3    a pause: the escape delay (Timeout), or with b & 8 the end of the
//          input (Finish); with the clock, a wait instead: (b >> 3) * 4 ms of
//          work, then a wait through the decoder's deadline (WaitDeadline,
//          ExpireAt) of (next byte) % 40 ms, or from byte 240 on beyond the
//          hold limit, checked against the delay counted from the first wait
//     4    a key sequence from kKnown (next byte), in one read
//     5    a flood: a unit of (b >> 3) % 8 + 1 bytes, repeated (next byte) % 32 + 1 times
//     6    Esc and the next (b >> 3) + 1 bytes
//     7    Esc '[' and the next (b >> 3) + 1 bytes

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "widgets/term/detail/input_decoder.h"
#include "widgets/term/keys.h"

namespace {

using widgets::KeyCode;
using widgets::KeyEvent;
using widgets::detail::InputDecoder;
using widgets::detail::KeySequence;

// The tables of the installed descriptions (defined at the end of the file:
// the terminfo headers define macros for many plain words).
const std::vector<std::vector<KeySequence>>& InstalledTables();

// A fresh decoder of installed table `i`: built once and copied, as building
// one sorts its table, which costs more than decoding most inputs.
InputDecoder FreshInstalledDecoder(std::size_t i, bool utf8) {
  static const std::vector<InputDecoder> built = [] {
    std::vector<InputDecoder> out;
    for (const auto& table : InstalledTables()) {
      out.emplace_back(table, false);
      out.emplace_back(table, true);
    }
    return out;
  }();
  return built[2 * i + (utf8 ? 1 : 0)];
}

// Every capability KeySequencesFromTerminfo looks up.
std::vector<std::string> CapNames() {
  std::vector<std::string> names = {"kcuu1", "kcud1", "kcuf1", "kcub1", "ka1",  "ka3",
                                    "kc1",   "kc3",   "kb2",   "kpp",   "knp",  "khome",
                                    "kend",  "kich1", "kdch1", "kext",  "kclr", "kcan",
                                    "kprt",  "kcbt",  "kent",  "kri",   "kind"};
  for (const char* base :
       {"kUP", "kDN", "kRIT", "kLFT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"}) {
    names.emplace_back(base);
    for (int m = 3; m <= 8; ++m) names.push_back(base + std::to_string(m));
  }
  for (int n = 1; n <= 63; ++n) names.push_back("kf" + std::to_string(n));
  return names;
}

// Sequences worth having whole in the input: keys of xterm-style terminals
// and of the Linux console, replies and reports no key stands for, UTF-8.
constexpr auto kKnown = std::to_array<std::string_view>({
    "z",
    "\x03",
    "\t",
    "\r",
    "\n",
    "\x7f",
    "\x08",
    "\x1b",
    "\x1b\x1b",
    "\x1b[A",
    "\x1bOA",
    "\x1b[1;5A",
    "\x1b[1;2D",
    "\x1b[3~",
    "\x1b[3;5~",
    "\x1b[5~",
    "\x1b[6~",
    "\x1b[H",
    "\x1b[F",
    "\x1b[Z",
    "\x1bOP",
    "\x1b[15~",
    "\x1b[24;2~",
    "\x1b[[A",
    "\x1b[1;2P",
    "\x1bOM",
    "\x1bOj",
    "\x1b[97u",
    "\x1b[27;5;9~",
    "\x1b[200~",
    "\x1b[201~",
    "\x1b[?1;2c",
    "\x1b[12;40R",
    "\x1b[I",
    "\x1b"
    "a",
    "\x1b\x1b[B",
    "\xc3\xa9",
    "\xe2\x82\xac",
    "\xf0\x9d\x84\x9e",
    "\xef\xbf\xbd",
    // Mouse reports: SGR press, release, wheel, drag and motion, and legacy ones.
    "\x1b[<0;10;5M",
    "\x1b[<0;10;5m",
    "\x1b[<65;1;1M",
    "\x1b[<32;80;24M",
    "\x1b[<35;2;3M",
    "\x1b[<",
    "\x1b[M !!",
    "\x1b[M",
    "\x1b[32;10;5M",
    // Terminal strings and their ends.
    "\x1b]11;rgb:ffff/0000/0000",
    "\x1bP1$r0m",
    "\x1b\\",
    "\a",
});

struct K {
  KeyCode key;
  widgets::KeyMod mod;
  char32_t ch;
  bool operator==(const K&) const = default;
};

// A mouse event's fields, as the decoder decides them.
struct Mouse {
  std::int64_t x, y;
  widgets::MouseButton button;
  widgets::MouseAction action;
  widgets::KeyMod mod;
  bool operator==(const Mouse&) const = default;
};

// A paste's text.
struct Paste {
  std::string text;
  bool operator==(const Paste&) const = default;
};

using Got = std::variant<K, Mouse, Paste>;

bool ValidScalar(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

// `name`: also its printable name (once per event is enough: the runs of one
// input give the same keys).
void CheckKey(const KeyEvent& ev, bool name) {
  using namespace widgets;
  const bool control = ev.key >= 0 && ev.key < 0x20;
  const bool named = (ev.key >= KeyUp && ev.key <= KeyDelete) ||
                     (ev.key >= KeyExit && ev.key <= KeyBacktab) ||
                     (ev.key >= KeyF1 && ev.key <= KeyF64);
  FUZZ_CHECK(control || named || ev.key == KeyBackspace2 || ev.key == KeyRune,
             "a key code no terminal key has");
  FUZZ_CHECK(ev.mod <= (ModShift | ModCtrl | ModAlt | ModMeta), "an unknown modifier bit");
  FUZZ_CHECK(ValidScalar(ev.ch), "a key with a character that is not a Unicode scalar value");
  if (ev.key == KeyRune) {
    FUZZ_CHECK(ev.ch >= 0x20 && ev.ch != 0x7F, "a control character delivered as a typed one");
  }
  // A control key carries its own code, or 0 when it came from a sequence
  // (keypad Enter, Tab in application mode).
  if (control) {
    FUZZ_CHECK(ev.ch == static_cast<char32_t>(ev.key) || ev.ch == 0,
               "a control key with another key's character");
  }
  if (!name) return;
  const std::string text = ev.DisplayName();
  FUZZ_CHECK(!text.empty() && fuzz::IsWellFormed(text), "a key name that is empty or not UTF-8");
}

// The key the bytes at `i` give as plain input, if it is firm (a control
// character other than Esc, DEL, a non-ASCII character); moves `i` past it.
// An ill-formed part gives one U+FFFD per maximal prefix of a well-formed
// sequence (or per byte that starts none), as the Unicode standard
// recommends; in an ASCII decoder every byte above 127 is one U+FFFD.
void FirmChar(std::string_view s, std::size_t& i, bool utf8, std::vector<char32_t>& out) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    if ((c < 0x20 && c != 0x1B) || c == 0x7F) out.push_back(c);
    ++i;
    return;
  }
  if (!utf8) {
    out.push_back(fuzz::kReplacement);
    ++i;
    return;
  }
  const fuzz::Decoded d = fuzz::DecodeAt(s, i);
  if (d.wellFormed) {
    out.push_back(d.ch);
    i += d.len;
    return;
  }
  // The maximal part: as many bytes as still fit a well-formed sequence.
  std::size_t n = 0, lenOf = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) lenOf = 2;
  if (c >= 0xE0 && c <= 0xEF) lenOf = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  if (c >= 0xF0 && c <= 0xF4) lenOf = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  n = 1;
  while (lenOf > 0 && n < lenOf && i + n < s.size()) {
    const auto cc = static_cast<unsigned char>(s[i + n]);
    if (cc < (n == 1 ? lo : 0x80) || cc > (n == 1 ? hi : 0xBF)) break;
    ++n;
  }
  out.push_back(fuzz::kReplacement);
  i += n;
}

// The keys of the input that no sequence may swallow (see FirmChar).
// `inPaste` carries whether a bracketed paste goes on from one piece of the
// input to the next: inside one every byte is what it is.
std::vector<char32_t> FirmKeys(std::string_view s, bool utf8, bool& inPaste) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::string_view marker = inPaste ? "\x1b[201~" : "\x1b[200~";
    if (s.substr(i).starts_with(marker)) {
      inPaste = !inPaste;
      i += marker.size();
      continue;
    }
    // A terminal's string (OSC, DCS, SOS, PM, APC) is dropped up to BEL or
    // the next Esc, or to the pause: nothing in it is firm. (Cut short by a
    // pause, the decoder gives it as keys: more, not less.)
    if (!inPaste && s[i] == '\x1b' && i + 1 < s.size() &&
        std::string_view("]PX^_").find(s[i + 1]) != s.npos) {
      std::size_t j = i + 2;
      while (j < s.size() && s[j] != '\a' && s[j] != '\x1b') ++j;
      i = j < s.size() && s[j] == '\a' ? j + 1 : j;
      continue;
    }
    // A legacy mouse report: three coordinate bytes (UTF-8 characters of up
    // to two bytes when the input is UTF-8), whatever they are.
    if (!inPaste && s.substr(i).starts_with("\x1b[M")) {
      i += 3;
      for (int n = 0; n < 3 && i < s.size(); ++n) {
        const auto lead = static_cast<unsigned char>(s[i]);
        const bool two = utf8 && lead >= 0xC2 && lead <= 0xDF && i + 1 < s.size() &&
                         (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80;
        i += two ? 2 : 1;
      }
      continue;
    }
    FirmChar(s, i, utf8, out);
  }
  return out;
}

// The same keys as the decoder gives them, a paste's from its text.
std::vector<char32_t> FirmKeysOf(const std::vector<Got>& events) {
  std::vector<char32_t> out;
  for (const Got& g : events) {
    if (const auto* p = std::get_if<Paste>(&g)) {
      for (std::size_t i = 0; i < p->text.size();) FirmChar(p->text, i, true, out);
      continue;
    }
    const auto* key = std::get_if<K>(&g);
    if (key == nullptr) continue;
    const K& k = *key;
    if ((k.key >= 0 && k.key < 0x20 && k.key != widgets::KeyEsc) ||
        k.key == widgets::KeyBackspace2) {
      out.push_back(static_cast<char32_t>(k.key));
    } else if (k.key == widgets::KeyRune && k.ch >= 0x80) {
      out.push_back(k.ch);
    }
  }
  return out;
}

bool IsSubsequence(const std::vector<char32_t>& small, const std::vector<char32_t>& big) {
  std::size_t j = 0;
  for (char32_t c : big) {
    if (j < small.size() && small[j] == c) ++j;
  }
  return j == small.size();
}

// True when no entry has, after its leading Esc, a byte that FirmKeys counts.
bool CleanTable(const std::vector<KeySequence>& table) {
  for (const auto& e : table) {
    for (std::size_t i = 1; i < e.bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(e.bytes[i]);
      if (c < 0x20 || c >= 0x7F) return false;
      // One that starts like a terminal string keeps it from being dropped.
      if (i == 1 && std::string_view("]PX^_").find(e.bytes[i]) != std::string_view::npos)
        return false;
    }
  }
  return true;
}

void CheckMouse(const widgets::MouseEvent& ev) {
  using namespace widgets;
  FUZZ_CHECK(ev.x >= 0 && ev.y >= 0, "a mouse position before the grid's corner");
  FUZZ_CHECK(ev.button <= MouseButton::WheelRight && ev.action <= MouseAction::Move,
             "a mouse button or action that does not exist");
  FUZZ_CHECK((ev.mod & ~(ModShift | ModAlt | ModCtrl)) == 0, "a mouse modifier no report has");
  const bool wheel = ev.button >= MouseButton::WheelUp;
  FUZZ_CHECK(!wheel || ev.action == MouseAction::Press, "a wheel that was not a press");
  FUZZ_CHECK((ev.action == MouseAction::Move) ==
                 (ev.button == MouseButton::None && ev.action != MouseAction::Release),
             "motion with a button, or a press or drag without one");
}

// A decoder and all it gave.
struct Run {
  InputDecoder decoder;
  std::vector<Got> got;
  std::size_t fed = 0;

  bool checkNames;

  Run(InputDecoder fresh, bool names) : decoder(std::move(fresh)), checkNames(names) {}

  void take() {
    while (auto ev = decoder.Next()) {
      if (const auto* key = std::get_if<KeyEvent>(&*ev)) {
        CheckKey(*key, checkNames);
        got.emplace_back(K{key->key, key->mod, key->ch});
      } else if (const auto* m = std::get_if<widgets::MouseEvent>(&*ev)) {
        CheckMouse(*m);
        got.emplace_back(Mouse{m->x, m->y, m->button, m->action, m->mod});
      } else if (const auto* p = std::get_if<widgets::PasteEvent>(&*ev)) {
        FUZZ_CHECK(!p->text.empty() && p->text.size() <= InputDecoder::kMaxPasteChunk,
                   "a paste of no text, or of more than one piece holds");
        FUZZ_CHECK(fuzz::IsWellFormed(p->text), "a paste whose text is not UTF-8");
        got.emplace_back(Paste{p->text});
      } else {
        FUZZ_CHECK(false, "an event the decoder never gives");
      }
    }
    FUZZ_CHECK(got.size() <= fed, "more events than input bytes");
  }
  void feed(std::string_view bytes) {
    fed += bytes.size();
    decoder.Feed(bytes);
    FUZZ_CHECK(decoder.PendingBytes() <= InputDecoder::kMaxPending,
               "held-back input beyond kMaxPending");
    FUZZ_CHECK(decoder.PendingBytes() == 0 || decoder.Pending(),
               "bytes held back but Pending says none");
    take();
  }
  // The escape delay passed, or (`end`) the input ended.
  void pause(bool end) {
    end ? decoder.Finish() : decoder.Timeout();
    FUZZ_CHECK(decoder.PendingBytes() <= InputDecoder::kMaxPending,
               "held-back input beyond kMaxPending");
    if (end) FUZZ_CHECK(!decoder.Pending(), "input still held back after its end");
    take();
  }
  // The program, busy until `start`, waits until `now` (the surface's escape
  // delay, on a clock of the input's): true when the held-back input was
  // judged complete.
  bool wait(widgets::TimePoint start, widgets::TimePoint now) {
    const bool held = decoder.Pending();
    const bool running = decoder.DelayRunning();
    const auto due = decoder.WaitDeadline(start, kDelay);
    FUZZ_CHECK(due.has_value() == held, "a deadline without held-back input, or none with it");
    if (held && !running) {
      FUZZ_CHECK(*due == start + kDelay || *due == start + InputDecoder::kHoldLimit,
                 "the delay did not start at the wait");
    }
    if (held && running) {
      FUZZ_CHECK(*due <= start + InputDecoder::kHoldLimit, "a running delay started again");
    }
    const bool expired = decoder.ExpireAt(now);
    FUZZ_CHECK(expired == (held && now >= *due),
               "held-back input judged before its delay ran out, or not after it");
    if (expired) FUZZ_CHECK(!decoder.DelayRunning(), "a delay that ran on after it expired");
    take();
    return expired;
  }
  static constexpr std::chrono::milliseconds kDelay{25};
};

// One step of the input: bytes in one read, a pause (empty `bytes`; `end`
// for the end of the input), or with a clock a wait of `waitMs` after
// `busyMs` of work.
struct Op {
  bool pause = false;
  bool end = false;
  std::string bytes;
  bool timed = false;
  int busyMs = 0, waitMs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reader in(data, size);
  const std::uint8_t mode = in.Byte();
  const bool utf8 = (mode & 8) == 0;
  const bool timed = (mode & 16) != 0;  // pauses are waits on a clock

  std::vector<KeySequence> ownTable;
  const std::vector<KeySequence>* table = &ownTable;
  const unsigned pick = mode & 7;
  const std::size_t installed = pick - 1;
  if (pick == 7) {
    static const std::vector<std::string> names = CapNames();
    std::map<std::string, std::string> caps;
    for (unsigned n = in.Byte() % 16; n > 0; --n) {
      const std::string& name = names[in.Byte() % names.size()];
      caps[name] = std::string(in.Take(in.Byte() % 33));
    }
    ownTable = widgets::detail::KeySequencesFromTerminfo([&caps](const char* name) -> const char* {
      const auto it = caps.find(name);
      return it == caps.end() ? nullptr : it->second.c_str();  // cut at a NUL, as C strings are
    });
    for (const auto& e : ownTable) {
      FUZZ_CHECK(e.bytes.size() >= 2 && e.bytes[0] == '\x1b', "a table entry not led by Esc");
    }
  } else if (pick > 0 && installed < InstalledTables().size()) {
    table = &InstalledTables()[installed];
  }
  const bool ofInstalled = table != &ownTable;

  std::vector<Op> ops;
  std::size_t total = 0;
  // Far beyond what the decoder holds back (kMaxPending) or takes as one
  // sequence; longer inputs would only repeat the same paths, slower.
  constexpr std::size_t kMaxTotal = 1024;
  while (!in.AtEnd() && total < kMaxTotal) {
    const std::uint8_t b = in.Byte();
    Op op;
    switch (b & 7) {
      case 0:
      case 1:
      case 2:
        op.bytes = std::string(in.Take((b >> 3) + 1u));
        break;
      case 3:
        op.pause = true;
        op.end = (b & 8) != 0;
        if (timed) {
          op.timed = true;
          op.busyMs = (b >> 3) * 4;
          const std::uint8_t w = in.Byte();
          op.waitMs = w < 240 ? w % 40 : 1000 + (w - 240) * 10;
        }
        break;
      case 4:
        op.bytes = std::string(kKnown[in.Byte() % kKnown.size()]);
        break;
      case 5: {
        const std::string unit(in.Take((b >> 3) % 8 + 1u));
        const std::size_t times = in.Byte() % 32 + 1u;
        for (std::size_t t = 0; t < times && op.bytes.size() < kMaxTotal; ++t) op.bytes += unit;
        break;
      }
      case 6:
        op.bytes = "\x1b" + std::string(in.Take((b >> 3) + 1u));
        break;
      case 7:
        op.bytes = "\x1b[" + std::string(in.Take((b >> 3) + 1u));
        break;
    }
    total += op.bytes.size();
    ops.push_back(std::move(op));
  }
  ops.push_back(Op{true, true, {}});

  const auto fresh = [&] {
    return ofInstalled ? FreshInstalledDecoder(installed, utf8) : InputDecoder(ownTable, utf8);
  };
  Run whole(fresh(), true);
  Run bytes(fresh(), false);
  std::vector<char32_t> firm;
  std::string segment;  // the input since the decoder last held nothing
  bool inPaste = false;
  widgets::TimePoint clock = widgets::TimePoint{} + std::chrono::hours(1);
  for (const Op& op : ops) {
    if (op.pause) {
      if (op.timed && !op.end) {
        const widgets::TimePoint start = clock + std::chrono::milliseconds(op.busyMs);
        clock = start + std::chrono::milliseconds(op.waitMs);
        const bool expired = whole.wait(start, clock);
        FUZZ_CHECK(bytes.wait(start, clock) == expired,
                   "one read and byte by byte disagree on time");
      } else {
        whole.pause(op.end);
        bytes.pause(op.end);
      }
      FUZZ_CHECK(whole.decoder.Pending() == bytes.decoder.Pending(),
                 "one read and byte by byte disagree on what is held");
      // Nothing held: the decoder starts afresh, and so does the model.
      if (!whole.decoder.Pending()) {
        const auto more = FirmKeys(segment, utf8, inPaste);
        firm.insert(firm.end(), more.begin(), more.end());
        segment.clear();
      }
      continue;
    }
    whole.feed(op.bytes);
    for (char c : op.bytes) bytes.feed(std::string_view(&c, 1));
    segment += op.bytes;
  }
  FUZZ_CHECK(whole.got == bytes.got, "reading byte by byte gave other events than one read");
  if (CleanTable(*table)) {
    FUZZ_CHECK(IsSubsequence(firm, FirmKeysOf(whole.got)),
               "a control key, DEL or non-ASCII character of the input was lost or moved");
  }

  // After any input and a pause, the next keys arrive alone and intact.
  for (const auto& [next, want] :
       {std::pair{std::string_view("z"), K{widgets::KeyRune, 0, U'z'}},
        std::pair{std::string_view("\x03"), K{widgets::KeyCtrlC, widgets::ModCtrl, 3}}}) {
    const std::size_t before = whole.got.size();
    whole.feed(next);
    FUZZ_CHECK(!whole.decoder.Pending(), "a plain key held back after a pause");
    FUZZ_CHECK(whole.got.size() == before + 1 && whole.got.back() == Got{want},
               "the key after a pause did not arrive alone and intact");
  }
  return 0;
}

// ------------------------------------------------------ installed terminals

#include <fcntl.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

namespace {

const std::vector<std::vector<KeySequence>>& InstalledTables() {
  static const std::vector<std::vector<KeySequence>> tables = [] {
    std::vector<std::vector<KeySequence>> out;
    const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (const char* name : {"xterm-256color", "tmux-256color", "screen-256color", "linux",
                             "rxvt-unicode-256color", "vt220"}) {
      int err = 0;
      if (fd < 0 || setupterm(name, fd, &err) != OK) continue;
      out.push_back(widgets::detail::KeySequencesFromTerminfo([](const char* cap) -> const char* {
        char* s = tigetstr(cap);
        if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') return nullptr;
        return s;
      }));
      del_curterm(cur_term);
    }
    if (fd >= 0) close(fd);
    return out;
  }();
  return tables;
}

}  // namespace
