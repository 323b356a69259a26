/*
 * Checks a console widget with an editable prompt, a command table, a history and a scrolling log
 * in a box. Most tests take a focused console from Console or Placed, send keys through Press or
 * Type and read the state back; the drawing tests compare rows of an in-memory screen. Focus comes
 * first, because an inactive console refuses keys. A log message is kept raw and as display lines,
 * wrapped at the width it was logged at, and paging counts the display lines. Enter dispatches on
 * the first word of the input and fills the history.
 */
#include "tests/test_support.h"
#include "widgets/wdgt_cli.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "growth.h"
#include "widgets/helpers/text_helpers.h"
#include "widgets/term/memory_screen.h"

namespace widgets {
namespace {

using testing::CountingScreen;

using Lines = std::vector<std::string>;

KeyEvent Key(KeyCode k) { return NewKeyEvent(k, 0, ModNone); }
KeyEvent Rune(char32_t c) { return NewKeyEvent(KeyRune, c, ModNone); }

// A focused console of the given size.
std::unique_ptr<Cli> Console(std::int64_t w = 40, std::int64_t h = 20) {
  auto c = NewCli("log", StyleDefault);
  c->HandleResize(NewSizeEvent(w, h));
  c->SetActive(true);
  return c;
}

// Feeds the keys in order and gives the last one's result.
bool Press(Cli& c, const std::vector<KeyEvent>& keys) {
  // An empty key list sends nothing and gives false.
  bool last = false;
  for (KeyEvent ev : keys) last = c.HandleKey(ev);
  return last;
}

void Type(Cli& c, std::string_view text) {
  // Sends one rune per byte, so the text must be ASCII: "é" would arrive as two runes. The cast
  // keeps a byte above 127 from turning negative, and then into a huge char32_t, where char is
  // signed.
  for (const char ch : text) Press(c, {Rune(static_cast<unsigned char>(ch))});
}

std::vector<KeyEvent> Repeat(KeyEvent ev, int n) { return std::vector<KeyEvent>(n, ev); }

std::vector<KeyEvent> Concat(std::vector<KeyEvent> a, const std::vector<KeyEvent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- The input line ---

struct EditCase {
  const char* name;
  std::string typed;
  std::vector<KeyEvent> keys;
  std::string wantValue;
  // A byte offset into the value, which equals the character count for the ASCII lines here.
  std::int64_t wantCursor;
  bool wantResult;  // of the last key
};

class CliEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(CliEdit, EditsTheInputLine) {
  const EditCase& e = GetParam();
  auto c = Console();
  Type(*c, e.typed);
  EXPECT_EQ(Press(*c, e.keys), e.wantResult);
  EXPECT_EQ(c->Value(), e.wantValue);
  EXPECT_EQ(c->Cursor(), e.wantCursor);
}

const KeyEvent kLeft = Key(KeyLeft);
const KeyEvent kRight = Key(KeyRight);
const KeyEvent kBS = Key(KeyBackspace);

// False does not mean that nothing happened: Backspace deletes and still answers false, while
// Ctrl-U answers true even at the start, where it removes nothing. Ctrl-U cuts what is before the
// cursor: five Lefts in "hello world" put it at 6, and "hello " goes. With the cursor at 0,
// Backspace takes the character under it, turning "abc" into "bc".
INSTANTIATE_TEST_SUITE_P(
    Keys, CliEdit,
    ::testing::Values(
        EditCase{"Typing", "", {Rune('a'), Rune('b'), Rune('c')}, "abc", 3, true},
        EditCase{"InsertInside", "abc", {kLeft, kLeft, Rune('x')}, "axbc", 2, true},
        EditCase{"BackspaceInside", "abc", {kLeft, kBS}, "ac", 1, false},
        EditCase{"BackspaceAtEnd", "abc", {kBS}, "ab", 2, false},
        EditCase{"Backspace2", "abc", {Key(KeyBackspace2)}, "ab", 2, false},
        EditCase{"BackspaceAtStartDeletesUnderCursor", "abc", Concat(Repeat(kLeft, 3), {kBS}), "bc",
                 0, false},
        EditCase{"BackspaceOnEmpty", "", {kBS}, "", 0, false},
        EditCase{"LeftAtStart", "ab", Repeat(kLeft, 3), "ab", 0, false},
        EditCase{"RightAtEnd", "ab", {kRight}, "ab", 2, false},
        EditCase{"LeftThenRight", "ab", {kLeft, kRight}, "ab", 2, true},
        EditCase{"CtrlU", "hello world", Concat(Repeat(kLeft, 5), {Key(KeyCtrlU)}), "world", 0,
                 true},
        EditCase{"CtrlUAtEnd", "abc", {Key(KeyCtrlU)}, "", 0, true},
        EditCase{"CtrlUAtStart", "abc", Concat(Repeat(kLeft, 3), {Key(KeyCtrlU)}), "abc", 0, true},
        EditCase{"NonAsciiNotInserted", "ab", {Rune(U'é')}, "ab", 2, false},
        EditCase{"TabWithoutCompletion", "ab", {Key(KeyTab)}, "ab", 2, false},
        EditCase{"UnboundNamedKey", "ab", {Key(KeyF1)}, "ab", 2, false},
        EditCase{"ModifiersAreIgnored", "", {NewKeyEvent(KeyRune, 'q', ModAlt)}, "q", 1, true},
        EditCase{"SymbolsAndSpace", "", {Rune('~'), Rune(' '), Rune('\\')}, "~ \\", 3, true}),
    testing::CaseName());

// Text that holds non-ASCII (set, recalled, or typed with SetUnicodeInput)
// is edited by whole characters: a letter with its marks, a wide character,
// an emoji sequence.
struct ClusterEditCase {
  const char* name;
  std::string value;  // set with SetValue, cursor at its end
  bool unicodeInput;
  std::vector<KeyEvent> keys;
  std::string wantValue;
  // Still a byte offset: "café" ends at 5, and one Left over the two-byte é gives 3.
  std::int64_t wantCursor;
};

class CliClusterEdit : public ::testing::TestWithParam<ClusterEditCase> {};

TEST_P(CliClusterEdit, StepsOverWholeCharacters) {
  const ClusterEditCase& e = GetParam();
  auto c = Console();
  c->SetUnicodeInput(e.unicodeInput);
  c->SetValue(e.value);
  Press(*c, e.keys);
  EXPECT_EQ(c->Value(), e.wantValue);
  EXPECT_EQ(c->Cursor(), e.wantCursor);
}

// A step covers what a reader sees as one character, whatever its bytes. The emoji joined by
// U+200D has 11 bytes, and one Left goes from 12 to 1. Four regional indicators are two flags of 8
// bytes, so Backspace leaves 8. An invalid byte counts as a character by itself. With unicode
// input on, a control, a line separator and a lone surrogate are still refused.
INSTANTIATE_TEST_SUITE_P(
    Keys, CliClusterEdit,
    ::testing::Values(
        ClusterEditCase{"BackspacePrecomposed", "café", false, {kBS}, "caf", 3},
        ClusterEditCase{"BackspaceCombining", "cafe\u0301", false, {kBS}, "caf", 3},
        ClusterEditCase{"LeftOverPrecomposed", "café", false, {kLeft}, "café", 3},
        ClusterEditCase{"LeftThenRight", "café", false, {kLeft, kRight}, "café", 5},
        ClusterEditCase{"InsertBeforeAccent", "café", false, {kLeft, Rune('x')}, "cafxé", 4},
        ClusterEditCase{"BackspaceBeforeAccent", "café", false, {kLeft, kBS}, "caé", 2},
        ClusterEditCase{"BackspaceAtStartDeletesTheWholeCharacter",
                        "日本",
                        false,
                        {kLeft, kLeft, kBS},
                        "本",
                        0},
        ClusterEditCase{"Wide", "日本語", false, {kLeft, kLeft, kBS}, "本語", 0},
        ClusterEditCase{"Emoji",
                        "a\U0001F469\u200D\U0001F4BB",
                        false,
                        {kLeft},
                        "a\U0001F469\u200D\U0001F4BB",
                        1},
        ClusterEditCase{"Flags",
                        "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7",
                        false,
                        {kBS},
                        "\U0001F1EF\U0001F1F5",
                        8},
        ClusterEditCase{"InvalidByteAlone", "a\xFF\xFE", false, {kBS, kLeft}, "a\xFF", 1},
        ClusterEditCase{"NonAsciiNotTypedByDefault", "", false, {Rune(U'日')}, "", 0},
        ClusterEditCase{"UnicodeTyped", "", true, {Rune(U'日'), Rune(U'é'), Rune('x')}, "日éx", 6},
        ClusterEditCase{"UnicodeTypedMarkJoins",
                        "",
                        true,
                        {Rune('e'), Rune(U'\u0301'), kLeft, Rune('x')},
                        "xe\u0301",
                        1},
        ClusterEditCase{"UnicodeInsertInside", "ab", true, {kLeft, Rune(U'日')}, "a日b", 4},
        ClusterEditCase{"UnicodeControlsNotTyped",
                        "",
                        true,
                        {Rune(U'\u0085'), Rune(U'\u2028'), Rune(U'\U000E0000'), Rune(0xD800)},
                        "",
                        0},
        ClusterEditCase{
            "UnicodeNamedKeysNotTyped", "", true, {NewKeyEvent(KeyF1, U'é', ModNone)}, "", 0}),
    testing::CaseName());

TEST(Cli, RecalledHistoryIsEditedByWholeCharacters) {
  auto c = Console();
  c->AddCommand("echo", [](std::span<const std::string>) { return true; });
  c->SetValue("echo café");
  Press(*c, {Key(KeyEnter), Key(KeyUp), kBS});
  EXPECT_EQ(c->Value(), "echo caf");
  std::vector<std::string> got;
  // Registers the name again with a handler that records its arguments, so the next Enter shows
  // what the edited line passes on.
  c->AddCommand("echo", [&](std::span<const std::string> args) {
    got.assign(args.begin(), args.end());
    return true;
  });
  Press(*c, {Key(KeyEnter)});
  EXPECT_EQ(got, Lines{"caf"});
}

TEST(Cli, UnicodeInputIsOffByDefault) { EXPECT_FALSE(Console()->UnicodeInput()); }

TEST(Cli, InactiveConsoleIgnoresEveryKey) {
  auto c = Console();
  Type(*c, "ab");
  // The typed line names a real command, so Enter would run it and add to the history if the focus
  // were ignored; the empty history below rules that out.
  c->AddCommand("ab", [](std::span<const std::string>) { return true; });
  c->SetActive(false);
  for (KeyEvent ev : {Rune('x'), kBS, kLeft, Key(KeyCtrlU), Key(KeyTab), Key(KeyEnter), Key(KeyUp),
                      Key(KeyDown), Key(KeyPgUp), Key(KeyEsc)}) {
    EXPECT_FALSE(c->HandleKey(ev)) << ev.key;
  }
  EXPECT_EQ(c->Value(), "ab");
  EXPECT_EQ(c->Cursor(), 2);
  EXPECT_TRUE(c->History().empty());
  EXPECT_FALSE(c->Active());
}

TEST(Cli, EscGivesUpTheFocus) {
  auto c = Console();
  KeyEvent esc = Key(KeyEsc);
  EXPECT_TRUE(c->HandleKey(esc));
  EXPECT_FALSE(c->Active());
  EXPECT_FALSE(Press(*c, {Rune('a')}));
  EXPECT_EQ(c->Value(), "");
  c->SetActive(true);
  EXPECT_TRUE(Press(*c, {Rune('a')}));
}

// --- History ---

struct HistoryStep {
  KeyCode key;
  bool wantResult;
  std::string wantValue;
  std::int64_t wantPosition;
};

void Walk(Cli& c, const std::vector<HistoryStep>& steps) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const HistoryStep& s = steps[i];
    KeyEvent ev = Key(s.key);
    EXPECT_EQ(c.HandleKey(ev), s.wantResult) << "step " << i;
    EXPECT_EQ(c.Value(), s.wantValue) << "step " << i;
    EXPECT_EQ(c.HistoryPosition(), s.wantPosition) << "step " << i;
    // The cursor belongs at the end of the line after each step, also after one that is refused.
    EXPECT_EQ(c.Cursor(), static_cast<std::int64_t>(c.Value().size())) << "step " << i;
  }
}

TEST(Cli, FreshConsoleHistory) {
  auto c = Console();
  EXPECT_EQ(c->HistoryPosition(), 0);
  Type(*c, "xy");
  // A new console is at position 0 with no entries. Up is refused there and keeps the typed text,
  // but Down steps to -1 and clears it. From -1 neither key does anything while the history is
  // empty.
  Walk(*c, {{KeyUp, false, "xy", 0},
            {KeyDown, true, "", -1},
            {KeyDown, false, "", -1},
            {KeyUp, false, "", -1}});
}

TEST(Cli, HistoryIsWalkedFromTheOldestEntry) {
  auto c = Console();
  c->AddCommand("a", [](std::span<const std::string>) { return true; });
  c->AddCommand("b", [](std::span<const std::string>) { return true; });
  for (const char* line : {"a", "b"}) {
    Type(*c, line);
    Press(*c, {Key(KeyEnter)});
  }
  ASSERT_EQ(c->History(), (Lines{"a", "b"}));
  EXPECT_EQ(c->HistoryPosition(), -1);
  // The position is an index into History, and -1 means that no entry is shown, which is where
  // running a line leaves it. From there Up starts at index 0, the oldest entry, and stops at the
  // newest; Down goes back and clears the line on reaching -1.
  Walk(*c, {{KeyUp, true, "a", 0},
            {KeyUp, true, "b", 1},
            {KeyUp, false, "b", 1},
            {KeyDown, true, "a", 0},
            {KeyDown, true, "", -1},
            {KeyDown, false, "", -1}});
}

// --- Commands ---

struct RunCase {
  const char* name;
  std::string line;
  bool handlerResult;
  bool wantResult;
  bool wantRan;
  Lines wantArgs;
};

class CliRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(CliRun, EnterDispatchesTheFirstWord) {
  const RunCase& r = GetParam();
  auto c = Console();
  bool ran = false;
  Lines args;
  c->AddComamnd("echo", [&](std::span<const std::string> a) {
    ran = true;
    args.assign(a.begin(), a.end());
    return r.handlerResult;
  });
  c->SetValue(r.line);
  KeyEvent enter = Key(KeyEnter);
  EXPECT_EQ(c->HandleKey(enter), r.wantResult);
  EXPECT_EQ(ran, r.wantRan);
  EXPECT_EQ(args, r.wantArgs);
  // A dispatched line enters the history and clears the input even if its handler answers false.
  if (r.wantRan) {
    EXPECT_EQ(c->History(), Lines{r.line});
    EXPECT_EQ(c->HistoryPosition(), -1);
    EXPECT_EQ(c->Value(), "");
    EXPECT_EQ(c->Cursor(), 0);
  } else {  // an unknown first word changes nothing
    EXPECT_TRUE(c->History().empty());
    EXPECT_EQ(c->HistoryPosition(), 0);
    EXPECT_EQ(c->Value(), r.line);
    EXPECT_EQ(c->Cursor(), static_cast<std::int64_t>(r.line.size()));
  }
}

// The line is split at single spaces, so two in a row give an empty argument and a trailing one
// gives {""}. By the same split " echo" starts with an empty word, which names no command here. An
// unknown word answers true, so a true result does not prove that a command ran.
INSTANTIATE_TEST_SUITE_P(
    Lines, CliRun,
    ::testing::Values(
        RunCase{"Unknown", "foo bar", true, true, false, {}},
        RunCase{"SplitAtSingleSpaces", "echo a  b", true, true, true, {"a", "", "b"}},
        RunCase{"HandlerResultIsTheKeysResult", "echo a  b", false, false, true, {"a", "", "b"}},
        RunCase{"NoArguments", "echo", true, true, true, {}},
        RunCase{"TrailingSpace", "echo ", true, true, true, {""}},
        RunCase{"LeadingSpace", " echo", true, true, false, {}},
        RunCase{"EmptyLine", "", true, true, false, {}},
        RunCase{"CaseCounts", "ECHO x", true, true, false, {}}),
    testing::CaseName());

TEST(Cli, CommandWithTheEmptyNameRunsOnAnEmptyLine) {
  auto c = Console();
  int runs = 0;
  // An empty line splits into one empty word, this command's name, and leaves no arguments. The
  // comma counts the run first and then returns whether the arguments are empty.
  c->AddCommand("", [&](std::span<const std::string> a) { return ++runs, a.empty(); });
  KeyEvent enter = Key(KeyEnter);
  EXPECT_TRUE(c->HandleKey(enter));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(c->History(), Lines{""});
}

TEST(Cli, RegistrationKeepsOrderAndRemoves) {
  auto c = Console();
  int first = 0;
  int second = 0;
  c->AddComamnd("run", [&](std::span<const std::string>) { return ++first, true; });
  c->AddCommand("help", [](std::span<const std::string>) { return true; });
  // Registering a name again replaces its handler and keeps its place.
  c->AddCommand("run", [&](std::span<const std::string>) { return ++second, true; });
  EXPECT_EQ(c->Commands(), (Lines{"run", "help"}));
  c->SetValue("run");
  Press(*c, {Key(KeyEnter)});
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  EXPECT_TRUE(c->RemoveCommand("run"));
  EXPECT_FALSE(c->RemoveCommand("run"));
  EXPECT_EQ(c->Commands(), Lines{"help"});
  // "ru" would complete to "run" if the removed name were still listed; "help" does not begin with
  // it.
  c->SetValue("ru");
  EXPECT_FALSE(Press(*c, {Key(KeyTab)}));
  c->SetValue("run");
  EXPECT_TRUE(Press(*c, {Key(KeyEnter)}));  // now unknown: kept, not run
  EXPECT_EQ(c->Value(), "run");
  EXPECT_EQ(second, 1);
}

TEST(Cli, EmptyHandlerAnswersFalse) {
  auto c = Console();
  c->AddCommand("nop", {});
  c->SetValue("nop");
  // The name is known, so the line is dispatched and recorded; with no function to call the answer
  // is false.
  EXPECT_FALSE(Press(*c, {Key(KeyEnter)}));
  EXPECT_EQ(c->History(), Lines{"nop"});
}

TEST(Cli, HandlerMayRemoveItselfAndLog) {
  auto c = Console();
  c->AddCommand("once", [&](std::span<const std::string> a) {
    // The handler drops its own entry while it runs and then still uses its captured console. The
    // function has to outlive its place in the table until the call returns, or the Log call would
    // read a destroyed capture.
    c->RemoveCommand("once");
    c->Log("ran with %d args", a.size());
    return true;
  });
  c->SetValue("once x");
  EXPECT_TRUE(Press(*c, {Key(KeyEnter)}));
  EXPECT_EQ(c->RawLog().ToVector(), Lines{"ran with 1 args"});
  EXPECT_TRUE(c->Commands().empty());
}

struct GuessCase {
  std::string typed;
  bool wantResult;
  std::string wantValue;
};

class CliComplete : public ::testing::TestWithParam<GuessCase> {};

// Named after what was typed: "he", "HE", "Empty".
std::string GuessName(const ::testing::TestParamInfo<GuessCase>& param) {
  return testing::TestName(param.param.typed);
}

TEST_P(CliComplete, TabTakesTheFirstCommandStartingWithTheLine) {
  const GuessCase& g = GetParam();
  auto c = Console();
  // Registration order decides between matches: "he" fits both names and takes "help", which comes
  // first, while "hell" fits just "hello".
  c->AddCommand("help", [](std::span<const std::string>) { return true; });
  c->AddCommand("hello", [](std::span<const std::string>) { return true; });
  Type(*c, g.typed);
  EXPECT_EQ(Press(*c, {Key(KeyTab)}), g.wantResult) << "'" << g.typed << "'";
  EXPECT_EQ(c->Value(), g.wantValue);
  EXPECT_EQ(c->Cursor(), static_cast<std::int64_t>(g.wantValue.size()));
}

// A full name matches itself and answers true. An empty line completes to nothing, although it is
// a prefix of both names.
INSTANTIATE_TEST_SUITE_P(Guesses, CliComplete,
                         ::testing::Values(GuessCase{"he", true, "help"},
                                           GuessCase{"hell", true, "hello"},
                                           GuessCase{"help", true, "help"},
                                           GuessCase{"h", true, "help"}, GuessCase{"x", false, "x"},
                                           GuessCase{"", false, ""}, GuessCase{"HE", false, "HE"},
                                           GuessCase{"helpx", false, "helpx"}),
                         GuessName);

// --- Paging ---

struct PageCase {
  const char* name;
  int lines;
  std::int64_t h;
  std::vector<KeyCode> keys;
  std::vector<bool> wantResults;
  std::vector<std::int64_t> wantPositions;
};

class CliPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(CliPage, PagesByTheRowsInView) {
  const PageCase& p = GetParam();
  auto c = Console(40, p.h);
  // At 40 columns these messages do not wrap, so their number is also the number of display lines
  // that paging counts.
  for (int i = 0; i < p.lines; ++i) c->Log("line %d", i);
  for (std::size_t i = 0; i < p.keys.size(); ++i) {
    KeyEvent ev = Key(p.keys[i]);
    EXPECT_EQ(c->HandleKey(ev), p.wantResults[i]) << "key " << i;
    EXPECT_EQ(c->LogPosition(), p.wantPositions[i]) << "key " << i;
  }
}

// The position counts the lines below the view, so 0 is the newest end. PgUp moves a full page of
// h - 2 rows if the log has more lines than position plus page. With 40 lines and h = 20 the page
// is 18: 40 > 18 moves to 18, 40 > 36 moves to 36, and 40 > 54 fails. With 19 lines a single
// hidden line is enough to move by 18.
INSTANTIATE_TEST_SUITE_P(
    Keys, CliPage,
    ::testing::Values(
        PageCase{"UpDownAndStops",
                 30,
                 20,
                 {KeyPgUp, KeyPgUp, KeyPgDn, KeyPgDn},
                 {true, false, true, false},
                 {18, 18, 0, 0}},
        // PgUp goes on while lines are hidden above the view of
        // h - 2 rows. It once needed more than h + 2 lines, so
        // that with 19 to 22 lines (h = 20) the oldest could not
        // be paged to: "HPlusTwoLines" was refused then.
        PageCase{"HMinusTwoLines", 18, 20, {KeyPgUp}, {false}, {0}},
        PageCase{"HMinusOneLines", 19, 20, {KeyPgUp, KeyPgUp}, {true, false}, {18, 18}},
        PageCase{"HPlusTwoLines", 22, 20, {KeyPgUp}, {true}, {18}},
        PageCase{"HPlusThreeLines", 23, 20, {KeyPgUp}, {true}, {18}},
        // The oldest lines 0 to 3 of 40 come into view at 36.
        PageCase{
            "FortyLines", 40, 20, {KeyPgUp, KeyPgUp, KeyPgUp}, {true, true, false}, {18, 36, 36}},
        PageCase{"EmptyLog", 0, 20, {KeyPgUp, KeyPgDn}, {false, false}, {0, 0}},
        // Two rows in view: PgUp stops once lines 0 and 1
        // show, at 10 (it stopped at 6 under the old rule,
        // with lines 0 to 3 out of reach).
        PageCase{"SmallStep",
                 12,
                 4,
                 {KeyPgUp, KeyPgUp, KeyPgUp, KeyPgUp, KeyPgUp, KeyPgUp, KeyPgDn},
                 {true, true, true, true, true, false, true},
                 {2, 4, 6, 8, 10, 10, 8}},
        // Lower than three rows there is no log area: nothing to page.
        PageCase{"HeightTwo", 30, 2, {KeyPgUp, KeyPgDn}, {false, false}, {0, 0}},
        PageCase{"HeightOne", 30, 1, {KeyPgUp, KeyPgDn}, {false, false}, {0, 0}},
        PageCase{"HeightZero", 30, 0, {KeyPgUp, KeyPgDn}, {false, false}, {0, 0}},
        PageCase{"NegativeHeight", 30, -5, {KeyPgUp, KeyPgDn}, {false, false}, {0, 0}}),
    testing::CaseName());

TEST(Cli, ShrunkBelowThreeRowsKeepsTheScrollPosition) {
  auto c = Console(40, 20);
  for (int i = 0; i < 30; ++i) c->Log("line %d", i);
  Press(*c, {Key(KeyPgUp)});
  ASSERT_EQ(c->LogPosition(), 18);
  // Height 1 leaves no log rows, so both paging keys are refused. The position must survive that:
  // when the height returns, one PgDn takes it from 18 to 0.
  c->HandleResize(NewSizeEvent(40, 1));
  EXPECT_FALSE(Press(*c, {Key(KeyPgDn)}));
  EXPECT_FALSE(Press(*c, {Key(KeyPgUp)}));
  EXPECT_EQ(c->LogPosition(), 18);
  c->HandleResize(NewSizeEvent(40, 20));
  EXPECT_TRUE(Press(*c, {Key(KeyPgDn)}));
  EXPECT_EQ(c->LogPosition(), 0);
}

// --- Log ---

TEST(Cli, LogFormatsAndWrapsAtTheWidthOfTheMoment) {
  auto c = Console(40, 20);
  c->Log("Item %d", 3);
  EXPECT_EQ(c->RawLog().ToVector(), Lines{"Item 3"});
  EXPECT_EQ(c->LogLines().ToVector(), Lines{"Item 3"});

  // Nine columns leave seven inside the border, which "aaa bbb" fills exactly, so "ccc" becomes a
  // second display line while the raw log keeps one message.
  c->HandleResize(NewSizeEvent(9, 20));
  c->Log("aaa bbb ccc");
  c->HandleResize(NewSizeEvent(40, 20));  // stored lines are never rewrapped
  c->Log("");
  c->Log("a\nb");
  c->Log("%s=%d", "n", -4);
  EXPECT_EQ(c->RawLog().ToVector(), (Lines{"Item 3", "aaa bbb ccc", "", "a\nb", "n=-4"}));
  EXPECT_EQ(c->LogLines().ToVector(), (Lines{"Item 3", "aaa bbb", "ccc", "", "a", "b", "n=-4"}));
}

TEST(Cli, NarrowConsoleDoesNotBreakLines) {
  // The inside is w - 2, here 1, 0, -2 and -6. At these widths the message is stored as one line
  // and not split into words or letters.
  for (const std::int64_t w : {3, 2, 0, -4}) {
    auto c = Console(w, 5);
    c->Log("aa bb cc");
    EXPECT_EQ(c->LogLines().ToVector(), Lines{"aa bb cc"}) << "w=" << w;
  }
}

// A verb that does not fit its argument shows a marker instead of failing.
TEST(Cli, MismatchedFormatIsMarkedInTheText) {
  auto c = Console();
  // The markers have the form known from Go's fmt package: the verb with the type and value it
  // got, or MISSING when there was none. A leftover argument is added at the end as EXTRA.
  c->Log("%d and %s", "x");
  EXPECT_EQ(c->RawLog().ToVector(), Lines{"%!d(string=x) and %!s(MISSING)"});
  c->Log("done", 7);
  EXPECT_EQ(c->RawLog()[1], "done%!(EXTRA int=7)");
}

TEST(Cli, LoggerIsBoundToTheConsole) {
  auto c = Console();
  const LogFunc logger = c->Logger();
  LogTo(logger, "LL: Setting Active: %s", std::string("test-list"));
  LogTo(logger, "LL: Not Active");
  EXPECT_EQ(c->LogLines().ToVector(), (Lines{"LL: Setting Active: test-list", "LL: Not Active"}));
}

TEST(Cli, ClearEmptiesTheLogAndKeepsTheRest) {
  auto c = Console(40, 20);
  c->AddCommand("a", [](std::span<const std::string>) { return true; });
  c->SetValue("a");
  Press(*c, {Key(KeyEnter)});
  Type(*c, "xy");
  for (int i = 0; i < 30; ++i) c->Log("line %d", i);
  Press(*c, {Key(KeyPgUp)});
  c->Clear();
  EXPECT_TRUE(c->LogLines().Empty());
  EXPECT_TRUE(c->RawLog().Empty());
  // Clear does not reset the scroll position: it stays at 18 over an empty log, and the drawing
  // tests below build on that.
  EXPECT_EQ(c->LogPosition(), 18);
  EXPECT_EQ(c->Value(), "xy");
  EXPECT_EQ(c->History(), Lines{"a"});
}

// --- The log's memory ---

TEST(Cli, ALogLimitDropsTheOldestLinesAndTheirMessages) {
  auto c = Console(12, 6);  // ten columns inside
  // The limit counts display lines, not messages. After "five" there are four, so "one" goes with
  // its message. "six" then pushes out "two three", but that message stays in the raw log while
  // its other piece, "four", is still stored. A limit of 0 means none: "six" and 5000 more make
  // 5001.
  c->SetLogLimit(3);
  c->Log("one");
  c->Log("two three four");  // two display lines
  c->Log("five");
  EXPECT_EQ(c->LogLines().ToVector(), (Lines{"two three", "four", "five"}));
  EXPECT_EQ(c->RawLog().ToVector(), (Lines{"two three four", "five"}));
  c->Log("six");
  EXPECT_EQ(c->LogLines().ToVector(), (Lines{"four", "five", "six"}));
  EXPECT_EQ(c->RawLog().ToVector(), (Lines{"two three four", "five", "six"}));
  c->SetLogLimit(1);
  EXPECT_EQ(c->LogLines().ToVector(), Lines{"six"});
  EXPECT_EQ(c->RawLog().ToVector(), Lines{"six"});
  c->SetLogLimit(0);
  for (int i = 0; i < 5000; ++i) c->Log("line %d", i);
  EXPECT_EQ(c->LogLines().Size(), 5001u);
  EXPECT_EQ(c->LogLimit(), 0u);
}

// A logged line costs its bytes and at most 16 more (a 4-byte offset in the
// messages, a 12-byte piece for its display line), counted on the heap.
TEST(Cli, ALoggedLineCostsItsBytesAndSixteenMore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators keep their own books";
#endif
  // Large blocks are mapped separately and counted in hblkhd instead of uordblks, so the sum is
  // needed to see a log whose text alone reaches 12 MB.
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  auto c = Console(80, 20);
  const std::string line(60, 'x');
  constexpr std::size_t kLines = 200'000;
  const std::size_t before = heap();
  for (std::size_t i = 0; i < kLines; ++i) c->Log("%s", line);
  const double perLine = static_cast<double>(heap() - before) / kLines;
  // Sixty bytes of text, 16 of bookkeeping and one of slack make 77 per line. Over the run the
  // slack is 200,000 bytes, for blocks that are allocated but not yet full.
  EXPECT_LE(perLine, 60 + 16 + 1.0);  // and a little for the last blocks' room
  RecordProperty("bytes_per_60_byte_line", static_cast<int>(perLine));
}

// The display lines are pieces of the messages, also where wrapping drops
// white space or shows an invalid byte as U+FFFD.
TEST(Cli, WrappedLinesArePiecesOfTheirMessage) {
  auto c = Console(8, 6);  // six columns inside
  c->Log("ab  cdefgh\n\xFFxy  ");
  EXPECT_EQ(c->RawLog().ToVector(), Lines{"ab  cdefgh\n\xFFxy  "});
  Lines shown = helpers::WrapStringToSlice("ab  cdefgh\n\xFFxy  ", 6);
  // The helper writes U+FFFD, three bytes in UTF-8, for the invalid byte that opens the third
  // line. The log's piece keeps the one original byte, so the expectation is turned back before
  // comparing.
  shown[2].replace(0, 3, "\xFF");  // the piece has the byte, drawn as U+FFFD
  EXPECT_EQ(c->LogLines().ToVector(), shown);
}

// --- Pastes ---

bool Paste(Cli& c, std::string_view text) {
  PasteEvent ev{std::chrono::steady_clock::now(), std::string(text)};
  return c.HandlePaste(ev);
}

TEST(Cli, APasteTakesWhatTypingTakes) {
  auto c = Console();
  Type(*c, "<>");
  Press(*c, {Key(KeyLeft)});
  // The cursor is between "<" and ">". The "\r\n" becomes one blank and the tab another, while the
  // control byte and the non-ASCII letters are dropped. That leaves "ls -l rm  x", 11 bytes
  // inserted at 1, so the cursor ends at 12. The empty history shows that a pasted line break does
  // not act as Enter.
  EXPECT_TRUE(Paste(*c, "ls -l\r\nrm\x03 é日\tx"));  // no Ctrl-C, no Enter
  EXPECT_EQ(c->Value(), "<ls -l rm  x>");
  EXPECT_EQ(c->Cursor(), 12);
  EXPECT_TRUE(c->History().empty());
  c->SetUnicodeInput(true);
  EXPECT_TRUE(Paste(*c, "é日"));
  EXPECT_EQ(c->Value(), "<ls -l rm  xé日>");
  c->SetActive(false);
  EXPECT_FALSE(Paste(*c, "z"));
}

// Backspace steps back over one character without reading the line before
// it: N Backspaces through N wide characters take linear time.
TEST(Cli, BackspacesThroughWideCharactersGrowLinearly) {
  // Rereading the line at each Backspace would add up to quadratic work: four times the characters
  // would cost about sixteen times as much instead of four.
  const auto backspaceAll = [](std::int64_t n) {
    auto c = Console();
    c->SetUnicodeInput(true);
    std::string wide;
    for (std::int64_t i = 0; i < n; ++i) wide += "日";
    c->SetValue(wide);
    for (std::int64_t i = 0; i < n; ++i) Press(*c, {Key(KeyBackspace2)});
    ASSERT_EQ(c->Value(), "");
  };
  EXPECT_LT(testing::GrowthOfFourTimes(backspaceAll, 5000), testing::kLinearGrowthBound);
}

// --- Drawing ---

constexpr std::int64_t kX = 1;
// The console stands off the grid's corner, so drawing that ignored its position would miss the
// expected rows.
constexpr std::int64_t kY = 1;

struct Screen {
  MemoryScreen screen{30, 12};
  Lines Rows(std::int64_t w, std::int64_t h) const { return screen.Dump(kX, kY, w, h); }
  Lines Styled(std::int64_t w, std::int64_t h) const { return screen.DumpStyled(kX, kY, w, h); }
};

std::unique_ptr<Cli> Placed(std::int64_t w, std::int64_t h, bool active = true) {
  auto c = Console(w, h);
  c->SetPos({kX, kY});
  // Console hands over a focused widget; the flag can take the focus back for tests of the dim
  // look.
  c->SetActive(active);
  return c;
}

TEST(Cli, DrawsBoxLogAndPrompt) {
  Screen s;
  // Height 6 leaves four log rows. The log is filled from the bottom, so with three lines the
  // blank row is on top.
  auto c = Placed(12, 6);
  for (const char* l : {"l1", "l2", "l3"}) c->Log(l);
  Type(*c, "abc");
  Press(*c, {kLeft, kLeft});
  c->Draw(s.screen);
  // The box is one row taller than h: the bottom border is on row y + h.
  EXPECT_THAT(s.screen, testing::ShowsRows(
                            kX, kY,
                            {"┌──────────┐ ", "│          │ ", "│l1        │ ", "│l2        │ ",
                             "│l3        │ ", "│> abc     │ ", "└──────────┘ ", "             "}));
  EXPECT_EQ(s.Styled(12, 7)[5], "│> a{r}b{}c     │");
}

TEST(Cli, BoxInsideKeepsTheBottomBorderInTheArea) {
  Screen s;
  auto c = Placed(12, 6);
  // With the border inside, the log has one row less: h - 3 = 3. Three lines then fit and PgUp is
  // refused; a fourth hides one, and PgUp moves by the page of 3.
  c->SetBoxInside(true);
  for (const char* l : {"l1", "l2", "l3"}) c->Log(l);
  Type(*c, "abc");
  c->Draw(s.screen);
  EXPECT_THAT(s.screen, testing::ShowsRows(
                            kX, kY,
                            {"┌──────────┐ ", "│l1        │ ", "│l2        │ ", "│l3        │ ",
                             "│> abc     │ ", "└──────────┘ ", "             "}));
  EXPECT_FALSE(Press(*c, {Key(KeyPgUp)}));  // three log rows show all three lines
  c->Log("l4");
  EXPECT_TRUE(Press(*c, {Key(KeyPgUp)}));
  EXPECT_EQ(c->LogPosition(), 3);
  auto flat = Placed(12, 1);
  flat->SetBoxInside(true);
  flat->Draw(s.screen);  // no rows below the top one: a filled box of one row
  EXPECT_FALSE(Press(*flat, {Key(KeyPgUp)}));
}

TEST(Cli, ScrolledViewShowsOlderLines) {
  Screen s;
  auto c = Placed(12, 3);  // one log row: PgUp steps by one line
  for (int i = 0; i < 6; ++i) c->Log("old %d", i);
  ASSERT_TRUE(Press(*c, {Key(KeyPgUp)}));
  // Clear keeps position 1, a step that a console with four log rows could not make itself over
  // three lines. After the resize the newest line, l3, is below the view, and l1 and l2 fill it
  // from the bottom.
  c->Clear();
  for (const char* l : {"l1", "l2", "l3"}) c->Log(l);
  c->HandleResize(NewSizeEvent(12, 6));
  ASSERT_EQ(c->LogPosition(), 1);
  c->Draw(s.screen);
  EXPECT_THAT(s.screen, testing::ShowsRows(kX, kY,
                                           {"┌──────────┐", "│          │", "│          │",
                                            "│l1        │", "│l2        │"}));
}

TEST(Cli, ScrolledPastTheLogShowsNoLines) {
  Screen s;
  auto c = Placed(10, 20);
  for (int i = 0; i < 30; ++i) c->Log("line %d", i);
  Press(*c, {Key(KeyPgUp)});
  c->Clear();
  // Position 18 is left over from the earlier log, so these 18 lines are all below the view and
  // none shows. The nineteenth brings "new 0" into the last log row.
  for (int i = 0; i < 18; ++i) c->Log("new %d", i);
  c->HandleResize(NewSizeEvent(10, 5));
  c->Draw(s.screen);
  EXPECT_THAT(s.screen,
              testing::ShowsRows(kX, kY, {"┌────────┐", "│        │", "│        │", "│        │"}));
  c->Log("new 18");
  c->Draw(s.screen);
  EXPECT_EQ(s.Rows(10, 4)[3], "│new 0   │");
}

TEST(Cli, LongLinesAreCutToTheInside) {
  Screen s;
  auto c = Placed(22, 4);
  // Logged at 40 columns, the text is not wrapped. Back at 22 there are 20 columns inside, so
  // drawing cuts it after "t" and the border stays whole.
  c->HandleResize(NewSizeEvent(40, 4));
  c->Log("abcdefghijklmnopqrstuvwxyz0123");  // stored as one line of 30
  c->HandleResize(NewSizeEvent(22, 4));
  c->Draw(s.screen);
  EXPECT_EQ(s.Rows(23, 3)[2], "│abcdefghijklmnopqrst│ ");
}

struct PromptCase {
  const char* name;
  std::string value;
  int lefts;
  bool active;
  std::string want;  // the styled prompt row from x + 1
};

class CliPrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(CliPrompt, ShowsTheCursorCell) {
  const PromptCase& p = GetParam();
  Screen s;
  auto c = Placed(12, 3);
  c->SetValue(p.value);
  Press(*c, Repeat(kLeft, p.lefts));
  // Set after the Lefts, because an inactive console would ignore them.
  c->SetActive(p.active);
  c->Draw(s.screen);
  EXPECT_EQ(s.screen.DumpStyled(kX + 1, kY + 2, 10, 1)[0], p.want);
}

// Behind the text the cursor is a reversed blank, so an empty line still shows it right after ">
// ". Without the focus there is no cursor cell and the row is dim.
INSTANTIATE_TEST_SUITE_P(
    States, CliPrompt,
    ::testing::Values(PromptCase{"CursorInside", "abc", 2, true, "> a{r}b{}c     "},
                      PromptCase{"CursorAtEnd", "abc", 0, true, "> abc{r} {}    "},
                      PromptCase{"CursorAtStart", "abc", 3, true, "> {r}a{}bc     "},
                      PromptCase{"Empty", "", 0, true, "> {r} {}       "},
                      PromptCase{"Inactive", "abc", 2, false, "{d}> abc     "}),
    testing::CaseName());

// The cursor cell covers the whole character under it: both cells of a wide
// one, a letter with its mark.
TEST(Cli, CursorCoversTheWholeCharacter) {
  Screen s;
  auto c = Placed(12, 3);
  c->SetValue("a日e\u0301");
  // The two Lefts pass the e with its mark and then 日, leaving the cursor on 日. The prompt takes
  // two columns and "a" one, so 日 covers kX + 4 and kX + 5.
  Press(*c, {kLeft, kLeft});
  c->Draw(s.screen);
  const std::int64_t row = kY + 2;
  EXPECT_EQ(s.screen.Dump(kX + 1, row, 8, 1)[0], "> a日e\u0301  ");
  for (std::int64_t col = kX + 1; col < kX + 9; ++col) {
    EXPECT_EQ(s.screen.At(col, row).style.IsReverse(), col == kX + 4 || col == kX + 5) << col;
  }
  Press(*c, {kRight});
  c->Draw(s.screen);
  EXPECT_EQ(s.screen.At(kX + 6, row).text, "e\u0301");
  EXPECT_TRUE(s.screen.At(kX + 6, row).style.IsReverse());
  EXPECT_FALSE(s.screen.At(kX + 7, row).style.IsReverse());
}

TEST(Cli, InactiveBoxIsDim) {
  Screen s;
  auto c = Placed(6, 3, false);
  c->Log("x");
  c->Draw(s.screen);
  EXPECT_THAT(s.screen, testing::ShowsStyledRows(
                            kX, kY, 6, {"{d}┌────┐", "{d}│x   │", "{d}│>   │", "{d}└────┘"}));
}

TEST(Cli, ActiveKeepsADimInItsOwnStyle) {
  Screen s;
  auto c = NewCli("log", StyleDefault.Dim(true));
  c->HandleResize(NewSizeEvent(6, 3));
  c->SetActive(true);
  c->Draw(s.screen);
  // The dim comes from the style given at creation, so the focus must not strip it; the cursor is
  // dim and reversed at once.
  EXPECT_EQ(s.screen.DumpStyled(0, 0, 6, 3)[2], "{d}│> {dr} {d} │");
}

TEST(Cli, TitledBox) {
  Screen s;
  auto c = Placed(12, 3);
  c->SetTitle("Log");
  EXPECT_EQ(c->Title(), "Log");
  c->Draw(s.screen);
  EXPECT_THAT(
      s.screen,
      testing::ShowsRows(kX, kY, {"┌Log───────┐", "│          │", "│>         │", "└──────────┘"}));
}

TEST(Cli, InvisibleDrawsNothing) {
  Screen s;
  auto c = Placed(12, 4);
  c->Log("x");
  c->SetVisible(false);
  c->Draw(s.screen);
  EXPECT_EQ(s.screen.Dump(), Lines(12, std::string(30, ' ')));
}

TEST(Cli, LongInputRunsOverTheBorder) {
  MemoryScreen screen(70, 4);
  auto c = Console(40, 2);
  const std::string line(60, 'z');
  c->SetValue(line);
  c->Draw(screen);
  // Prompt row y + 1: "> " and 60 characters from column 1, then the cursor.
  const std::string row = screen.Dump(0, 1, 70, 1)[0];
  EXPECT_EQ(row, "│> " + line + "       ");
  EXPECT_TRUE(screen.At(63, 1).style.IsReverse());
}

// A long input line costs the cells that show, not its length; what shows
// still runs over the border to the grid's edge.
TEST(Cli, LongInputIsDrawnOnlyToTheGridsEdge) {
  CountingScreen screen(30, 4);
  auto c = Console(10, 2);
  // Over a million characters against 30 columns, 3 for border and prompt and 27 for text. The
  // bound of 120 writes is the grid's cell count, so work in proportion to the text would exceed
  // it at once.
  c->SetValue(std::string(1 << 20, 'z'));
  Press(*c, Repeat(kLeft, 3));
  c->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 1, 30, 1)[0], "│> " + std::string(27, 'z'));
  EXPECT_LE(screen.writes, 4 * 30);
}

// However wide the console, a frame writes at most each cell of the grid a few
// times and allocates nothing of the console's width.
TEST(Cli, HugeConsoleDrawsWithinTheGrid) {
  CountingScreen screen(20, 6);
  // The shift is done in 64 bits because 1 << 40 does not fit an int. At this width the right
  // border lies far outside the grid, so the expected rows end in blanks.
  auto c = Console(std::int64_t{1} << 40, 4);
  c->SetTitle("log");
  c->Log("a line");
  c->SetValue("abc");
  c->Draw(screen);
  EXPECT_EQ(screen.Dump(0, 2, 20, 1)[0], "│a line             ");
  EXPECT_EQ(screen.Dump(0, 3, 20, 1)[0], "│> abc              ");
  EXPECT_LE(screen.writes, 4 * 20 * 6);
}

// Consoles too small for a log area or an inside still draw the box and the
// prompt, never fail, and show no log text when narrower than two columns.
TEST(Cli, TinyConsolesDrawWithoutFailing) {
  for (std::int64_t w = -2; w <= 3; ++w) {
    for (std::int64_t h = -2; h <= 3; ++h) {
      MemoryScreen screen(12, 10);
      auto c = Console(w, h);
      // Row 4 keeps the prompt on the grid even at h = -2, where it is drawn at 4 - 2 - 1 = 1.
      c->SetPos({4, 4});
      for (int i = 0; i < 8; ++i) c->Log("L%d", i);
      // Paging is tried also where the console has no log rows; the position must not fall below
      // 0.
      Press(*c, {Key(KeyPgUp), Key(KeyPgDn), Key(KeyPgUp)});
      EXPECT_GE(c->LogPosition(), 0);
      c->SetValue("v");
      c->Draw(screen);
      bool sawLog = false;
      // The letter L comes from the log messages alone, since the input is "v" and no title is
      // set, so finding it proves that log text was drawn.
      for (const std::string& row : screen.Dump()) sawLog |= row.find('L') != std::string::npos;
      if (w < 3) {
        EXPECT_FALSE(sawLog) << "w=" << w << " h=" << h;
      }
      EXPECT_EQ(screen.At(5, 4 + h - 1).ch, U'>') << "w=" << w << " h=" << h;
    }
  }
}

TEST(Cli, InitDefaults) {
  auto c = NewCli("log", StyleDefault);
  EXPECT_EQ(c->Id(), "log");
  EXPECT_TRUE(c->Visible());
  EXPECT_TRUE(c->Tabbable());
  EXPECT_FALSE(c->Active());
  // The history position starts at 0, not at the -1 that a run command leaves.
  EXPECT_EQ(c->HistoryPosition(), 0);
  EXPECT_EQ(c->LogPosition(), 0);
  EXPECT_EQ(c->Title(), "");
  c->HandleResize(NewSizeEvent(80, 20));
  c->SetPos({0, 3});
  EXPECT_EQ(c->GetW(), 80);
  EXPECT_EQ(c->GetH(), 20);
  EXPECT_EQ(c->GetPos(), (Coord{0, 3}));
}

// Log lines wrap and cut by columns, never inside a character.
TEST(Cli, LogWrapsAndCutsByColumns) {
  Screen s;
  auto c = Placed(6, 5);  // four columns inside
  c->Log("café au lait");
  c->Log("ééééé");
  // There are three log rows for four stored lines, so "café" is out of view. "ééééé" has no place
  // to break and is stored whole; drawing cuts it to four columns.
  EXPECT_EQ(c->LogLines().ToVector(), (Lines{"café", "au", "lait", "ééééé"}));
  c->Draw(s.screen);
  EXPECT_THAT(s.screen,
              testing::ShowsRows(kX, kY, {"┌────┐", "│au  │", "│lait│", "│éééé│", "│>   │"}));
}

// The inside is cleared only where the log does not draw whole rows: drawn
// over wide characters left by whatever was drawn there first, the box
// still shows exactly its border, its lines and blanks.
TEST(Cli, DrawnOverWideCharactersShowsOnlyItself) {
  const CellStyle kBold = StyleDefault.Bold(true);
  // An empty log, one line, exactly the four rows, and more than fit.
  for (const std::int64_t lines : {0, 1, 4, 9}) {
    Screen s;
    auto c = Placed(8, 6);  // six columns, four log rows inside
    for (std::int64_t i = 0; i < lines; ++i) c->Log("l" + std::to_string(i));
    s.screen.ClearCells();
    for (std::int64_t row = 0; row < 10; ++row) {
      // Wide characters start at even columns and the box spans columns 1 to 8, so both side
      // borders cut through one.
      for (std::int64_t col = 0; col < 12; col += 2) s.screen.WriteCell(col, row, U'世', kBold);
    }
    c->Draw(s.screen);
    std::vector<std::string> log(4, "      ");
    for (std::int64_t i = 0; i < std::min<std::int64_t>(lines, 4); ++i) {
      // Fills the expected rows from the bottom, newest last: with 9 lines, i = 0 puts l8 in row 3
      // and i = 3 puts l5 in row 0.
      log[static_cast<std::size_t>(3 - i)] = helpers::PadR("l" + std::to_string(lines - 1 - i), 6);
    }
    EXPECT_THAT(s.screen, testing::ShowsRows(
                              kX, kY,
                              {"┌──────┐", "│" + log[0] + "│", "│" + log[1] + "│",
                               "│" + log[2] + "│", "│" + log[3] + "│", "│>     │", "└──────┘"}))
        << lines << " lines";
    // The halves the border cut off are blanks, not half characters.
    EXPECT_EQ(s.screen.At(kX - 1, kY + 2), (Cell{U' ', kBold})) << lines << " lines";
  }
}

}  // namespace
}  // namespace widgets
