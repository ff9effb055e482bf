/*
 * Checks the number and text parsers, mostly by walking tables of input lines and printing the
 * line that failed. Accepted numbers are compared by status and exact value, since the parser
 * promises correctly rounded floats; refusals and overflows are compared by status alone. The
 * tests share no state and can run in any order.
 */
#include "console/answer_parser.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace console {
namespace {

using Status = NumberAnswer::Status;

struct AcceptedCase {
  std::string line;
  float value;
};

TEST(ParseNumberAnswer, AcceptsOneDecimalNumberWithBlanksAround) {
  // The last case has an exponent too long for 64 bits: the parser stops growing it at a cap, and
  // the all-zero mantissa returns 0 before the exponent is used.
  const std::vector<AcceptedCase> cases = {
      {"", 0.0f},       {"   ", 0.0f},     {"\t", 0.0f},        {"1", 1.0f},
      {"1.0", 1.0f},    {" 1 ", 1.0f},     {"  7  ", 7.0f},     {"\t7\t", 7.0f},
      {"+5", 5.0f},     {"-5", -5.0f},     {".5", 0.5f},        {"5.", 5.0f},
      {"-.5", -0.5f},   {"+.5", 0.5f},     {"007", 7.0f},  // leading zeros are decimal, not octal
      {"0.05", 0.05f},  {"1e5", 1e5f},     {"1E5", 1e5f},       {"1e+5", 1e5f},
      {"1E-3", 0.001f}, {"2.5e-1", 0.25f}, {".5e1", 5.0f},      {"5.e1", 50.0f},
      {"0.1", 0.1f},    {"0", 0.0f},       {"0000.0000", 0.0f}, {"0e999999999999999999999", 0.0f},
  };
  for (const AcceptedCase& c : cases) {
    const NumberAnswer answer = parseNumberAnswer(c.line);
    EXPECT_EQ(answer.status, Status::accepted) << '"' << c.line << '"';
    // Equality holds between 0 and -0, so this check says nothing about the sign of a zero.
    EXPECT_EQ(answer.value, c.value) << '"' << c.line << '"';
  }
}

TEST(ParseNumberAnswer, RoundsOnceToSinglePrecision) {
  // Floats just above 2^24 are 2 apart, so 16777217 lies midway between 16777216 and 16777218 and
  // goes to the even significand. The case with 400 zeros and a final 1 runs past the 200 digits
  // the parser keeps; it rounds up only because a 1 is appended for non-zero digits left out.
  const std::vector<AcceptedCase> cases = {
      {"16777217", 16777216.0f},  // tie: to the even neighbour
      {"16777219", 16777220.0f},
      {"3.4028235e38", FLT_MAX},
      {"340282356779733661637539395458142568447", FLT_MAX},  // just below the halfway point
      {"1e-45", std::numeric_limits<float>::denorm_min()},
      {"1.17549435e-38", FLT_MIN},
      // Just above the halfway point between 1 and the next float: rounding
      // through double precision first would land on the tie and give 1.
      {"1.000000059604644775390625000001", 1.00000011920928955078125f},
      {"1.000000059604644775390625", 1.0f},  // the tie itself: to even
      // Digits far behind the point still tip a tie.
      {"1.000000059604644775390625" + std::string(400, '0') + "1", 1.00000011920928955078125f},
      {"1.000000059604644775390625" + std::string(400, '0'), 1.0f},
  };
  for (const AcceptedCase& c : cases) {
    const NumberAnswer answer = parseNumberAnswer(c.line);
    EXPECT_EQ(answer.status, Status::accepted) << '"' << c.line << '"';
    EXPECT_EQ(answer.value, c.value) << '"' << c.line << '"';
  }
}

TEST(ParseNumberAnswer, TooSmallValuesAreZeroWithoutSign) {
  // These lines reach zero in different ways: "-0" has an all-zero mantissa, 1e-50 has its point
  // at 1 - 50 = -49, below the cut-off of -46, and 7e-46 passes the cut-off but is less than half
  // the smallest denormal.
  for (const char* line : {"1e-50", "-1e-50", "-0", "-0.0e5", "7e-46", "-1e-999999999999"}) {
    const NumberAnswer answer = parseNumberAnswer(line);
    EXPECT_EQ(answer.status, Status::accepted) << line;
    EXPECT_EQ(answer.value, 0.0f) << line;
    EXPECT_FALSE(std::signbit(answer.value)) << line;
  }
}

TEST(ParseNumberAnswer, RefusesAnythingElse) {
  // The strings built with a length keep their NUL byte, which a plain literal would end at. The
  // last literal is split because "\xA01" would be read as one hexadecimal escape.
  const std::vector<std::string> lines = {
      "abc",
      "12abc",
      "1,5",
      "1,",
      ",1",
      "1e",
      "1e+",
      "e5",
      "E",
      ".",
      ".e5",
      "+.",
      "--1",
      "+-1",
      "-",
      "+",
      "- 5",
      "1 2",
      "1 e5",
      "1e 5",
      "1.5.5",
      "1..",
      "1e5.5",
      "1-",
      "0x10",
      "0X1A",
      "&H10",
      "1d5",
      "1D5",
      "inf",
      "-inf",
      "Infinity",
      "nan",
      "NaN",
      "1f",
      "1!",
      "1#",
      "1%",
      std::string("1\0", 2),
      std::string("\0", 1),
      "1\r",
      "1\xAF",
      "\xEF\xBC\x91",
      "\xC2\xA0"
      "1",
  };
  for (const std::string& line : lines)
    EXPECT_EQ(parseNumberAnswer(line).status, Status::redo) << '"' << line << '"';
}

TEST(ParseNumberAnswer, TooLargeValuesOverflow) {
  // Leading zeros count against the exponent: 0.001e42 puts the point at 1 - 3 + 42 = 40, as 1e39
  // does, and is refused for being above 39. 3.5e38 gives exactly 39, so there the conversion
  // itself reports the overflow.
  const std::vector<std::string> lines = {
      "1e39",
      "-1e39",
      "3.5e38",
      "-3.4028236e38",
      "340282356779733661637539395458142568448",  // the halfway point rounds up
      "1e999999999999999999999999",
      "0.001e42",
  };
  for (const std::string& line : lines)
    EXPECT_EQ(parseNumberAnswer(line).status, Status::overflow) << '"' << line << '"';
}

TEST(ParseNumberAnswer, LongLinesAreReadInOnePass) {
  const std::size_t megabyte = std::size_t{1} << 20;
  EXPECT_EQ(parseNumberAnswer(std::string(megabyte, '9')).status, Status::overflow);
  EXPECT_EQ(parseNumberAnswer(std::string(megabyte, 'x')).status, Status::redo);
  // The form is checked to the end of the line before the size is judged, so the stray letter wins
  // over the overflow.
  EXPECT_EQ(parseNumberAnswer(std::string(megabyte, '9') + "x").status, Status::redo);
  EXPECT_EQ(parseNumberAnswer(std::string(megabyte, ' ')).status, Status::accepted);

  const NumberAnswer tiny = parseNumberAnswer("0." + std::string(megabyte, '0') + "1");
  EXPECT_EQ(tiny.status, Status::accepted);
  EXPECT_EQ(tiny.value, 0.0f);

  // The digit count and the exponent cancel: 1048577 whole digits less 1048576 put the point at 1,
  // and 0.1e1 is 1.
  const NumberAnswer one = parseNumberAnswer("1" + std::string(megabyte, '0') + "e-1048576");
  EXPECT_EQ(one.status, Status::accepted);
  EXPECT_EQ(one.value, 1.0f);
}

// The optional matches the parser's return type, which keeps an empty answer ("") apart from a
// refused one (nullopt).
struct TextCase {
  std::string line;
  std::optional<std::string> text;
};

TEST(ParseTextAnswer, ReadsPlainAndQuotedTexts) {
  // A quote has a meaning only as the first character that is not a blank; in `say "hi"` the
  // quotes are ordinary text.
  const std::vector<TextCase> cases = {
      {"", ""},
      {"   ", ""},
      {"abc", "abc"},
      {"  abc  ", "abc"},
      {"Y", "Y"},
      {"a b", "a b"},
      {"a\tb\t", "a b"},  // a tab counts as a blank
      {"say \"hi\"", "say \"hi\""},
      {"\"a, b\"", "a, b"},
      {"  \"  x  \"  ", "  x  "},
      {"\"\"", ""},
      {"\"abc", "abc"},
      {"\"ab  ", "ab  "},  // an unclosed quote keeps everything to the end
      {"\xAF report", "\xAF report"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(parseTextAnswer(c.line), c.text) << c.line;
}

TEST(ParseTextAnswer, RefusesASecondValueAndControlCharacters) {
  const std::vector<std::string> lines = {
      "a,b",     "a,",     ",",           "  ,",     "\"a\",b",
      "\"a\" ,", "\"a\"b", "\"a\" \"b\"", "\x1b[2J", std::string("a\0b", 3),
      "a\x7f",   "a\rb",
  };
  for (const std::string& line : lines) EXPECT_EQ(parseTextAnswer(line), std::nullopt) << line;
}

}  // namespace
}  // namespace console
