#include "widgets/term/detail/input_decoder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace widgets::detail {
namespace {

// The fields of a key event the decoder decides (not its time).
struct K {
  KeyCode key;
  KeyMod mod;
  char32_t ch;
  bool operator==(const K&) const = default;
};

void PrintTo(const K& k, std::ostream* os) {
  *os << "{key=" << k.key << " mod=" << k.mod << " ch=" << static_cast<std::uint32_t>(k.ch) << "}";
}

K Rune(char32_t ch, KeyMod mod = ModNone) { return {KeyRune, mod, ch}; }
K Named(KeyCode key, KeyMod mod = ModNone) { return {key, mod, 0}; }
K Ctl(char c) { return {static_cast<KeyCode>(c), ModCtrl, static_cast<char32_t>(c)}; }
const K kEscKey{KeyEsc, ModNone, 27};
const K kFFFD = Rune(U'\uFFFD');

// A paste's text.
struct P {
  std::string text;
  bool operator==(const P&) const = default;
};

void PrintTo(const P& p, std::ostream* os) {
  *os << "{paste " << ::testing::PrintToString(p.text) << "}";
}

// The fields of a mouse event the decoder decides.
struct M {
  std::int64_t x, y;
  MouseButton button;
  MouseAction action;
  KeyMod mod = ModNone;
  bool operator==(const M&) const = default;
};

void PrintTo(const M& m, std::ostream* os) {
  *os << "{mouse " << m.x << "," << m.y << " button=" << static_cast<int>(m.button)
      << " action=" << static_cast<int>(m.action) << " mod=" << m.mod << "}";
}

using Got = std::variant<K, P, M>;

std::vector<Got> DrainAll(InputDecoder& d) {
  std::vector<Got> out;
  while (auto ev = d.Next()) {
    if (const auto* k = std::get_if<KeyEvent>(&*ev)) {
      out.emplace_back(K{k->key, k->mod, k->ch});
    } else if (const auto* p = std::get_if<PasteEvent>(&*ev)) {
      out.emplace_back(P{p->text});
    } else if (const auto* m = std::get_if<MouseEvent>(&*ev)) {
      out.emplace_back(M{m->x, m->y, m->button, m->action, m->mod});
    } else {
      ADD_FAILURE() << "an event the decoder never gives";
    }
  }
  return out;
}

// The keys given; anything else fails the test.
std::vector<K> Drain(InputDecoder& d) {
  std::vector<K> out;
  for (const Got& g : DrainAll(d)) {
    if (const auto* k = std::get_if<K>(&g)) {
      out.push_back(*k);
    } else {
      ADD_FAILURE() << "not a key: " << ::testing::PrintToString(g);
    }
  }
  return out;
}

// Feeds `input` in one piece, then ends the input.
std::vector<Got> DecodeAll(std::string_view input, std::vector<KeySequence> table = {},
                           bool utf8 = true) {
  InputDecoder d(std::move(table), utf8);
  d.Feed(input);
  d.Finish();
  EXPECT_FALSE(d.Pending());
  return DrainAll(d);
}

std::vector<K> Decode(std::string_view input, std::vector<KeySequence> table = {},
                      bool utf8 = true) {
  InputDecoder d(std::move(table), utf8);
  d.Feed(input);
  d.Finish();
  EXPECT_FALSE(d.Pending());
  return Drain(d);
}

struct Case {
  const char* name;
  std::string input;
  std::vector<K> want;
};

class DecodeCase : public ::testing::TestWithParam<Case> {};

TEST_P(DecodeCase, GivesTheKeys) {
  const Case& c = GetParam();
  EXPECT_EQ(Decode(c.input), c.want);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    input_decoder_keys, DecodeCase,
    ::testing::Values(
        // Characters.
        Case{"Letter", "a", {Rune('a')}}, Case{"Space", " ", {Rune(' ')}},
        Case{"TwoByteUtf8", "\xc3\xa9", {Rune(U'é')}},
        Case{"ThreeByteUtf8", "\xe2\x82\xac", {Rune(U'€')}},
        Case{"FourByteUtf8", "\xf0\x9f\x98\x80", {Rune(U'\U0001F600')}},
        // Control characters: Ctrl except 8, 9, 13, 27; ch is the code.
        Case{"CtrlSpace", "\0"s, {Ctl('\0')}}, Case{"CtrlA", "\x01", {Ctl('\x01')}},
        Case{"CtrlC", "\x03", {Ctl('\x03')}}, Case{"CtrlJ", "\n", {Ctl('\n')}},
        Case{"CtrlUnderscore", "\x1f", {Ctl('\x1f')}},
        Case{"Backspace", "\x08", {K{KeyBackspace, ModNone, 8}}},
        Case{"Tab", "\t", {K{KeyTab, ModNone, 9}}}, Case{"Enter", "\r", {K{KeyEnter, ModNone, 13}}},
        Case{"Backspace2", "\x7f", {K{KeyBackspace2, ModNone, 127}}},
        Case{"LoneEsc", "\x1b", {kEscKey}}, Case{"EscEsc", "\x1b\x1b", {kEscKey, kEscKey}},
        // Esc followed at once by a key: that key with Alt.
        Case{"AltLetter",
             "\x1b"
             "a",
             {Rune('a', ModAlt)}},
        Case{"AltUtf8", "\x1b\xc3\xa9", {Rune(U'é', ModAlt)}},
        Case{"AltCtrlB", "\x1b\x02", {K{2, ModCtrl | ModAlt, 2}}},
        Case{"AltBackspace2", "\x1b\x7f", {K{KeyBackspace2, ModAlt, 127}}},
        Case{"AltEnter", "\x1b\r", {K{KeyEnter, ModAlt, 13}}},
        Case{"AltBracketAlone", "\x1b[", {Rune('[', ModAlt)}},
        Case{"AltOAlone", "\x1bO", {Rune('O', ModAlt)}},
        Case{"EscThenAltUp", "\x1b\x1b[A", {Named(KeyUp, ModAlt)}},
        // xterm-style sequences without a table.
        Case{"CsiUp", "\x1b[A", {Named(KeyUp)}}, Case{"Ss3Up", "\x1bOA", {Named(KeyUp)}},
        Case{"Down", "\x1b[B", {Named(KeyDown)}}, Case{"Right", "\x1b[C", {Named(KeyRight)}},
        Case{"Left", "\x1bOD", {Named(KeyLeft)}}, Case{"HomeH", "\x1b[H", {Named(KeyHome)}},
        Case{"EndF", "\x1bOF", {Named(KeyEnd)}}, Case{"Home1", "\x1b[1~", {Named(KeyHome)}},
        Case{"Insert", "\x1b[2~", {Named(KeyInsert)}},
        Case{"Delete", "\x1b[3~", {Named(KeyDelete)}}, Case{"End4", "\x1b[4~", {Named(KeyEnd)}},
        Case{"PgUp", "\x1b[5~", {Named(KeyPgUp)}}, Case{"PgDn", "\x1b[6~", {Named(KeyPgDn)}},
        Case{"Backtab", "\x1b[Z", {Named(KeyBacktab)}}, Case{"F1", "\x1bOP", {Named(KeyF(1))}},
        Case{"F4", "\x1bOS", {Named(KeyF(4))}}, Case{"F5", "\x1b[15~", {Named(KeyF(5))}},
        Case{"F6", "\x1b[17~", {Named(KeyF(6))}}, Case{"F12", "\x1b[24~", {Named(KeyF(12))}},
        Case{"F20", "\x1b[34~", {Named(KeyF(20))}}, Case{"LinuxF1", "\x1b[[A", {Named(KeyF(1))}},
        Case{"CtrlUp", "\x1b[1;5A", {Named(KeyUp, ModCtrl)}},
        Case{"ShiftUp", "\x1b[1;2A", {Named(KeyUp, ModShift)}},
        Case{"AltLeft", "\x1b[1;3D", {Named(KeyLeft, ModAlt)}},
        Case{"ShiftCtrlRight", "\x1b[1;6C", {Named(KeyRight, ModShift | ModCtrl)}},
        Case{"MetaHome", "\x1b[1;9H", {Named(KeyHome, ModMeta)}},
        Case{"ShiftF1", "\x1b[1;2P", {Named(KeyF(1), ModShift)}},
        Case{"ShiftF5", "\x1b[15;2~", {Named(KeyF(5), ModShift)}},
        Case{"CtrlPgDn", "\x1b[6;5~", {Named(KeyPgDn, ModCtrl)}},
        Case{"Ss3ModifierDigit", "\x1bO5A", {Named(KeyUp, ModCtrl)}},
        Case{"KeypadEnter", "\x1bOM", {Named(KeyEnter)}},
        Case{"KeypadDigit", "\x1bOq", {Rune('1')}},
        // Character keys with modifiers: the key the plain bytes give.
        Case{"ModifyOtherKeys", "\x1b[27;5;97~", {Ctl('\x01')}},
        Case{"ModifyOtherKeysCtrlC", "\x1b[27;5;99~", {Ctl('\x03')}},
        Case{"ModifyOtherKeysShiftCtrlC", "\x1b[27;6;67~", {Ctl('\x03')}},
        Case{"ModifyOtherKeysAltCtrlC", "\x1b[27;7;99~", {K{KeyCtrlC, ModCtrl | ModAlt, 3}}},
        Case{"ModifyOtherKeysCtrlI", "\x1b[27;5;105~", {K{KeyTab, ModNone, 9}}},
        Case{"ModifyOtherKeysShiftA", "\x1b[27;2;97~", {Rune('A')}},
        Case{"ModifyOtherKeysCtrlEnter", "\x1b[27;5;13~", {K{KeyEnter, ModCtrl, 13}}},
        Case{"CsiU", "\x1b[97;3u", {Rune('a', ModAlt)}},
        Case{"CsiUCtrlC", "\x1b[99;5u", {Ctl('\x03')}},
        Case{"CsiUCtrlSpace", "\x1b[32;5u", {Ctl('\0')}},
        Case{"CsiUCtrlBracket", "\x1b[91;5u", {kEscKey}},
        Case{"CsiUShiftedAlternate", "\x1b[97:65;2u", {Rune('A')}},
        Case{"CsiUEnter", "\x1b[13u", {K{KeyEnter, ModNone, 13}}},
        Case{"CsiUUnicode", "\x1b[233;3u", {Rune(U'é', ModAlt)}},
        // Shift+Tab in either form is Backtab, like "ESC [ Z"; other modifiers stay.
        Case{"CsiUShiftTab", "\x1b[9;2u", {Named(KeyBacktab)}},
        Case{"ModifyOtherKeysShiftTab", "\x1b[27;2;9~", {Named(KeyBacktab)}},
        Case{"CsiUAltShiftTab", "\x1b[9;4u", {Named(KeyBacktab, ModAlt)}},
        Case{"ModifyOtherKeysCtrlShiftTab", "\x1b[27;6;9~", {Named(KeyBacktab, ModCtrl)}},
        Case{"CsiUTab", "\x1b[9u", {K{KeyTab, ModNone, 9}}},
        Case{"CsiUAltTab", "\x1b[9;3u", {K{KeyTab, ModAlt, 9}}},
        // Terminal strings are dropped whole, up to ST or BEL.
        Case{"OscColourReply", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\x", {Rune('x')}},
        Case{"OscBel", "\x1b]0;title\ax", {Rune('x')}},
        Case{"Dcs", "\x1bP1$r0m\x1b\\x", {Rune('x')}},
        Case{"Apc", "\x1b_Gi=1;OK\x1b\\x", {Rune('x')}},
        Case{"PmAndSos", "\x1b^pm\x1b\\\x1bXsos\x1b\\x", {Rune('x')}},
        Case{"StringEndedByEsc", "\x1b]11;rgb\x1b[A", {Named(KeyUp)}},
        Case{"StringStartAtPause", "\x1b]", {Rune(']', ModAlt)}},
        Case{"StringNeverEnded", "\x1b]ab", {}},
        Case{"ModifierOutOfRange", "\x1b[1;99A", {Named(KeyUp)}},
        // Several keys in one read keep their order.
        Case{"Mixed",
             "ab\x1b[A\x03\x1b"
             "c\r",
             {Rune('a'), Rune('b'), Named(KeyUp), Ctl('\x03'), Rune('c', ModAlt),
              K{KeyEnter, ModNone, 13}}},
        // Sequences that are no key are dropped whole, and what follows stays.
        Case{"DeviceAttributesReply",
             "\x1b[?1;2c"
             "x",
             {Rune('x')}},

        Case{"FocusReport", "\x1b[Iz", {Rune('z')}}, Case{"UnknownTilde", "\x1b[99~z", {Rune('z')}},
        Case{"HugeNumber", "\x1b[99999999999999999999999~z", {Rune('z')}},
        Case{"UnknownSs3", "\x1bO~z", {Rune('z')}},
        // Malformed sequences: Esc/Alt plus the bytes after them.
        Case{"CsiCutByControl",
             "\x1b[1;\x01x",
             {Rune('[', ModAlt), Rune('1'), Rune(';'), Ctl('\x01'), Rune('x')}},
        Case{"CsiCutByEsc", "\x1b[1\x1b[B", {Rune('[', ModAlt), Rune('1'), Named(KeyDown)}},
        Case{"CsiUnfinishedAtPause",
             "\x1b[1;5",
             {Rune('[', ModAlt), Rune('1'), Rune(';'), Rune('5')}},
        Case{"LinuxFormBroken", "\x1b[[z", {Rune('[', ModAlt), Rune('['), Rune('z')}},
        Case{"Ss3CutByControl", "\x1bO\x02", {Rune('O', ModAlt), Ctl('\x02')}},
        // Invalid UTF-8: one U+FFFD per ill-formed piece, nothing after lost.
        Case{"StrayContinuation", "\x80z", {kFFFD, Rune('z')}},
        Case{"InvalidLead", "\xff\xfez", {kFFFD, kFFFD, Rune('z')}},
        Case{"CutTwoByte", "\xc3z", {kFFFD, Rune('z')}},
        Case{"CutThreeByte", "\xe2\x82z", {kFFFD, Rune('z')}},
        Case{"CutAtPause", "\xe2\x82", {kFFFD}}, Case{"Overlong", "\xc0\xaf", {kFFFD, kFFFD}},
        Case{"OverlongThreeByte", "\xe0\x80\xaf", {kFFFD, kFFFD, kFFFD}},
        Case{"Surrogate", "\xed\xa0\x80", {kFFFD, kFFFD, kFFFD}},
        Case{"AboveMax", "\xf4\x90\x80\x80", {kFFFD, kFFFD, kFFFD, kFFFD}},
        Case{"CutByEsc",
             "\xe2\x1b"
             "a",
             {kFFFD, Rune('a', ModAlt)}},
        Case{"AltInvalid", "\x1b\xff", {Rune(U'\uFFFD', ModAlt)}}),
    testing::CaseName());

TEST(input_decoder, LoneEscWaitsForThePause) {
  InputDecoder d;
  d.Feed("\x1b");
  EXPECT_TRUE(d.Pending());
  EXPECT_FALSE(d.HasEvents());
  d.Timeout();
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Drain(d), std::vector<K>{kEscKey});
}

TEST(input_decoder, CompleteKeysNeedNoPause) {
  InputDecoder d;
  d.Feed(
      "a\x1b[A\x1b"
      "b\xc3\xa9");
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Drain(d), (std::vector<K>{Rune('a'), Named(KeyUp), Rune('b', ModAlt), Rune(U'é')}));
}

TEST(input_decoder, PiecesAcrossReadsJoin) {
  InputDecoder d;
  d.Feed("\x1b[1;");
  EXPECT_TRUE(d.Pending());
  d.Feed("5");
  EXPECT_TRUE(d.Pending());
  d.Feed("A\xe2");
  EXPECT_EQ(Drain(d), std::vector<K>{Named(KeyUp, ModCtrl)});
  d.Feed("\x82");
  d.Feed("\xac");
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Drain(d), std::vector<K>{Rune(U'€')});
  d.Feed("\x1b");
  d.Feed("x");
  EXPECT_EQ(Drain(d), std::vector<K>{Rune('x', ModAlt)});
}

// Strings and sequences longer than the decoder holds are dropped whole,
// across reads, and what follows is intact; at a pause the dropping ends.
TEST(input_decoder, LongStringsAndSequencesAreDroppedWhole) {
  InputDecoder d;
  d.Feed("\x1b]52;c;");
  for (int i = 0; i < 1000; ++i) {
    d.Feed("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=");
    ASSERT_LE(d.PendingBytes(), InputDecoder::kMaxPending);
    ASSERT_FALSE(d.HasEvents());
  }
  d.Feed("\x1b");
  d.Feed("\\a");
  EXPECT_EQ(Drain(d), std::vector<K>{Rune('a')});

  d.Feed("\x1bP" + std::string(500, 'z') + "\a\x1b[");
  d.Feed(std::string(200, '9') + ";");
  d.Feed("5Hb");
  EXPECT_EQ(Drain(d), std::vector<K>{Rune('b')});

  // A string never ended: held past the escape delay, dropped when the input
  // ends; keys again after it.
  d.Feed("\x1b]" + std::string(100, 'q'));
  d.Timeout();
  EXPECT_TRUE(d.Pending());
  d.Finish();
  EXPECT_FALSE(d.Pending());
  d.Feed("c");
  EXPECT_EQ(Drain(d), std::vector<K>{Rune('c')});
}

// The escape delay counts from the first wait after the last read, not from
// the read: time spent busy before the wait is no silence.
TEST(input_decoder, EscapeDelayRunsFromTheWait) {
  using namespace std::chrono_literals;
  const TimePoint t0 = TimePoint{} + 1h;
  InputDecoder d;
  EXPECT_FALSE(d.WaitDeadline(t0, 25ms).has_value());  // nothing held back
  d.Feed("\x1b[");
  EXPECT_FALSE(d.DelayRunning());
  EXPECT_FALSE(d.ExpireAt(t0 + 1s));  // busy for a second: not yet waited
  EXPECT_EQ(d.WaitDeadline(t0 + 1s, 25ms), t0 + 1s + 25ms);
  EXPECT_EQ(d.WaitDeadline(t0 + 1s + 10ms, 25ms), t0 + 1s + 25ms);  // a later wait keeps it
  EXPECT_FALSE(d.ExpireAt(t0 + 1s + 24ms));
  d.Feed("1;");  // more bytes: the delay starts again at the next wait
  EXPECT_FALSE(d.DelayRunning());
  EXPECT_FALSE(d.ExpireAt(t0 + 2s));
  EXPECT_EQ(d.WaitDeadline(t0 + 2s, 25ms), t0 + 2s + 25ms);
  EXPECT_TRUE(d.ExpireAt(t0 + 2s + 25ms));
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Drain(d), (std::vector<K>{Rune('[', ModAlt), Rune('1'), Rune(';')}));
}

TEST(input_decoder, PasteEndMarkerAcrossReads) {
  InputDecoder d;
  d.Feed("\x1b[200~ab\x1b[20");
  EXPECT_TRUE(d.Pending());
  d.Timeout();  // the escape delay does not end a paste
  EXPECT_TRUE(d.Pending());
  EXPECT_FALSE(d.HasEvents());
  d.Feed("1~\x1b[B");
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(DrainAll(d), (std::vector<Got>{P{"ab"}, Named(KeyDown)}));
}

// Feeding a stream byte by byte gives what feeding it at once gives.
TEST(input_decoder, ByteByByteMatchesOneRead) {
  const std::string stream =
      "q\x1b[1;5A\x1bOP\x1b[15;2~\xc3\xa9\x1b"
      "a\x1b[?1;2c\x7f\r\n\x1b\x1b[B\xf0\x9f\x98\x80\x1b[200~x\xc3\xa9\x1b[201~\x01"
      "\x1b[<2;10;20M\x1b[M !!\x1b]11;rgb:0/0/0\a\x1b[<35;1;1M";
  InputDecoder whole;
  whole.Feed(stream);
  whole.Timeout();
  InputDecoder bytes;
  for (char c : stream) bytes.Feed(std::string_view(&c, 1));
  bytes.Timeout();
  const auto got = DrainAll(whole);
  EXPECT_EQ(DrainAll(bytes), got);
  EXPECT_EQ(got.size(), 15u);
}

TEST(input_decoder, TableSequencesWin) {
  std::vector<KeySequence> table = {
      {"\x1b[A", KeyF(30), ModNone},                       // overrides the generic Up
      {"\x1b[99z", KeyF(40), ModShift},                    // unknown to the generic decoder
      {"\x1b[1;2Q", KeyF(14), ModNone},                    // a longer entry ...
      {"\x1b[1", KeyInsert, ModNone},                      // ... and one that is its prefix
      {"x", KeyF(1), ModNone},                             // not Esc-led: ignored
      {"\x1b" + std::string(40, '1'), KeyF(2), ModNone}};  // too long: ignored
  EXPECT_EQ(Decode("\x1b[A", table), std::vector<K>{Named(KeyF(30))});
  EXPECT_EQ(Decode("\x1b[99z", table), std::vector<K>{Named(KeyF(40), ModShift)});
  EXPECT_EQ(Decode("\x1b[1;2Q", table), std::vector<K>{Named(KeyF(14))});
  EXPECT_EQ(Decode("x", table), std::vector<K>{Rune('x')});

  // A prefix of a longer entry waits for more, and is taken alone at the pause.
  InputDecoder d(table);
  d.Feed("\x1b[1");
  EXPECT_TRUE(d.Pending());
  d.Timeout();
  EXPECT_EQ(Drain(d), std::vector<K>{Named(KeyInsert)});
}

TEST(input_decoder, AsciiInputGivesReplacementForHighBytes) {
  EXPECT_EQ(Decode("\xc3\xa9z", {}, false), (std::vector<K>{kFFFD, kFFFD, Rune('z')}));
  EXPECT_EQ(Decode("\x1b\xe9", {}, false), std::vector<K>{Rune(U'\uFFFD', ModAlt)});
}

TEST(input_decoder, HeldBackInputStaysBounded) {
  // A control sequence, a mouse report, and one of intermediate bytes.
  for (const auto& [start, unit] : {std::pair{"\x1b[", "1;"}, {"\x1b[<", "1;"}, {"\x1b[<", "-"}}) {
    SCOPED_TRACE(start + std::string(unit));
    InputDecoder d;
    d.Feed(start);
    for (int i = 0; i < 1000; ++i) {
      d.Feed(unit);
      ASSERT_LE(d.PendingBytes(), InputDecoder::kMaxPending);
    }
    // Longer than any key, it is dropped whole, its final byte too; what
    // follows is intact.
    d.Feed("Ax");
    d.Timeout();
    EXPECT_EQ(Drain(d), std::vector<K>{Rune('x')});
  }
}

// Whatever came before, once the pause has passed the next key arrives alone
// and intact: no input can wedge the decoder or swallow what follows.
TEST(input_decoder, RandomInputNeverLosesTheNextKey) {
  std::mt19937 rng(12345);
  // Bytes that matter to the decoder, plus the odd arbitrary one.
  const std::string alphabet =
      "\x1b[O;0123456789~ABCDPZu?a<Mm]\x01\x07\x7f\x80\xbf\xc3\xe2\xf0\xff";
  const std::vector<KeySequence> table = {{"\x1b[1;5A", KeyUp, ModCtrl}, {"\x1bOP", KeyF(1), 0}};
  for (int round = 0; round < 3000; ++round) {
    InputDecoder d(table, round % 5 != 0);
    const int len = static_cast<int>(rng() % 40);
    for (int i = 0; i < len; ++i) {
      char c = rng() % 8 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
      d.Feed(std::string_view(&c, 1));
      ASSERT_LE(d.PendingBytes(), InputDecoder::kMaxPending);
    }
    d.Finish();
    ASSERT_FALSE(d.Pending());
    DrainAll(d);
    d.Feed("z");
    ASSERT_FALSE(d.Pending()) << "round " << round;
    ASSERT_EQ(Drain(d), std::vector<K>{Rune('z')}) << "round " << round;
  }
}

// ---------------------------------------------------------------- pastes

struct EventCase {
  const char* name;
  std::string input;
  std::vector<Got> want;
};

class PasteCase : public ::testing::TestWithParam<EventCase> {};

TEST_P(PasteCase, GivesTheEvents) {
  const EventCase& c = GetParam();
  EXPECT_EQ(DecodeAll(c.input), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    input_decoder_pastes, PasteCase,
    ::testing::Values(
        EventCase{"Text", "\x1b[200~hi there\x1b[201~", {P{"hi there"}}},
        // Inside a paste nothing is a key: Ctrl-C, Enter, sequences stay text.
        EventCase{"ControlsAreText",
                  "\x1b[200~abc\x03"
                  "def\r\nx\t\x7f\x1b[201~",
                  {P{"abc\x03"
                     "def\r\nx\t\x7f"}}},
        EventCase{"SequencesAreText",
                  "\x1b[200~a\x1b[Ab\x1b]0;t\a\x1b[<0;1;1M\x1b[201~\x1b[A",
                  {P{"a\x1b[Ab\x1b]0;t\a\x1b[<0;1;1M"}, Named(KeyUp)}},
        EventCase{"StartMarkerInsideIsText", "\x1b[200~a\x1b[200~b\x1b[201~", {P{"a\x1b[200~b"}}},
        EventCase{"Utf8",
                  "\x1b[200~\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x1b[201~",
                  {P{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"}}},
        EventCase{"InvalidUtf8IsReplaced",
                  "\x1b[200~a\xff\xc3z\xed\xa0\x80\x1b[201~",
                  {P{"a\xef\xbf\xbd\xef\xbf\xbdz\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}}},
        EventCase{"EmptyGivesNothing", "x\x1b[200~\x1b[201~y", {Rune('x'), Rune('y')}},
        EventCase{"KeysAround", "a\x1b[200~b\x1b[201~\x03", {Rune('a'), P{"b"}, Ctl('\x03')}},
        EventCase{"EscThenPaste", "\x1b\x1b[200~\x03\x1b[201~", {kEscKey, P{"\x03"}}},
        EventCase{"TwoPastes", "\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~", {P{"a"}, P{"b"}}},
        // The input ended inside: what came is delivered, as text.
        EventCase{"CutByTheEnd", "\x1b[200~ab\x1b[20", {P{"ab\x1b[20"}}},
        // Without the markers, bytes are keys as ever.
        EventCase{"NoMarkers", "a\r\x03", {Rune('a'), K{KeyEnter, ModNone, 13}, Ctl('\x03')}}),
    testing::CaseName());

TEST(input_decoder_paste, AsciiInputReplacesHighBytes) {
  InputDecoder d({}, false);
  d.Feed("\x1b[200~\xc3\xa9z\x1b[201~");
  EXPECT_EQ(DrainAll(d), (std::vector<Got>{P{"\xef\xbf\xbd\xef\xbf\xbdz"}}));
}

// A paste cut by pauses shorter than the hold limit is still one event; a cut
// character and a cut end marker are joined.
TEST(input_decoder_paste, PausesInsideAreJoined) {
  using namespace std::chrono_literals;
  const TimePoint t0 = TimePoint{} + 1h;
  InputDecoder d;
  d.Feed("\x1b[200~line one\r\xe2\x82");
  EXPECT_EQ(d.WaitDeadline(t0, 25ms), t0 + InputDecoder::kHoldLimit);
  EXPECT_FALSE(d.ExpireAt(t0 + 500ms));
  d.Feed("\xac\x1b[2");
  EXPECT_FALSE(d.DelayRunning());  // new bytes: the limit counts from the next wait
  EXPECT_EQ(d.WaitDeadline(t0 + 900ms, 25ms), t0 + 900ms + InputDecoder::kHoldLimit);
  EXPECT_FALSE(d.ExpireAt(t0 + 1800ms));
  EXPECT_FALSE(d.HasEvents());
  d.Feed("01~z");
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(DrainAll(d), (std::vector<Got>{P{"line one\r\xe2\x82\xac"}, Rune('z')}));
}

// A paste whose end never comes ends at the hold limit: its text is
// delivered, and later bytes are keys again.
TEST(input_decoder_paste, EndsAtTheHoldLimit) {
  using namespace std::chrono_literals;
  const TimePoint t0 = TimePoint{} + 1h;
  InputDecoder d;
  d.Feed("\x1b[200~abc\x1b[20");
  const auto due = d.WaitDeadline(t0, 25ms);
  ASSERT_TRUE(due.has_value());
  EXPECT_TRUE(d.ExpireAt(*due));
  EXPECT_FALSE(d.Pending());
  d.Feed("\x03");
  EXPECT_EQ(DrainAll(d), (std::vector<Got>{P{"abc\x1b[20"}, Ctl('\x03')}));
}

// A paste larger than one event holds comes in pieces, in order, nothing
// lost, each piece whole characters.
TEST(input_decoder_paste, HugePasteComesInPieces) {
  std::string text;
  while (text.size() < 2 * InputDecoder::kMaxPasteChunk + 1000) text += "ab\xc3\xa9\xe2\x82\xac\n";
  InputDecoder d;
  d.Feed("\x1b[200~");
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size(); at += 4093) {
    d.Feed(std::string_view(text).substr(at, 4093));
    while (auto ev = d.Next()) pieces.push_back(std::get<PasteEvent>(*ev).text);
  }
  EXPECT_EQ(pieces.size(), 2u);  // no piece before the size is reached
  d.Feed("\x1b[201~");
  while (auto ev = d.Next()) pieces.push_back(std::get<PasteEvent>(*ev).text);
  ASSERT_EQ(pieces.size(), 3u);
  std::string joined;
  for (const auto& p : pieces) {
    EXPECT_LE(p.size(), InputDecoder::kMaxPasteChunk);
    EXPECT_FALSE(p.empty());
    const auto last = static_cast<unsigned char>(p.back());
    EXPECT_TRUE(last < 0x80 || last == 0xac) << "a piece that ends inside a character";
    joined += p;
  }
  EXPECT_TRUE(joined == text);
}

// ------------------------------------------------------- terminal strings

// The reply: a 200-byte OSC string whose second half comes 60 ms
// later, after the escape delay has passed, is dropped whole.
TEST(input_decoder_string, CutByAPauseIsStillDropped) {
  using namespace std::chrono_literals;
  const TimePoint t0 = TimePoint{} + 1h;
  const std::string reply = "\x1b]4;1;rgb:" + std::string(188, 'f') + "\x1b\\";
  InputDecoder d;
  d.Feed(std::string_view(reply).substr(0, 100));
  EXPECT_EQ(d.WaitDeadline(t0, 25ms), t0 + InputDecoder::kHoldLimit);
  EXPECT_FALSE(d.ExpireAt(t0 + 60ms));
  d.Timeout();  // the escape delay by itself changes nothing either
  EXPECT_TRUE(d.Pending());
  d.Feed(std::string_view(reply).substr(100));
  d.Feed("q");
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(Drain(d), std::vector<K>{Rune('q')});
}

// The limit runs from the string's start: bytes that keep coming do not
// hold it longer.
TEST(input_decoder_string, NeverEndedIsDroppedAtTheHoldLimit) {
  using namespace std::chrono_literals;
  const TimePoint t0 = TimePoint{} + 1h;
  InputDecoder d;
  d.Feed("\x1bP1$r");
  EXPECT_EQ(d.WaitDeadline(t0, 25ms), t0 + InputDecoder::kHoldLimit);
  d.Feed("abc");
  EXPECT_EQ(d.WaitDeadline(t0 + 600ms, 25ms), t0 + InputDecoder::kHoldLimit);
  EXPECT_FALSE(d.ExpireAt(t0 + 999ms));
  EXPECT_TRUE(d.ExpireAt(t0 + 1s));
  EXPECT_FALSE(d.Pending());
  d.Feed("x\x1b");  // a key again; a lone Esc waits for the escape delay only
  EXPECT_EQ(d.WaitDeadline(t0 + 2s, 25ms), t0 + 2s + 25ms);
  d.Timeout();
  EXPECT_EQ(Drain(d), (std::vector<K>{Rune('x'), kEscKey}));
}

TEST(input_decoder_string, GivenUpPastItsBound) {
  InputDecoder d;
  d.Feed("\x1b]52;c;");  // five bytes of the string so far
  d.Feed(std::string(InputDecoder::kMaxString - 6, 'Q'));
  EXPECT_TRUE(d.Pending());
  d.Feed("Q");
  EXPECT_FALSE(d.Pending());
  d.Feed("ok");
  EXPECT_EQ(Drain(d), (std::vector<K>{Rune('o'), Rune('k')}));
  // An Esc at the bound is kept: it begins what follows.
  d.Feed("\x1b]" + std::string(InputDecoder::kMaxString - 1, 'Q') + "\x1b[A");
  EXPECT_EQ(Drain(d), std::vector<K>{Named(KeyUp)});
}

// A string's opening pair alone is a key (Alt+']', Alt+'P'), as typed.
TEST(input_decoder_string, OpeningPairAloneIsAKey) {
  InputDecoder d;
  d.Feed("\x1b]");
  EXPECT_TRUE(d.Pending());
  d.Timeout();
  EXPECT_FALSE(d.Pending());
  d.Feed("\x1bP");
  d.Timeout();
  EXPECT_EQ(Drain(d), (std::vector<K>{Rune(']', ModAlt), Rune('P', ModAlt)}));
}

// ---------------------------------------------------------- mouse reports

std::string Sgr(int cb, int x, int y, char final) {
  return "\x1b[<" + std::to_string(cb) + ";" + std::to_string(x) + ";" + std::to_string(y) + final;
}

// Every button and wheel with every set of modifiers, pressed and released,
// dragged and moved: the report's bits against the event's fields.
TEST(input_decoder_mouse, EveryButtonAndModifier) {
  struct B {
    int code;
    MouseButton button;
  };
  const B buttons[] = {{0, MouseButton::Left},       {1, MouseButton::Middle},
                       {2, MouseButton::Right},      {64, MouseButton::WheelUp},
                       {65, MouseButton::WheelDown}, {66, MouseButton::WheelLeft},
                       {67, MouseButton::WheelRight}};
  for (int bits = 0; bits < 8; ++bits) {
    const KeyMod mod =
        static_cast<KeyMod>(((bits & 1) != 0 ? ModShift : 0) | ((bits & 2) != 0 ? ModAlt : 0) |
                            ((bits & 4) != 0 ? ModCtrl : 0));
    const int m = bits * 4;  // Shift 4, Alt 8, Ctrl 16
    for (const B& b : buttons) {
      const bool wheel = b.code >= 64;
      SCOPED_TRACE(::testing::Message() << "code " << b.code << " modifiers " << m);
      EXPECT_EQ(DecodeAll(Sgr(b.code + m, 5, 7, 'M')),
                (std::vector<Got>{M{4, 6, b.button, MouseAction::Press, mod}}));
      if (wheel) {  // a wheel has no release and no drag
        EXPECT_EQ(DecodeAll(Sgr(b.code + m, 5, 7, 'm')), std::vector<Got>{});
        EXPECT_EQ(DecodeAll(Sgr(b.code + m + 32, 5, 7, 'M')), std::vector<Got>{});
        continue;
      }
      EXPECT_EQ(DecodeAll(Sgr(b.code + m, 80, 24, 'm')),
                (std::vector<Got>{M{79, 23, b.button, MouseAction::Release, mod}}));
      EXPECT_EQ(DecodeAll(Sgr(b.code + m + 32, 1, 1, 'M')),
                (std::vector<Got>{M{0, 0, b.button, MouseAction::Drag, mod}}));
    }
    EXPECT_EQ(DecodeAll(Sgr(35 + m, 3, 2, 'M')),
              (std::vector<Got>{M{2, 1, MouseButton::None, MouseAction::Move, mod}}));
    EXPECT_EQ(DecodeAll(Sgr(3 + m, 3, 2, 'm')),
              (std::vector<Got>{M{2, 1, MouseButton::None, MouseAction::Release, mod}}));
  }
}

TEST(input_decoder_mouse, LargeCoordinatesAreKept) {
  // Outside any grid, still decoded: the router drops what it cannot place.
  EXPECT_EQ(DecodeAll(Sgr(0, 9999999, 65536, 'M')),
            (std::vector<Got>{M{9999998, 65535, MouseButton::Left, MouseAction::Press}}));
}

// A report cut at any byte, across reads, is joined; once its start is
// known to be one (ESC [ <), also across a pause longer than the escape delay.
TEST(input_decoder_mouse, CutAcrossReadsIsJoined) {
  const std::string report = Sgr(2 + 16, 123, 45, 'M') + "k";
  const std::vector<Got> want = {M{122, 44, MouseButton::Right, MouseAction::Press, ModCtrl},
                                 Rune('k')};
  for (std::size_t cut = 1; cut < report.size(); ++cut) {
    for (const bool pause : {false, true}) {
      if (pause && cut < 3) continue;  // a lone Esc or Esc [ is a key by then
      InputDecoder d;
      d.Feed(std::string_view(report).substr(0, cut));
      if (pause) d.Timeout();
      d.Feed(std::string_view(report).substr(cut));
      EXPECT_FALSE(d.Pending()) << "cut at " << cut;
      EXPECT_EQ(DrainAll(d), want) << "cut at " << cut << (pause ? " with a pause" : "");
    }
  }
}

// A report whose rest never comes is held for the hold limit, then dropped:
// never typed.
TEST(input_decoder_mouse, CutReportIsDroppedAtTheHoldLimit) {
  using namespace std::chrono_literals;
  const TimePoint t0 = TimePoint{} + 1h;
  InputDecoder d;
  d.Feed("\x1b[<0;12");
  EXPECT_EQ(d.WaitDeadline(t0, 25ms), t0 + InputDecoder::kHoldLimit);
  EXPECT_FALSE(d.ExpireAt(t0 + 25ms));
  EXPECT_TRUE(d.ExpireAt(t0 + InputDecoder::kHoldLimit));
  EXPECT_FALSE(d.Pending());
  d.Feed("a");
  EXPECT_EQ(DrainAll(d), std::vector<Got>{Rune('a')});
}

// Malformed, over-long and legacy reports are dropped whole; the keys after
// them arrive intact.
struct Bad {
  const char* name;
  std::string input;
};

class DroppedReport : public ::testing::TestWithParam<Bad> {};

TEST_P(DroppedReport, LeavesTheKeysAfterIt) {
  const Bad& c = GetParam();
  EXPECT_EQ(DecodeAll(c.input + "z\x03"), (std::vector<Got>{Rune('z'), Ctl('\x03')}));
}

INSTANTIATE_TEST_SUITE_P(
    input_decoder_mouse_dropped, DroppedReport,
    ::testing::Values(Bad{"TwoFields", "\x1b[<0;5M"}, Bad{"FourFields", "\x1b[<0;5;5;5M"},
                      Bad{"EmptyField", "\x1b[<0;;5M"}, Bad{"NoButton", "\x1b[<;5;5M"},
                      Bad{"SubParameter", "\x1b[<0:1;5;5M"}, Bad{"OtherMarker", "\x1b[<?0;5;5M"},
                      Bad{"OtherFinal", "\x1b[<0;5;5x"}, Bad{"ZeroColumn", "\x1b[<0;0;5M"},
                      Bad{"ZeroRow", "\x1b[<0;5;0m"}, Bad{"HugeNumber", "\x1b[<0;99999999;5M"},
                      Bad{"ExtraButton", "\x1b[<128;5;5M"}, Bad{"HugeButton", "\x1b[<1000;5;5M"},
                      Bad{"PressOfNoButton", "\x1b[<3;5;5M"}, Bad{"MotionRelease", "\x1b[<32;5;5m"},
                      Bad{"OverLong", "\x1b[<0;5;" + std::string(40, '1') + "M"},
                      Bad{"OverLongAcrossReads", "\x1b[<" + std::string(200, '9') + ";5;5M"},
                      Bad{"OverLongOfMixedBytes", "\x1b[<" + std::string(200, '-') + "1;1M"},
                      Bad{"X10", "\x1b[M !!"}, Bad{"X10HighBytes", "\x1b[M\xff\xfe\xfd"},
                      Bad{"Utf1005", "\x1b[M \xc4\x80\xc3\xbf"}, Bad{"Urxvt1015", "\x1b[32;10;5M"}),
    testing::CaseName());

// The byte that breaks a report is no part of it: decoded as it stands. An
// Esc just before a report is the Esc key, and the report still one.
TEST(input_decoder_mouse, BreakingByteIsDecoded) {
  EXPECT_EQ(DecodeAll("\x1b\x1b[M !!z"), (std::vector<Got>{kEscKey, Rune('z')}));
  EXPECT_EQ(DecodeAll("\x1b\x1b[<0;1;2M"),
            (std::vector<Got>{kEscKey, M{0, 1, MouseButton::Left, MouseAction::Press}}));
  EXPECT_EQ(DecodeAll("\x1b[<0;5\x01z"), (std::vector<Got>{Ctl('\x01'), Rune('z')}));
  EXPECT_EQ(DecodeAll("\x1b[<0;5\x1b[A"), (std::vector<Got>{Named(KeyUp)}));
  EXPECT_EQ(DecodeAll("\x1b[M !"), std::vector<Got>{});  // cut by the end: dropped
}

// A stream of drag reports split anywhere gives every report, in order.
TEST(input_decoder_mouse, DragStreamInAnyPieces) {
  std::string stream;
  std::vector<Got> want;
  for (int i = 1; i <= 300; ++i) {
    stream += Sgr(32, i, i % 50 + 1, 'M');
    want.push_back(M{i - 1, i % 50, MouseButton::Left, MouseAction::Drag});
  }
  std::mt19937 rng(7);
  InputDecoder d;
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t n = 1 + rng() % 17;
    d.Feed(std::string_view(stream).substr(at, n));
    at += n;
  }
  EXPECT_FALSE(d.Pending());
  EXPECT_EQ(DrainAll(d), want);
}

// A terminal description as a capability table, for KeySequencesFromTerminfo.
CapabilityLookup Caps(std::map<std::string, std::string> caps) {
  return [caps = std::move(caps)](const char* name) -> const char* {
    auto it = caps.find(name);
    return it == caps.end() ? nullptr : it->second.c_str();
  };
}

K Lookup(const std::vector<KeySequence>& table, std::string_view bytes) {
  for (const auto& e : table) {
    if (e.bytes == bytes) return Named(e.key, e.mod);
  }
  return Named(-1);
}

TEST(input_decoder_terminfo, MapsXtermStyleDescription) {
  const auto table = KeySequencesFromTerminfo(Caps({
      {"kcuu1", "\x1bOA"},   {"kcud1", "\x1bOB"},    {"khome", "\x1b[1~"},  {"kpp", "\x1b[5~"},
      {"kdch1", "\x1b[3~"},  {"kcbt", "\x1b[Z"},     {"kent", "\x1bOM"},    {"kbs", "\x7f"},
      {"kf1", "\x1bOP"},     {"kf5", "\x1b[15~"},    {"kri", "\x1b[1;2A"},  {"kUP", "\x1b[1;2A"},
      {"kUP5", "\x1b[1;5A"}, {"kUP3", "\x1b[1;3A"},  {"kLFT", "\x1b[1;2D"}, {"kRIT6", "\x1b[1;6C"},
      {"kDC5", "\x1b[3;5~"}, {"kNXT7", "\x1b[6;7~"}, {"kf13", "\x1b[1;2P"}, {"kf17", "\x1b[15;2~"},
      {"kf25", "\x1b[1;5P"}, {"kf37", "\x1b[1;6P"},  {"kf49", "\x1b[1;3P"}, {"kf61", "\x1b[1;4P"},
  }));
  const std::vector<std::pair<std::string, K>> want = {
      {"\x1bOA", Named(KeyUp)},
      {"\x1bOB", Named(KeyDown)},
      {"\x1b[1~", Named(KeyHome)},
      {"\x1b[5~", Named(KeyPgUp)},
      {"\x1b[3~", Named(KeyDelete)},
      {"\x1b[Z", Named(KeyBacktab)},
      {"\x1bOM", Named(KeyEnter)},
      {"\x1bOP", Named(KeyF(1))},
      {"\x1b[15~", Named(KeyF(5))},
      {"\x1b[1;2A", Named(KeyUp, ModShift)},
      {"\x1b[1;5A", Named(KeyUp, ModCtrl)},
      {"\x1b[1;3A", Named(KeyUp, ModAlt)},
      {"\x1b[1;2D", Named(KeyLeft, ModShift)},
      {"\x1b[1;6C", Named(KeyRight, ModShift | ModCtrl)},
      {"\x1b[3;5~", Named(KeyDelete, ModCtrl)},
      {"\x1b[6;7~", Named(KeyPgDn, ModAlt | ModCtrl)},
      {"\x1b[1;2P", Named(KeyF(1), ModShift)},
      {"\x1b[15;2~", Named(KeyF(5), ModShift)},
      {"\x1b[1;5P", Named(KeyF(1), ModCtrl)},
      {"\x1b[1;6P", Named(KeyF(1), ModShift | ModCtrl)},
      {"\x1b[1;3P", Named(KeyF(1), ModAlt)},
      {"\x1b[1;4P", Named(KeyF(1), ModShift | ModAlt)},
  };
  for (const auto& [bytes, key] : want) EXPECT_EQ(Lookup(table, bytes), key) << bytes.substr(1);
  // Single bytes (kbs) are left to the decoder's own rules; duplicates appear once.
  EXPECT_EQ(Lookup(table, "\x7f"), Named(-1));
  EXPECT_EQ(table.size(), want.size());
}

TEST(input_decoder_terminfo, UnmodifiedHighFunctionKeysKeepTheirNumber) {
  // rxvt and the Linux console number F13 and up plainly.
  const auto table = KeySequencesFromTerminfo(
      Caps({{"kf13", "\x1b[25~"}, {"kf20", "\x1b[34~"}, {"kf63", "\x1b[99~"}}));
  EXPECT_EQ(Lookup(table, "\x1b[25~"), Named(KeyF(13)));
  EXPECT_EQ(Lookup(table, "\x1b[34~"), Named(KeyF(20)));
  EXPECT_EQ(Lookup(table, "\x1b[99~"), Named(KeyF(63)));
}

TEST(input_decoder_terminfo, DecoderUsesTheTable) {
  auto table = KeySequencesFromTerminfo(Caps({{"kf13", "\x1b[1;2P"}, {"kcuu1", "\x1b[55x"}}));
  EXPECT_EQ(Decode("\x1b[55x\x1b[1;2P", table),
            (std::vector<K>{Named(KeyUp), Named(KeyF(1), ModShift)}));
  EXPECT_TRUE(KeySequencesFromTerminfo(nullptr).empty());
}

}  // namespace
}  // namespace widgets::detail
