#include "widgets/term/detail/input_decoder.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "widgets/term/utf8_codec.h"

namespace widgets::detail {

namespace {

constexpr char kEsc = '\x1b';
constexpr char32_t kReplacement = unicode::kReplacementChar;
// Longest escape sequence taken as one key; anything longer is malformed.
// Keeps the held-back input well below InputDecoder::kMaxPending.
constexpr std::size_t kMaxSequence = 32;
// What a terminal sends around pasted text in bracketed paste mode.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
static_assert(kPasteStart.size() == kPasteEnd.size());
// How mouse reports begin: SGR (mode 1006), and the legacy X10/1005 form.
constexpr std::string_view kSgrMouse = "\x1b[<";
constexpr std::string_view kLegacyMouse = "\x1b[M";

struct Key {
  KeyCode key = 0;
  KeyMod mod = ModNone;
  char32_t ch = 0;
};

// The result of decoding at one point of the input: either more input is
// needed to decide, or `len` (>= 1) bytes were used, giving a key or nothing.
struct Step {
  bool needMore = false;
  std::size_t len = 0;
  std::optional<Key> key;
};

Step NeedMore() { return Step{true, 0, std::nullopt}; }
Step Used(std::size_t len, std::optional<Key> key) { return Step{false, len, key}; }

unsigned char Byte(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

// xterm's modifier parameter: 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8).
KeyMod ModFromParam(long m) {
  if (m < 2 || m > 16) return ModNone;
  const long bits = m - 1;
  KeyMod mod = ModNone;
  if (bits & 1) mod |= ModShift;
  if (bits & 2) mod |= ModAlt;
  if (bits & 4) mod |= ModCtrl;
  if (bits & 8) mod |= ModMeta;
  return mod;
}

// A key typed as one character: control characters by their code (with Ctrl,
// except for the four that have keys of their own), DEL as Backspace2.
std::optional<Key> CharKey(long code, KeyMod extra = ModNone) {
  if (code < 0 || !unicode::IsValidScalar(static_cast<char32_t>(code))) return std::nullopt;
  const auto ch = static_cast<char32_t>(code);
  if (code < 0x20) {
    const bool ownKey =
        code == KeyBackspace || code == KeyTab || code == KeyEnter || code == KeyEsc;
    return Key{static_cast<KeyCode>(code),
               static_cast<KeyMod>((ownKey ? ModNone : ModCtrl) | extra), ch};
  }
  if (code == 0x7F) return Key{KeyBackspace2, extra, ch};
  return Key{KeyRune, extra, ch};
}

// One character at the start of `b` (which does not begin with Esc). An
// ill-formed piece gives one U+FFFD: the longest start of it that could still
// have become a character (so a cut sequence is one, not one per byte), and
// decoding goes on at the byte that broke it.
Step DecodeChar(std::string_view b, bool final, bool utf8) {
  const unsigned char c = Byte(b, 0);
  if (c < 0x80) return Used(1, CharKey(c));
  const Key bad{KeyRune, ModNone, kReplacement};
  if (!utf8) return Used(1, bad);
  if (!final && unicode::IsUtf8Prefix(b, 0)) return NeedMore();
  const unicode::Decoded d = unicode::DecodeUtf8(b, 0);
  if (d.valid) return Used(d.length, Key{KeyRune, ModNone, d.cp});
  std::size_t piece = 1;
  while (piece < b.size() && unicode::IsUtf8Prefix(b.substr(0, piece + 1), 0)) ++piece;
  return Used(piece, bad);
}

// The result of parsing a CSI or SS3 sequence at the start of the input.
struct Parse {
  // Overlong: a well-formed start longer than any key; `len` bytes of it so far.
  enum Kind { Complete, Incomplete, Malformed, Overlong } kind = Malformed;
  std::size_t len = 0;
  std::optional<Key> key;  // for Complete: nullopt when the meaning is unknown
};

Parse Unfinished() { return {Parse::Incomplete, 0, std::nullopt}; }
Parse Broken() { return {Parse::Malformed, 0, std::nullopt}; }

std::optional<Key> Named(KeyCode code, KeyMod mod) { return Key{code, mod, 0}; }

// The key of "CSI n ~" in xterm's (and the VT220's) numbering.
std::optional<KeyCode> TildeKey(long n) {
  switch (n) {
    case 1:
    case 7:
      return KeyHome;
    case 2:
      return KeyInsert;
    case 3:
      return KeyDelete;
    case 4:
    case 8:
      return KeyEnd;
    case 5:
      return KeyPgUp;
    case 6:
      return KeyPgDn;
    default:
      break;
  }
  // F1..F20 skip 16, 22, 27 and 30.
  static constexpr std::array<std::pair<int, int>, 20> kF = {
      {{11, 1},  {12, 2},  {13, 3},  {14, 4},  {15, 5},  {17, 6},  {18, 7},
       {19, 8},  {20, 9},  {21, 10}, {23, 11}, {24, 12}, {25, 13}, {26, 14},
       {28, 15}, {29, 16}, {31, 17}, {32, 18}, {33, 19}, {34, 20}}};
  for (const auto& [code, f] : kF) {
    if (code == n) return KeyF(f);
  }
  return std::nullopt;
}

// The final byte of "CSI [1;m] X" or "SS3 X" for the cursor and F1..F4 keys.
std::optional<KeyCode> LetterKey(char f) {
  switch (f) {
    case 'A':
      return KeyUp;
    case 'B':
      return KeyDown;
    case 'C':
      return KeyRight;
    case 'D':
      return KeyLeft;
    case 'E':
      return KeyCenter;
    case 'F':
      return KeyEnd;
    case 'H':
      return KeyHome;
    case 'P':
      return KeyF(1);
    case 'Q':
      return KeyF(2);
    case 'R':
      return KeyF(3);
    case 'S':
      return KeyF(4);
    default:
      return std::nullopt;
  }
}

// A character key with modifiers as xterm's modifyOtherKeys and the CSI-u
// form report it, as the key event the plain bytes of that key give: Ctrl
// with a letter (or @ [ \\ ] ^ _ space) is the control character (Ctrl+C is
// 3), Shift with a letter is the capital, Alt stays a modifier as an Esc
// prefix would make it.
std::optional<Key> ModifiedCharKey(long code, KeyMod mod) {
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  if ((mod & ModCtrl) != 0 && (letter || code == ' ' || (code >= '@' && code <= '_'))) {
    const long control = code == ' ' ? 0 : (code & 0x1F);
    return CharKey(control, static_cast<KeyMod>(mod & ~(ModCtrl | ModShift)));
  }
  // Shift+Tab is Backtab, as the plain "ESC [ Z" says, so layouts move back.
  if ((mod & ModShift) != 0 && code == KeyTab) {
    return Named(KeyBacktab, static_cast<KeyMod>(mod & ~ModShift));
  }
  if ((mod & ModShift) != 0 && letter) {
    return CharKey(code >= 'a' ? code - 'a' + 'A' : code, static_cast<KeyMod>(mod & ~ModShift));
  }
  return CharKey(code, mod);
}

// The meaning of a complete CSI sequence with parameter bytes `params`,
// intermediate bytes `inter` and final byte `f`; nullopt when unknown.
std::optional<Key> InterpretCsi(std::string_view params, std::string_view inter, char f) {
  if (!inter.empty()) return std::nullopt;
  // Numbers separated by ';', each possibly empty (-1); of sub-parameters
  // (':', as in the CSI-u form's "key:shifted-key") the first counts.
  // Anything else (private markers) is a sequence that is no key.
  std::vector<long> p;
  long cur = -1;
  bool sub = false;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      if (!sub) cur = std::min<long>((cur < 0 ? 0 : cur) * 10 + (c - '0'), 10'000'000);
    } else if (c == ';') {
      p.push_back(cur);
      cur = -1;
      sub = false;
    } else if (c == ':' && f == 'u') {
      sub = true;
    } else {
      return std::nullopt;
    }
  }
  p.push_back(cur);
  auto param = [&](std::size_t i) { return i < p.size() ? p[i] : -1; };
  const KeyMod mod = ModFromParam(param(1));

  if (f == '~') {
    if (param(0) == 27 && p.size() == 3) return ModifiedCharKey(param(2), ModFromParam(param(1)));
    if (auto k = TildeKey(param(0))) return Named(*k, mod);
    return std::nullopt;
  }
  if (f == 'u') return ModifiedCharKey(param(0), mod);
  if (f == 'Z') return p.size() == 1 && param(0) < 0 ? Named(KeyBacktab, ModNone) : std::nullopt;
  if (param(0) > 1) return std::nullopt;
  if (auto k = LetterKey(f)) return Named(*k, mod);
  return std::nullopt;
}

// "ESC [ ..." at the start of `b`.
Parse ParseCsi(std::string_view b) {
  const std::size_t n = b.size();
  if (n < 3) return Unfinished();
  if (b[2] == '[') {  // the Linux console's F1..F5: ESC [ [ A .. E
    if (n < 4) return Unfinished();
    if (b[3] >= 'A' && b[3] <= 'E') return {Parse::Complete, 4, Named(KeyF(b[3] - 'A' + 1), 0)};
    return Broken();
  }
  std::size_t i = 2;
  while (i < n && Byte(b, i) >= 0x30 && Byte(b, i) <= 0x3F) ++i;
  const std::size_t paramsEnd = i;
  while (i < n && Byte(b, i) >= 0x20 && Byte(b, i) <= 0x2F) ++i;
  if (i >= kMaxSequence) return {Parse::Overlong, i, std::nullopt};
  if (i == n) return Unfinished();
  const unsigned char f = Byte(b, i);
  if (f < 0x40 || f > 0x7E) return Broken();
  return {Parse::Complete, i + 1,
          InterpretCsi(b.substr(2, paramsEnd - 2), b.substr(paramsEnd, i - paramsEnd),
                       static_cast<char>(f))};
}

// "ESC O ..." at the start of `b`: cursor keys, F1..F4 and the keypad in
// application mode, optionally with a modifier digit (ESC O 5 A).
Parse ParseSs3(std::string_view b) {
  const std::size_t n = b.size();
  std::size_t i = 2;
  if (i >= n) return Unfinished();
  KeyMod mod = ModNone;
  if (b[i] >= '1' && b[i] <= '9') {
    mod = ModFromParam(b[i] - '0');
    if (++i >= n) return Unfinished();
  }
  const unsigned char f = Byte(b, i);
  if (f < 0x40 || f > 0x7E) return Broken();
  const std::size_t len = i + 1;
  if (auto k = LetterKey(static_cast<char>(f))) return {Parse::Complete, len, Named(*k, mod)};
  if (f == 'M') return {Parse::Complete, len, Named(KeyEnter, mod)};
  if (f == 'I') return {Parse::Complete, len, Named(KeyTab, mod)};
  static constexpr std::string_view kPad = "*+,-./0123456789";  // ESC O j .. ESC O y
  if (f >= 'j' && f <= 'y')
    return {Parse::Complete, len, Key{KeyRune, mod, char32_t(kPad[f - 'j'])}};
  if (f == 'X') return {Parse::Complete, len, Key{KeyRune, mod, U'='}};
  return {Parse::Complete, len, std::nullopt};
}

// CSI or SS3 at the start of `b` (b[0] is Esc); Malformed when it is neither.
Parse ParseSequence(std::string_view b) {
  if (b.size() >= 2 && b[1] == '[') return ParseCsi(b);
  if (b.size() >= 2 && b[1] == 'O') return ParseSs3(b);
  return Broken();
}

struct TableMatch {
  const KeySequence* longest = nullptr;  // the longest entry `b` begins with
  bool longerPossible = false;           // `b` is a proper prefix of some entry
};

// The table is sorted by its bytes, stably, so that of equal entries the
// first given wins. The entries that begin with a prefix of `b` follow one
// another, and their range only narrows as the prefix grows: one walk of
// binary searches, each over what the last one left, ending as soon as no
// entry begins with the prefix (after two or three bytes, mostly).
TableMatch MatchTable(const std::vector<KeySequence>& table, std::string_view b) {
  TableMatch m;
  auto from = table.begin();
  const std::size_t longest = std::min(b.size(), kMaxSequence);
  for (std::size_t n = 1; n <= longest; ++n) {
    const std::string_view head = b.substr(0, n);
    from = std::lower_bound(from, table.end(), head,
                            [](const KeySequence& e, std::string_view x) { return e.bytes < x; });
    if (from == table.end() || !from->bytes.starts_with(head)) return m;
    if (from->bytes == head) m.longest = &*from;
  }
  if (b.size() > kMaxSequence) return m;
  // `from` is the first entry that begins with all of `b`: b itself, if it
  // is one, sorts before the longer ones.
  auto it = from;
  while (it != table.end() && it->bytes == b) ++it;
  m.longerPossible = it != table.end() && it->bytes.starts_with(b);
  return m;
}

Key WithMod(Key k, KeyMod mod) {
  k.mod |= mod;
  return k;
}

// Esc followed by the key at b[1]: that key with Alt.
Step AltChar(std::string_view b, bool final, bool utf8) {
  Step s = DecodeChar(b.substr(1), final, utf8);
  if (s.needMore) return s;
  if (s.key) s.key = WithMod(*s.key, ModAlt);
  return Used(s.len + 1, s.key);
}

// A sequence at b (b[0] is Esc) from the table or the CSI/SS3 grammar, as one
// decision: the key, "need more", or nullopt when it is not such a sequence.
std::optional<Step> MatchSequence(const TableMatch& tm, std::string_view b, bool final) {
  if (tm.longerPossible && !final) return NeedMore();
  if (tm.longest) {
    const auto& e = *tm.longest;
    return Used(e.bytes.size(), Key{e.key, e.mod, 0});
  }
  const Parse p = ParseSequence(b);
  switch (p.kind) {
    case Parse::Complete:
      return Used(p.len, p.key);
    case Parse::Incomplete:
      if (!final) return NeedMore();
      return std::nullopt;
    case Parse::Malformed:
    case Parse::Overlong:  // the decoder's own loop skips it
      return std::nullopt;
  }
  return std::nullopt;
}

// Esc at b[0]; `tm` is the table's match of b.
Step DecodeEscape(const std::vector<KeySequence>& table, const TableMatch& tm, std::string_view b,
                  bool final, bool utf8) {
  const Key esc{KeyEsc, ModNone, U'\x1b'};
  if (b.size() == 1) return final ? Used(1, esc) : NeedMore();
  if (b[1] == kEsc) {
    // Esc Esc: Alt plus the sequence that follows, else two Escs. A mouse
    // report or a paste is no key that takes Alt: the first Esc is a key of
    // its own.
    if (b.size() == 2) return final ? Used(1, esc) : NeedMore();
    const std::string_view rest = b.substr(1);
    if (rest.starts_with(kSgrMouse) || rest.starts_with(kLegacyMouse) ||
        rest.starts_with(kPasteStart)) {
      return Used(1, esc);
    }
    if (auto s = MatchSequence(MatchTable(table, rest), rest, final)) {
      if (s->needMore) return *s;
      if (s->key) s->key = WithMod(*s->key, ModAlt);
      return Used(s->len + 1, s->key);
    }
    return Used(1, esc);
  }
  if (auto s = MatchSequence(tm, b, final)) return *s;
  // Not a sequence (or a malformed or unfinished one): Esc makes the next key Alt.
  return AltChar(b, final, utf8);
}

// Strings a terminal sends (OSC, DCS, SOS, PM, APC replies): ESC and one of
// these, up to ST (ESC \\) or BEL.
bool StringStart(std::string_view b) {
  return b.size() >= 2 && b[0] == kEsc &&
         std::string_view("]PX^_").find(b[1]) != std::string_view::npos;
}

// Where the string whose body starts at `from` ends (after its terminator);
// npos while it goes on. An Esc that starts no ST ends it too (and is kept:
// it starts what follows).
std::size_t StringEnd(std::string_view b, std::size_t from) {
  for (std::size_t i = from; i < b.size(); ++i) {
    if (b[i] == '\a') return i + 1;
    if (b[i] != kEsc) continue;
    if (i + 1 == b.size()) return std::string_view::npos;
    return b[i + 1] == '\\' ? i + 2 : i;
  }
  return std::string_view::npos;
}

// A mouse report at the start of the input: the rest must come, or `len`
// bytes were taken, giving an event or nothing.
// `overlong`: longer than any report, the rest to be skipped to its end.
struct Report {
  bool needMore = false;
  std::size_t len = 0;
  std::optional<MouseEvent> event;
  bool overlong = false;
};

Report Held() { return {true, 0, std::nullopt}; }
Report Dropped(std::size_t len) { return {false, len, std::nullopt}; }

// The b;x;y of an SGR report: three decimal numbers, none empty; nullopt
// for anything else (sub-parameters, markers, a fourth field).
std::optional<std::array<long, 3>> SgrFields(std::string_view params) {
  constexpr std::size_t kMaxDigits = 7;  // far beyond any terminal's size; no overflow
  std::array<long, 3> v{};
  std::size_t field = 0, digits = 0;
  for (const char c : params) {
    if (c == ';') {
      if (digits == 0 || ++field == v.size()) return std::nullopt;
      digits = 0;
      continue;
    }
    if (c < '0' || c > '9' || ++digits > kMaxDigits) return std::nullopt;
    v[field] = v[field] * 10 + (c - '0');
  }
  if (digits == 0 || field != v.size() - 1) return std::nullopt;
  return v;
}

// The event of an SGR button code `cb` (low bits the button, 4 Shift, 8 Alt,
// 16 Ctrl, 32 motion, 64 the wheel) at x, y counted from 1. nullopt for what
// MouseEvent has no word for: buttons 8 to 11, releases of the wheel or of
// motion, a press of "no button".
std::optional<MouseEvent> SgrEvent(long cb, long x, long y, bool release) {
  if (cb < 0 || cb >= 128 || x < 1 || y < 1) return std::nullopt;
  MouseEvent ev{TimePoint{}, x - 1, y - 1};
  if ((cb & 4) != 0) ev.mod |= ModShift;
  if ((cb & 8) != 0) ev.mod |= ModAlt;
  if ((cb & 16) != 0) ev.mod |= ModCtrl;
  const long low = cb & 3;
  const bool motion = (cb & 32) != 0;
  const auto button = [low](MouseButton first) {
    return static_cast<MouseButton>(static_cast<long>(first) + low);
  };
  if ((cb & 64) != 0) {
    if (motion || release) return std::nullopt;
    ev.button = button(MouseButton::WheelUp);
    ev.action = MouseAction::Press;
  } else if (motion) {
    if (release) return std::nullopt;
    ev.button = low == 3 ? MouseButton::None : button(MouseButton::Left);
    ev.action = low == 3 ? MouseAction::Move : MouseAction::Drag;
  } else {
    if (low == 3 && !release) return std::nullopt;
    ev.button = low == 3 ? MouseButton::None : button(MouseButton::Left);
    ev.action = release ? MouseAction::Release : MouseAction::Press;
  }
  return ev;
}

// "ESC [ < b ; x ; y M" (press, motion) or "... m" (release) at the start of
// `b`; `more` while the rest may still come. Whatever is no well-formed
// report is dropped whole: up to its final byte, or up to the byte that broke
// it, which is decoded as it stands.
Report ParseSgrMouse(std::string_view b, bool more) {
  std::size_t i = kSgrMouse.size();
  while (i < b.size() && Byte(b, i) >= 0x20 && Byte(b, i) <= 0x3F) ++i;
  if (i >= kMaxSequence) return {false, i, std::nullopt, true};
  if (i == b.size()) return more ? Held() : Dropped(i);
  const unsigned char f = Byte(b, i);
  if (f < 0x40 || f > 0x7E) return Dropped(i);
  if (f != 'M' && f != 'm') return Dropped(i + 1);
  const auto v = SgrFields(b.substr(kSgrMouse.size(), i - kSgrMouse.size()));
  return {false, i + 1, v ? SgrEvent((*v)[0], (*v)[1], (*v)[2], f == 'm') : std::nullopt};
}

// "ESC [ M" and three coordinate bytes (X10), each a UTF-8 character of up to
// two bytes in mode 1005: dropped whole, as the form cannot tell a
// coordinate from a key and no terminal needs it once asked for SGR.
Report ParseLegacyMouse(std::string_view b, bool more, bool utf8) {
  std::size_t i = kLegacyMouse.size();
  for (int n = 0; n < 3; ++n) {
    if (i == b.size()) return more ? Held() : Dropped(i);
    const bool twoBytes = utf8 && unicode::detail::LeadOf(Byte(b, i)).length == 2;
    if (twoBytes && i + 1 == b.size() && more) return Held();
    i += twoBytes && i + 1 < b.size() && (Byte(b, i + 1) & 0xC0) == 0x80 ? 2 : 1;
  }
  return Dropped(i);
}

}  // namespace

std::vector<KeySequence> KeySequencesFromTerminfo(const CapabilityLookup& lookup) {
  std::vector<KeySequence> out;
  auto add = [&](const char* cap, KeyCode key, KeyMod mod) {
    const char* s = lookup ? lookup(cap) : nullptr;
    if (!s) return;
    KeySequence e{std::string(s), key, mod};
    if (e.bytes.size() < 2 || e.bytes.size() > kMaxSequence || e.bytes[0] != kEsc) return;
    for (const auto& o : out) {
      if (o.bytes == e.bytes) return;  // the first (plainest) meaning wins
    }
    out.push_back(std::move(e));
  };

  static constexpr std::pair<const char*, KeyCode> kPlain[] = {
      {"kcuu1", KeyUp},   {"kcud1", KeyDown},   {"kcuf1", KeyRight},  {"kcub1", KeyLeft},
      {"ka1", KeyUpLeft}, {"ka3", KeyUpRight},  {"kc1", KeyDownLeft}, {"kc3", KeyDownRight},
      {"kb2", KeyCenter}, {"kpp", KeyPgUp},     {"knp", KeyPgDn},     {"khome", KeyHome},
      {"kend", KeyEnd},   {"kich1", KeyInsert}, {"kdch1", KeyDelete}, {"kext", KeyExit},
      {"kclr", KeyClear}, {"kcan", KeyCancel},  {"kprt", KeyPrint},   {"kcbt", KeyBacktab},
      {"kent", KeyEnter}};
  for (const auto& [cap, key] : kPlain) add(cap, key, ModNone);
  for (int n = 1; n <= 12; ++n) add(("kf" + std::to_string(n)).c_str(), KeyF(n), ModNone);

  // Shifted keys with names of their own.
  add("kri", KeyUp, ModShift);
  add("kind", KeyDown, ModShift);
  // xterm-style modified keys: the plain name is Shift, digits 3..8 are the
  // xterm modifier parameter (kUP5 = Ctrl+Up).
  static constexpr std::pair<const char*, KeyCode> kModified[] = {
      {"kUP", KeyUp},     {"kDN", KeyDown},  {"kRIT", KeyRight}, {"kLFT", KeyLeft},
      {"kHOM", KeyHome},  {"kEND", KeyEnd},  {"kPRV", KeyPgUp},  {"kNXT", KeyPgDn},
      {"kIC", KeyInsert}, {"kDC", KeyDelete}};
  for (const auto& [base, key] : kModified) {
    add(base, key, ModShift);
    for (int m = 3; m <= 8; ++m)
      add((std::string(base) + std::to_string(m)).c_str(), key, ModFromParam(m));
  }

  // kf13 and up: the modifier and base key from the sequence when it has an
  // xterm modifier parameter, else the plain function key of that number.
  for (int n = 13; n <= 63; ++n) {
    const std::string cap = "kf" + std::to_string(n);
    const char* s = lookup ? lookup(cap.c_str()) : nullptr;
    if (!s) continue;
    KeyCode key = KeyF(n);
    KeyMod mod = ModNone;
    const std::string_view seq = s;
    if (!seq.empty() && seq[0] == kEsc) {
      const Parse p = ParseSequence(seq);
      if (p.kind == Parse::Complete && p.len == seq.size() && p.key && p.key->mod != ModNone &&
          p.key->key >= KeyF(1) && p.key->key <= KeyF(12)) {
        key = p.key->key;
        mod = p.key->mod;
      }
    }
    add(cap.c_str(), key, mod);
  }
  return out;
}

InputDecoder::InputDecoder(std::vector<KeySequence> table, bool utf8) : utf8_(utf8) {
  // Only entries the decoder can match: Esc-led and bounded in length.
  for (auto& e : table) {
    if (e.bytes.size() >= 2 && e.bytes.size() <= kMaxSequence && e.bytes[0] == kEsc) {
      table_.push_back(std::move(e));
    }
  }
  std::stable_sort(table_.begin(), table_.end(),
                   [](const KeySequence& a, const KeySequence& b) { return a.bytes < b.bytes; });
}

void InputDecoder::Feed(std::string_view bytes) {
  deadline_.reset();  // silence is counted from the next wait
  // A string's limit runs from its start; a paste's and a report's from the
  // last bytes.
  if (skip_ != Skip::String) holdDeadline_.reset();
  pending_.append(bytes);
  decode(Pause::None);
  // Cannot happen with the bounds above; a guard against ever holding more.
  if (pending_.size() > kMaxPending) decode(Pause::Escape);
}

void InputDecoder::Timeout() {
  decode(Pause::Escape);
  deadline_.reset();
}

void InputDecoder::Finish() {
  decode(Pause::Hold);
  deadline_.reset();
  holdDeadline_.reset();
}

// A string, a paste or a mouse report waits for kHoldLimit, anything else
// for the escape delay.
bool InputDecoder::holdsLong() const { return skip_ == Skip::String || inPaste_ || reportHeld_; }

std::optional<TimePoint> InputDecoder::WaitDeadline(TimePoint now,
                                                    std::chrono::milliseconds delay) {
  if (!Pending()) return std::nullopt;
  const bool hold = holdsLong();
  std::optional<TimePoint>& due = hold ? holdDeadline_ : deadline_;
  if (!due) due = now + (hold ? std::chrono::milliseconds(kHoldLimit) : delay);
  return due;
}

bool InputDecoder::DelayRunning() const {
  return holdsLong() ? holdDeadline_.has_value() : deadline_.has_value();
}

bool InputDecoder::ExpireAt(TimePoint now) {
  if (!Pending()) return false;
  const bool hold = holdsLong();
  const std::optional<TimePoint>& due = hold ? holdDeadline_ : deadline_;
  if (!due || now < *due) return false;
  hold ? Finish() : Timeout();
  return true;
}

// The events of one decoding came in one read, at one time: the clock is
// read once for them, and not at all for bytes that give none.
TimePoint InputDecoder::stamp() {
  if (!stamp_) stamp_ = Clock::now();
  return *stamp_;
}

std::optional<Event> InputDecoder::Next() {
  if (events_.empty()) return std::nullopt;
  Event ev = std::move(events_.front());
  events_.pop_front();
  return ev;
}

// The part of a string or an overlong sequence that comes after its start:
// dropped up to its end. Gives how far it got; skip_ is None once the end was
// found. A string also ends past kMaxString bytes and at the hold limit, an
// overlong sequence at any pause.
std::size_t InputDecoder::skip(std::string_view b, Pause pause) {
  if (skip_ == Skip::String) {
    const std::size_t room = kMaxString - stringBytes_;  // > 0 while dropping
    const std::size_t end = StringEnd(b, 0);
    if (end != std::string_view::npos && end <= room) {
      endString();
      return end;
    }
    if (end == std::string_view::npos && b.size() < room) {
      // A last Esc may begin ST: kept until the byte after it comes (or, once
      // the string is given up, decoded as a key).
      const std::size_t n = b.back() == kEsc ? b.size() - 1 : b.size();
      stringBytes_ += n;
      if (pause == Pause::Hold) endString();
      return n;
    }
    // No end within kMaxString: given up, and what follows counts again.
    endString();
    return b[room - 1] == kEsc ? room - 1 : room;
  }
  std::size_t i = 0;
  while (i < b.size() && Byte(b, i) >= 0x20 && Byte(b, i) <= 0x3F) ++i;
  if (i < b.size()) {
    skip_ = Skip::None;
    const unsigned char f = Byte(b, i);
    return f >= 0x40 && f <= 0x7E ? i + 1 : i;  // the final byte goes too
  }
  return i;
}

void InputDecoder::endString() {
  skip_ = Skip::None;
  stringBytes_ = 0;
  holdDeadline_.reset();  // what comes next waits from its own start
}

// A terminal's string, a mouse report or an overlong control sequence at
// `b` (no key of the table): how many bytes of it were taken (0: it is not
// one); `needMore` when the rest must come.
std::size_t InputDecoder::swallow(std::string_view b, Pause pause, bool& needMore) {
  needMore = false;
  const bool more = pause != Pause::Hold;
  if (StringStart(b)) {
    const std::size_t end = StringEnd(b, 2);
    if (end != std::string_view::npos) return end;
    // Its opening pair alone is a key once the escape delay has passed
    // (Alt+']'); with more after it, it is a string however long it pauses.
    if (b.size() == 2) {
      needMore = pause == Pause::None;
      return 0;
    }
    endString();
    skip_ = Skip::String;
    return 2;
  }
  if (b.starts_with(kSgrMouse) || b.starts_with(kLegacyMouse)) {
    const Report r = b[2] == '<' ? ParseSgrMouse(b, more) : ParseLegacyMouse(b, more, utf8_);
    if (r.needMore) {
      needMore = reportHeld_ = true;
      return 0;
    }
    if (r.overlong) skip_ = Skip::Csi;
    if (r.event) {
      MouseEvent ev = *r.event;
      ev.time = stamp();
      events_.emplace_back(ev);
    }
    return r.len;
  }
  if (b.size() > 1 && b[1] == '[') {
    const Parse p = ParseCsi(b);
    if (p.kind == Parse::Overlong) {
      skip_ = Skip::Csi;
      return p.len;
    }
  }
  return 0;
}

// Inside a bracketed paste everything up to the end marker is text, an Esc
// included (pasted "\x1b[A" is no arrow key). Gives the bytes taken into the
// paste's text; 0 when the rest of a cut end marker or character must come.
std::size_t InputDecoder::paste(std::string_view b, Pause pause) {
  std::size_t n = 1;
  if (b[0] == kEsc) {
    if (pause != Pause::Hold && b.size() < kPasteEnd.size() && kPasteEnd.starts_with(b)) return 0;
    pasted_ += kEsc;
  } else if (Byte(b, 0) < 0x80) {
    // A run of ASCII at once: pastes are long.
    const std::size_t room = kMaxPasteChunk - pasted_.size();
    while (n < b.size() && n < room && b[n] != kEsc && Byte(b, n) < 0x80) ++n;
    pasted_.append(b.substr(0, n));
  } else {
    const Step s = DecodeChar(b, pause == Pause::Hold, utf8_);
    if (s.needMore) return 0;
    unicode::AppendUtf8(pasted_, s.key ? s.key->ch : kReplacement);
    n = s.len;
  }
  if (pasted_.size() >= kMaxPasteChunk) {
    events_.emplace_back(PasteEvent{stamp(), std::exchange(pasted_, {})});
  }
  return n;
}

void InputDecoder::endPaste() {
  if (!pasted_.empty()) events_.emplace_back(PasteEvent{stamp(), std::exchange(pasted_, {})});
  inPaste_ = false;
  holdDeadline_.reset();
}

void InputDecoder::decode(Pause pause) {
  const bool final = pause != Pause::None;
  const std::string_view all = pending_;
  std::size_t pos = 0;
  reportHeld_ = false;
  stamp_.reset();
  while (pos < all.size()) {
    if (skip_ != Skip::None) {
      pos += skip(all.substr(pos), pause);
      if (skip_ != Skip::None) break;
      continue;
    }
    const std::string_view b = all.substr(pos);
    if (inPaste_) {
      if (b.starts_with(kPasteEnd)) {
        endPaste();
        pos += kPasteEnd.size();
        continue;
      }
      const std::size_t n = paste(b, pause);
      if (n == 0) break;
      pos += n;
      continue;
    }
    TableMatch tm;
    // Markers, strings, reports and sequences all begin with Esc.
    if (b[0] == kEsc) {
      // The paste marker itself is no key; until the start of one is ruled
      // out, nothing else (not even a key of the table) is decided.
      if (b.starts_with(kPasteStart)) {
        inPaste_ = true;
        holdDeadline_.reset();
        pos += kPasteStart.size();
        continue;
      }
      if (!final && b.size() < kPasteStart.size() && kPasteStart.starts_with(b)) break;
      // A key of the table wins over strings and reports (ESC P is F1 on
      // some terminals).
      tm = MatchTable(table_, b);
      if (!tm.longest && !tm.longerPossible) {
        bool needMore = false;
        if (const std::size_t n = swallow(b, pause, needMore); n > 0) {
          pos += n;
          continue;
        }
        if (needMore) break;
      }
    }
    const Step s =
        b[0] != kEsc ? DecodeChar(b, final, utf8_) : DecodeEscape(table_, tm, b, final, utf8_);
    if (s.needMore) break;
    if (s.key) events_.emplace_back(KeyEvent{stamp(), s.key->mod, s.key->key, s.key->ch});
    pos += std::max<std::size_t>(s.len, 1);  // always progress
  }
  pending_.erase(0, pos);
  if (pause == Pause::Hold) {
    if (skip_ == Skip::String) endString();
    if (inPaste_) endPaste();
  }
  if (final && skip_ == Skip::Csi) skip_ = Skip::None;
}

}  // namespace widgets::detail
