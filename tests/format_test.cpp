/*
 * Pins down the exact text a printf-like formatter gives for its verbs, flags, widths and
 * precisions, and how it passes through the logging call built on it. Expected results sit in
 * tables beside the calls that produce them, and one helper compares them. Mistakes in a format
 * are part of the contract: they appear as markers inside the output, and the rest of the format
 * is still processed. Random formats and a comparison of two conversion paths cover what the
 * tables do not.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "widgets/helpers/format.h"
#include "widgets/log_func.h"

namespace widgets::helpers {
namespace {

struct Case {
  std::string got;
  // A std::string rather than a C string, so that expected text can hold a zero byte.
  std::string want;
};

// Reports the row's index, counted from 0, since rows have no names. A mismatch does not stop the
// later rows.
void ExpectAll(const std::vector<Case>& cases) {
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  }
}

// A width on %% is ignored. The last row has a zero byte in its argument, which must not end the
// text: three bytes and the bar make four.
TEST(FormatTest, PlainTextAndPercent) {
  ExpectAll({
      {Format(""), ""},
      {Format("no verbs"), "no verbs"},
      {Format("100%%"), "100%"},
      {Format("%%d"), "%d"},
      {Format("%5%"), "%"},
      {Format("%s", "%d %s"), "%d %s"},  // arguments are never formats
      {Format("%s|%s", std::string("a\0b", 3), ""), std::string("a\0b|", 4)},
  });
}

// Values keep their own signedness, so the largest uint64 under %d does not turn into -1. A minus
// flag beats the zero flag, and so does a precision: %08.3d of -5 gives three digits padded with
// blanks to eight. Hexadecimal shows a sign and a magnitude, not two's complement, so -255 is -ff.
TEST(FormatTest, Integers) {
  // Its magnitude, 2^63, does not fit an int64, so negating it as a signed value would overflow.
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::uint64_t umax = std::numeric_limits<std::uint64_t>::max();
  ExpectAll({
      {Format("%d", 42), "42"},
      {Format("%d", -42), "-42"},
      {Format("%i", 7), "7"},
      {Format("%d", min), "-9223372036854775808"},
      {Format("%d", umax), "18446744073709551615"},
      {Format("%d", static_cast<short>(-3)), "-3"},
      {Format("%d", static_cast<unsigned char>(200)), "200"},
      {Format("%d", 'a'), "97"},
      {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
      {Format("%05d", 42), "00042"},
      {Format("%05d", -42), "-0042"},
      {Format("%-05d|", 42), "42   |"},
      {Format("%+d %+d % d", 5, 0, 5), "+5 +0  5"},
      {Format("%.3d|%8.3d|%08.3d", 5, 5, -5), "005|     005|    -005"},
      {Format("%.0d|%.0d", 0, 1), "|1"},
      {Format("%2d", 12345), "12345"},
      {Format("%x %X %o %b", 255, 255, 8, 5), "ff FF 10 101"},
      {Format("%x", -255), "-ff"},
      {Format("%x", min), "-8000000000000000"},
      {Format("%b", umax), std::string(64, '1')},
      {Format("%#x %#X %#o", 255, 255, 8), "0xff 0XFF 010"},
      {Format("%08x", 255), "000000ff"},
      {Format("%u", 3u), "3"},
  });
}

// The width counts sign and prefix, the precision counts digits only: %#08X of -255 is one sign,
// two prefix characters and five digits. Octal adds a zero only when the digits do not already
// start with one, so 0 stays 0 and %#.3o of 8 is 010.
TEST(FormatTest, AlternateFormPrefixComesBeforePadding) {
  ExpectAll({
      {Format("%#08x", 255), "0x0000ff"},
      {Format("%#.4x", 255), "0x00ff"},
      {Format("%#8x|%-#8x|", 255, 255), "    0xff|0xff    |"},
      {Format("%#x", -255), "-0xff"},
      {Format("%#08X", -255), "-0X000FF"},
      {Format("%#o", 0), "0"},
      {Format("%#.3o", 8), "010"},
  });
}

// The precision cuts before padding or quoting: %5.1s of xyz is one letter after four blanks, and
// %.2q still gets both quotes. %q keeps valid UTF-8 but escapes a stray byte, %x writes two digits
// per byte, and %c turns a value that is no code point into U+FFFD.
TEST(FormatTest, Text) {
  ExpectAll({
      {Format("%s", "abc"), "abc"},
      {Format("%s", std::string("str")), "str"},
      {Format("%s", std::string_view("view")), "view"},
      {Format("%s", static_cast<const char*>(nullptr)), "<nil>"},
      {Format("%5s|%-5s|", "ab", "ab"), "   ab|ab   |"},
      {Format("%.2s|%5.1s|%.0s|", "abcdef", "xyz", "abc"), "ab|    x||"},
      // Widths and precisions of text count characters.
      {Format("%3s|%.1s|", "é", "éa"), "  é|é|"},
      {Format("%q", "a\"b\\\n\t\x01"), "\"a\\\"b\\\\\\n\\t\\x01\""},
      {Format("%q", "é\xff"), "\"é\\xff\""},
      {Format("%.2q", "abc"), "\"ab\""},
      {Format("%x %X", "hi", "\xff\x0a"), "6869 FF0A"},
      {Format("%c%c%c", 'A', U'é', 0x263A), "Aé☺"},
      {Format("%3c|%-3c|", 'x', 'y'), "  x|y  |"},
      {Format("%c %c", -1, 0x110000), "\uFFFD \uFFFD"},
      {Format("%q %q", U'x', 65), "'x' 'A'"},
      {Format("%d %x", U'A', U'A'), "65 41"},
  });
}

// An exact tie rounds to even, so 2.5 becomes 2, and negative zero keeps its sign. The long
// results are checked by size: 1.5 with 2000 decimals is 1 + 1 + 2000 characters, and -1e300 under
// %e is a sign, a digit with its point, 4096 decimals and the five characters of e+300.
TEST(FormatTest, FloatingPoint) {
  const double inf = std::numeric_limits<double>::infinity();
  ExpectAll({
      {Format("%f", 3.14159), "3.141590"},
      {Format("%.2f|%8.2f|%-8.2f|", 3.14159, 3.14159, 3.14159), "3.14|    3.14|3.14    |"},
      {Format("%08.2f", -3.14159), "-0003.14"},
      {Format("%+.1f % .1f", 2.0, 2.0), "+2.0  2.0"},
      {Format("%.0f", 2.5), "2"},
      {Format("%f", -0.0), "-0.000000"},
      {Format("%f", 1.5f), "1.500000"},
      {Format("%F", 1.25), "1.250000"},
      {Format("%e|%E", 1234.5, 1234.5), "1.234500e+03|1.234500E+03"},
      {Format("%.2e", -0.000123), "-1.23e-04"},
      {Format("%g|%g|%g", 1234.5, 1e21, 1e-5), "1234.5|1e+21|1e-05"},
      {Format("%.3g|%G", 1234.5, 1e-7), "1.23e+03|1E-07"},
      {Format("%v %v %v", 0.1, 100.0, 1e6), "0.1 100 1e+06"},
      {Format("%f|%5.1f|%v", inf, -inf, inf), "inf| -inf|inf"},
      {Format("%F", inf), "INF"},
      // Zero padding is for digits, not for infinities.
      {Format("%08.2f|%+06f", inf, -inf), "     inf|  -inf"},
      {Format("%f", std::nan("")), "nan"},
      // Long precisions are honoured in full.
      {std::to_string(Format("%.2000f", 1.5).size()), "2002"},
      {Format("%.2000f", 1.5).substr(0, 6), "1.5000"},
      {std::to_string(Format("%.4096e", -1e300).size()), std::to_string(1 + 2 + 4096 + 5)},
      {std::to_string(Format("%.4096f", 1e308).size()), std::to_string(309 + 1 + 4096)},
  });
}

TEST(FormatTest, ValuesOfEveryKind) {
  int local = 0;
  const void* p = &local;
  char hex[32] = {};
  // The address differs from run to run, so the expected text is built here. to_chars writes no
  // terminating zero, hence the string made from the range up to r.ptr.
  const auto r = std::to_chars(hex, hex + sizeof hex, reinterpret_cast<std::uintptr_t>(p), 16);
  const std::string addr = "0x" + std::string(hex, r.ptr);
  ExpectAll({
      {Format("%v %v", true, false), "true false"},
      {Format("%t %t", true, false), "true false"},
      {Format("%v %v %v", -7, 7u, 2.5), "-7 7 2.5"},
      {Format("%v %v", 'x', U'é'), "x é"},
      {Format("%v|%v", "text", std::string()), "text|"},
      {Format("%v %v", nullptr, static_cast<const void*>(nullptr)), "0x0 0x0"},
      {Format("%p", p), addr},
      {Format("%v", &local), addr},
      {Format("%5v|%-6v|", 42, true), "   42|true  |"},
  });
}

// The marker names the verb, the argument's kind and its value. The kinds are the formatter's own
// names, such as float64 for a double and string for a char pointer. The argument counts as used,
// so in the last row %s gets the second one.
TEST(FormatTest, VerbNotFittingItsArgument) {
  ExpectAll({
      {Format("%d", "abc"), "%!d(string=abc)"},
      {Format("%s", 5), "%!s(int=5)"},
      {Format("%s", 5u), "%!s(uint=5)"},
      {Format("%d", 2.5), "%!d(float64=2.5)"},
      {Format("%f", 3), "%!f(int=3)"},
      {Format("%d", true), "%!d(bool=true)"},
      {Format("%s", false), "%!s(bool=false)"},
      {Format("%t", 1), "%!t(int=1)"},
      {Format("%t", "true"), "%!t(string=true)"},
      {Format("%c", "x"), "%!c(string=x)"},
      {Format("%s", U'x'), "%!s(char=x)"},
      {Format("%p", 5), "%!p(int=5)"},
      {Format("%s", nullptr), "%!s(pointer=0x0)"},
      {Format("%e", "1"), "%!e(string=1)"},
      {Format("%x", 1.5), "%!x(float64=1.5)"},
      {Format("%q", 1.5), "%!q(float64=1.5)"},
      // The width does not apply to the marker; later verbs go on.
      {Format("%5d|%s", "ab", "cd"), "%!d(string=ab)|cd"},
  });
}

// An unknown verb uses up no argument: in %z%d the 1 is left for %d, and with %z alone it is
// reported as extra. A format that ends inside a directive gives NOVERB and leaves its arguments
// over as well.
TEST(FormatTest, MissingExtraAndBadVerbs) {
  ExpectAll({
      {Format("%s"), "%!s(MISSING)"},
      {Format("%s %d", "a"), "a %!d(MISSING)"},
      {Format("%d", 1, 3), "1%!(EXTRA int=3)"},
      {Format("x", "a", 2, true), "x%!(EXTRA string=a, int=2, bool=true)"},
      {Format("%z", 1), "%!z(BADVERB)%!(EXTRA int=1)"},
      {Format("%z%d", 1), "%!z(BADVERB)1"},
      {Format("%!"), "%!!(BADVERB)"},
      {Format("%é"), "%!é(BADVERB)"},
      {Format("%\xff"), "%!\uFFFD(BADVERB)"},
      {Format("%"), "%!(NOVERB)"},
      {Format("abc%"), "abc%!(NOVERB)"},
      {Format("%-"), "%!(NOVERB)"},
      {Format("%5"), "%!(NOVERB)"},
      {Format("%5.", 1), "%!(NOVERB)%!(EXTRA int=1)"},
  });
}

// A star takes the next argument before the value does, so %.*d with only a 3 has its precision
// but no value. A negative width means left-justified, while a negative precision is an error. A
// star argument of the wrong kind is used up and reported, and the value follows without padding.
TEST(FormatTest, StarWidthsAndPrecisions) {
  ExpectAll({
      {Format("%*d|", 5, 42), "   42|"},
      {Format("%-*d|", 5, 42), "42   |"},
      {Format("%*d|", -5, 42), "42   |"},
      {Format("%.*f", 2, 3.14159), "3.14"},
      {Format("%*.*f|", 8, 2, 3.14159), "    3.14|"},
      {Format("%.*s", 1u, "abc"), "a"},
      {Format("%*d", "x", 42), "%!(BADWIDTH)42"},
      {Format("%*d", 2.0, 42), "%!(BADWIDTH)42"},
      {Format("%.*d", "x", 42), "%!(BADPREC)42"},
      {Format("%*d"), "%!(BADWIDTH)%!d(MISSING)"},
      {Format("%.*d", 3), "%!d(MISSING)"},
      // A bad precision is reported and the value shown without one.
      {Format("%.*s", -1, "abc"), "%!(BADPREC)abc"},
      {Format("%.*f", -1, 1.5), "%!(BADPREC)1.500000"},
  });
}

// The largest width accepted is 4096 in either direction. The row of 26 digits would overflow an
// int64 while being read, and min has no positive counterpart; both must still end as a reported
// width.
TEST(FormatTest, HugeWidthsAreReportedNotAllocated) {
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  ExpectAll({
      {Format("%999999999d", 5), "%!(BADWIDTH)5"},
      {Format("%99999999999999999999999999d", 5), "%!(BADWIDTH)5"},
      {Format("%.999999999d", 5), "%!(BADPREC)5"},
      {Format("%.999999999s", "abc"), "%!(BADPREC)abc"},
      {Format("%*d", 1 << 30, 5), "%!(BADWIDTH)5"},
      {Format("%*d", -1000000000, 5), "%!(BADWIDTH)5"},
      {Format("%*d", min, 5), "%!(BADWIDTH)5"},
      {Format("%*d", max, 5), "%!(BADWIDTH)5"},
      {Format("%*d", std::numeric_limits<std::uint64_t>::max(), 5), "%!(BADWIDTH)5"},
      {Format("%.*d", min, 5), "%!(BADPREC)5"},
      {Format("%.*f", 1 << 30, 1.0), "%!(BADPREC)1.000000"},
      {Format("%4097d", 5), "%!(BADWIDTH)5"},
      {Format("%*d", -4097, 5), "%!(BADWIDTH)5"},
  });
  // Exactly at the limit the padding is done: 4095 blanks and one digit.
  EXPECT_EQ(Format("%4096d", 5).size(), 4096u);
  EXPECT_EQ(Format("%*d", -4096, 5).size(), 4096u);
}

// Formats made of random bytes, biased towards the directive syntax, with a
// mix of arguments: the result is always produced and stays small.
TEST(FormatTest, RandomFormatsNeverFail) {
  // The repeated percent sign makes directives more frequent. The bytes near the end hold a stray
  // 0xFF and the two bytes of é, which can also be picked apart.
  const std::string alphabet = "%%%%-+ 0#*.123456789vsqdiuxXobcfFeEgGtpz!\xff\xc3\xa9\n";
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  // The fixed start value gives the same formats on each run, so a failure can be repeated. The
  // result comes from the upper bits, because the low bits of such a generator repeat after short
  // periods.
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state >> 33);
  };
  int local = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string fmt;
    const std::uint32_t len = next() % 24;
    for (std::uint32_t i = 0; i < len; ++i) {
      const std::uint32_t r = next();
      // The lowest bit chooses the source, and the bits above it choose the character: half come
      // from the alphabet, half are arbitrary bytes.
      fmt += (r & 1) ? alphabet[(r >> 1) % alphabet.size()] : static_cast<char>(r >> 8);
    }
    // The arguments 4096 and -4096 let a star reach the largest accepted width.
    const std::string out = Format(fmt, -3, 7u, 2.5, "text", true, U'é', &local, 4096,
                                   std::int64_t{-4096}, std::numeric_limits<double>::quiet_NaN());
    // The bound is sixteen fields of the largest width. The format is printed on failure, as it is
    // the only way to tell the rounds apart.
    EXPECT_LT(out.size(), 64u * 1024u) << fmt;
  }
}

TEST(LogToTest, FormatsThroughALambdaLogger) {
  std::vector<std::string> lines;
  // LogTo hands over the format and its arguments; the text is made here, in the logger. A
  // mismatch therefore reaches the log as a marker and does not lose the line.
  const LogFunc logger = [&lines](std::string_view format, FormatArgs args) {
    lines.push_back(Sprintf(format, args));
  };
  const std::string id = "btn-ok";
  LogTo(logger, "LL: Pushing to Widget: %s", id);
  LogTo(logger, "LL: Not Active");
  LogTo(logger, "%s=%d (%v)", "count", 3, 1.5);
  LogTo(logger, "%d", "oops");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "LL: Pushing to Widget: btn-ok");
  EXPECT_EQ(lines[1], "LL: Not Active");
  EXPECT_EQ(lines[2], "count=3 (1.5)");
  EXPECT_EQ(lines[3], "%!d(string=oops)");

  // Without a logger nothing happens.
  LogTo(LogFunc{}, "LL: Handling Event: %s", "Tab");
  EXPECT_EQ(lines.size(), 4u);
}

TEST(LogToTest, LoggerSeesFormatAndTypedArguments) {
  std::string format;
  std::vector<std::string> kinds;
  const LogFunc logger = [&](std::string_view f, FormatArgs args) {
    // The format arrives as a view, so it is copied to be read after the call.
    format = std::string(f);
    for (const FormatArg& a : args) kinds.emplace_back(a.TypeName());
  };
  LogTo(logger, "%s %d %v", "x", -1, 2.0);
  EXPECT_EQ(format, "%s %d %v");
  EXPECT_EQ(kinds, (std::vector<std::string>{"string", "int", "float64"}));
}

// A bare %s or %v of text is appended as it is; a precision larger than the
// text sends the same argument through the general conversion, which must
// give the same bytes.
TEST(FormatTest, PlainTextVerbsMatchTheGeneralConversion) {
  // The longest text has 301 characters, so a precision of 1000 cuts none of them. The broken
  // UTF-8 must come through byte for byte, and the percent signs must not be read as verbs.
  const std::vector<std::string> texts = {
      "",
      "Down",
      "Rune[x]",
      "héllo wörld",
      "漢字かな",
      "👍🏽 ok",
      "e\u0301",
      "bad \xff\xc3 bytes",
      "%s %d",
      "tab\there",
      std::string(300, 'w') + "漢",
  };
  for (const std::string& t : texts) {
    EXPECT_EQ(Format("%s", t), Format("%.1000s", t)) << t;
    EXPECT_EQ(Format("%v", t), Format("%.1000v", t)) << t;
    EXPECT_EQ(Format("LL: Handling Event: %s", t), "LL: Handling Event: " + Format("%.1000s", t));
    // Plain text before and after a number checks that both ways of appending can alternate within
    // one format.
    EXPECT_EQ(Format("%s|%d|%s", t, 7, std::string_view(t)),
              Format("%.1000s|%d|%.1000s", t, 7, std::string_view(t)));
  }
  // Text under a bare verb that does not fit it still reports the mismatch.
  EXPECT_EQ(Format("%d", "abc"), "%!d(string=abc)");
}

// The text already in the string must stay in front, and a missing argument gives the same marker
// as in Sprintf.
TEST(FormatTest, AppendSprintfAppendsWhatSprintfGives) {
  std::string out = "kept ";
  const std::vector<FormatArg> args = {FormatArg("漢字"), FormatArg(42)};
  AppendSprintf(out, "%s=%d %q", args);
  EXPECT_EQ(out, "kept " + Sprintf("%s=%d %q", args));
  EXPECT_EQ(out, "kept 漢字=42 %!q(MISSING)");
}

}  // namespace
}  // namespace widgets::helpers
