/*
 * Pins down formatNumber, asShown and formatTemplate from two sides. Tables of values with their
 * expected text cover chosen edges: ties, carries, the switch to the exponent form, signs,
 * overfull fields and values that are no numbers. Random floats cover the range at large:
 * formatNumber is compared with digits that referenceSevenDigits takes from the C library's exact
 * expansion, and shown figures are turned back into numbers through asShown or strtof. The seeds
 * are fixed, so a failing value turns up again on the next run.
 */
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

struct NumberCase {
  float value;
  const char* rendering;
};

// EXPECT rather than ASSERT lets the rest of a table run after a mismatch, and the printed value
// tells which row failed.
void expectRenderings(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases)
    EXPECT_EQ(formatNumber(c.value), c.rendering) << "value " << c.value;
}

TEST(FormatNumber, DocumentedExamples) {
  expectRenderings({
      {0.0f, " 0 "},
      {3.0f, " 3 "},
      {-2.25f, "-2.25 "},
      {0.5f, " .5 "},
      {0.05f, " .05 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {100.0f, " 100 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.0000001f, " .0000001 "},
      {0.00000012f, " 1.2E-07 "},
  });
}

TEST(FormatNumber, EighthDigitRoundsHalvesUpOnTheExactValue) {
  expectRenderings({
      {1234567.5f, " 1234568 "},  // exact tie
      {1234568.5f, " 1234569 "},  // exact tie; halves to even would give 1234568
      {1234567.25f, " 1234567 "},
      {12345.67f, " 12345.67 "},  // exactly 12345.669921875
      {0.1f, " .1 "},             // exactly 0.100000001490116...
      {-0.001f, "-.001 "},
      {123456.7f, " 123456.7 "},
      {0.1234567f, " .1234567 "},
  });
}

TEST(FormatNumber, CarryOutOfTheFirstDigitAddsADigit) {
  // For .01 the first seven digits are all 9 and the eighth is 7, so the carry runs out in front:
  // one digit 1 is left and the point moves up by one place.
  expectRenderings({
      // These floats all lie just below the power of ten they are written as.
      {0.01f, " .01 "},  // exactly 0.00999999977648258...
      {-0.0001f, "-.0001 "},
      {1e-8f, " 1E-08 "},
      {1e12f, " 1E+12 "},  // exactly 999999995904: the 8th digit 5 carries through
      {1e19f, " 1E+19 "},
      {1e38f, " 1E+38 "},
      {9999999.0f, " 9999999 "},
      {10000000.0f, " 1E+07 "},
  });
}

TEST(FormatNumber, PlainOrExponentForm) {
  // The plain form needs at most 7 places on either side of the point. 12345670 has only seven
  // significant digits but eight whole places, so it takes the exponent form; .0123456 uses
  // exactly 7 places and stays plain, while one more digit makes 8.
  expectRenderings({
      {16777216.0f, " 1.677722E+07 "},
      {12345670.0f, " 1.234567E+07 "},
      {0.01234567f, " 1.234567E-02 "},  // 8 places after the point
      {0.0123456f, " .0123456 "},
      {0.0000012345f, " 1.2345E-06 "},
      {0.00000015f, " 1.5E-07 "},
      {1e-10f, " 1E-10 "},
      {-1e-10f, "-1E-10 "},
      {3e9f, " 3E+09 "},
      {-12345678.0f, "-1.234568E+07 "},
  });
}

TEST(FormatNumber, RangeEnds) {
  // Both ends need the multi-limb arithmetic. The smallest float is 2^-149, whose digits are those
  // of 5^149: 105 digits with the point 149 places from the right, hence the exponent -45.
  expectRenderings({
      {FLT_MAX, " 3.402823E+38 "},
      {-FLT_MAX, "-3.402823E+38 "},
      {FLT_MIN, " 1.175494E-38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},
  });
}

TEST(FormatNumber, NegativeZeroAndValuesThatAreNoNumbers) {
  const float inf = std::numeric_limits<float>::infinity();
  expectRenderings({
      {-0.0f, " 0 "},
      {inf, " 3.402823E+38 "},
      {-inf, "-3.402823E+38 "},
      {std::numeric_limits<float>::quiet_NaN(), " ? "},
      {-std::numeric_limits<float>::quiet_NaN(), " ? "},
  });
}

// The value a shown figure stands for: typed back it gives that value, and
// it is shown as the figure it came from, for every finite float.
TEST(AsShown, StandsForTheFigureAndIsShownAsIt) {
  EXPECT_EQ(formatNumber(1.5999999f), " 1.6 ");
  EXPECT_EQ(asShown(1.5999999f), 1.6f);
  EXPECT_EQ(asShown(0.05f + 0.02f), 0.05f + 0.02f);  // " 6.999999E-02 " stands for itself
  EXPECT_EQ(asShown(-0.0f), 0.0f);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(asShown(inf), inf);
  EXPECT_TRUE(std::isnan(asShown(std::numeric_limits<float>::quiet_NaN())));
  std::mt19937 bits(20261224);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t word = static_cast<std::uint32_t>(bits());
    float value;
    std::memcpy(&value, &word, sizeof value);
    if (!std::isfinite(value)) continue;
    const float shown = asShown(value);
    // A shown figure must be a fixed point: rendering it again gives the same text, and converting
    // it again the same number.
    ASSERT_EQ(formatNumber(shown), formatNumber(value)) << value;
    ASSERT_EQ(asShown(shown), shown) << value;
  }
}

struct TemplateCase {
  const char* templ;
  float value;
  const char* rendering;
};

void expectTemplates(const std::vector<TemplateCase>& cases) {
  for (const TemplateCase& c : cases)
    EXPECT_EQ(formatTemplate(c.templ, c.value), c.rendering)
        << "template \"" << c.templ << "\" value " << c.value;
}

TEST(FormatTemplate, DocumentedExamples) {
  expectTemplates({
      {"###.##", 5.5f, "  5.50"},
      {"###.##", 0.5f, "  0.50"},
      {"###.##", -2.456f, " -2.46"},
      {"###.##", 0.0f, "  0.00"},
      {"###.##", 1234.5f, "%1234.50"},
      {"###.##", 999.996f, "%1000.00"},
      {"######.#", 37.25f, "    37.3"},
  });
}

TEST(FormatTemplate, RoundsHalvesUpOnTheExactValue) {
  // The float 0.49999997 is (2^24 - 1) / 2^25. Its remainder 2^24 - 1 is one short of the half
  // 2^24, so it gives 0, while 0.5 meets its half exactly and gives 1. The template with ten
  // decimals is beyond the 64-bit shortcut, which takes at most six, and so goes through the exact
  // digits.
  expectTemplates({
      {"###.##", 0.125f, "  0.13"},  // exact tie
      {"######", 2.5f, "     3"},
      {"######", 3.5f, "     4"},
      {"######", -2.5f, "    -3"},
      {"######", 0.5f, "     1"},
      {"######", 0.49999997f, "     0"},
      {"#.##", 9.995f, "9.99"},    // exactly 9.99499988...: below the tie
      {"#.##", 2.675f, "2.67"},    // exactly 2.67499995...
      {"#.##", 1.005f, "1.00"},    // exactly 1.00499999...
      {"###.#", 99.95f, " 99.9"},  // exactly 99.9499969...: below the tie
      {"###.#", 99.96f, "100.0"},
      {"#.##########", 1e-10f, "0.0000000001"},
      {"###.##", 1e-30f, "  0.00"},
  });
}

TEST(FormatTemplate, SignAndTheZeroBeforeThePoint) {
  // The minus takes a position first, and the 0 is added only if one is still free. In "#.##" the
  // minus of -0.5 uses the single position; in "###.#" the value -0.04 needs two of three, so one
  // blank comes first. The sign is taken from the value before rounding, which is why -0.0 can
  // appear.
  expectTemplates({
      {"###.##", -0.0f, "  0.00"},
      {"###.#", -0.04f, " -0.0"},  // a negative value keeps its minus
      {"#.##", -0.5f, "-.50"},     // no room left for the 0
      {"##", -5.0f, "-5"},
      {".##", 0.5f, ".50"},
      {"######", 0.0f, "     0"},
      {"######", 123456.0f, "123456"},
  });
}

TEST(FormatTemplate, ValueWiderThanTheField) {
  // The limit is 4 positions beyond the field: 1234567 needs 7 where "###.##" has 3 and keeps its
  // digits, 12345678 needs 8 and does not. The minus counts as a position, so a negative value
  // reaches the limit one digit earlier.
  expectTemplates({
      {"#", -5.0f, "%-5"},
      {"###.##", -1234.0f, "%-1234.00"},
      {"###.##", 1234567.0f, "%1234567.00"},      // 4 positions too many
      {"###.##", -123456.0f, "%-123456.00"},      // 4 with the minus
      {"###.##", 12345678.0f, "%1.234568E+07"},   // 5: exponent form
      {"###.##", -1234567.0f, "%-1.234567E+06"},  // 5 with the minus
      {"###.##", 1e12f, "%1E+12"},
      {"######", 9999999.5f, "%10000000"},  // rounds up to 8 digits
      {"######", 999999.5f, "%1000000"},
  });
}

TEST(FormatTemplate, LiteralTextAroundTheField) {
  expectTemplates({
      {"  Performance Index of set: ###.#", 1.25f, "  Performance Index of set:   1.3"},
      {"(###) units", 5.0f, "(  5) units"},
      {"P = #.### per cent", 0.05f, "P = 0.050 per cent"},
      {"Index: ###.", 5.0f, "Index:   5."},  // a point with no # behind it is text
      {"## and ##", 7.0f, " 7 and ##"},      // only the first field is filled
      {"x ###.## y", 1234.5f, "x %1234.50 y"},
      {"no field", 5.0f, "no field 5 "},
  });
}

TEST(FormatTemplate, ValuesThatAreNoNumbers) {
  // Question marks replace the point too: 3 + 1 + 2 make six for "###.##". An infinity is rendered
  // as FLT_MAX, whose 39 whole digits are far beyond the field.
  const float inf = std::numeric_limits<float>::infinity();
  expectTemplates({
      {"###.##", std::numeric_limits<float>::quiet_NaN(), "??????"},
      {"Mean ######", std::numeric_limits<float>::quiet_NaN(), "Mean ??????"},
      {"###.##", inf, "%3.402823E+38"},
      {"###.##", -inf, "%-3.402823E+38"},
  });
}

TEST(FormatTemplate, WideFieldShowsEveryExactDigit) {
  // FLT_MAX has 39 digits, so two of the 41 positions stay blank.
  EXPECT_EQ(formatTemplate(std::string(41, '#'), FLT_MAX),
            "  340282346638528859811704183484516925440");
  const float smallest = std::numeric_limits<float>::denorm_min();  // 1.40129846...E-45
  // The first digit stands at the 45th decimal. With 40 decimals the cut lies before even the
  // digit that would decide the rounding, so the result is zero.
  EXPECT_EQ(formatTemplate("#." + std::string(40, '#'), smallest), "0." + std::string(40, '0'));
  // With 50 decimals six digits are kept: 140129 followed by 8 rounds up to 140130. The last 0 is
  // dropped from the digits by the rounding and filled in again by the template.
  EXPECT_EQ(formatTemplate("#." + std::string(50, '#'), smallest),
            "0." + std::string(44, '0') + "140130");
  EXPECT_EQ(formatTemplate("#.#########", 0.1f), "0.100000001");
}

// The exact decimal expansion of a float, as the C library writes a double
// with enough places (every float is a double and needs at most 149).
std::string exactFixed(float magnitude) {
  // Room for the longest text: a sign, 39 whole digits, the point and 160 decimals make 201
  // characters before the terminator.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.160f", static_cast<double>(magnitude));
  return buffer;
}

// Significant digits (at most 7, halves up, trailing zeros dropped) and the
// power of ten of the first, taken from the exact expansion.
struct Reference {
  std::string digits;
  // The power of ten of the first significant digit: 37.25 has 1, and .05 has -2.
  int exponent = 0;
};

// The magnitude must not be zero, since the search for the first significant digit would find
// none; randomFiniteFloat sees to that.
Reference referenceSevenDigits(float magnitude) {
  const std::string fixed = exactFixed(magnitude);
  const std::size_t pointAt = fixed.find('.');
  std::string all = fixed.substr(0, pointAt) + fixed.substr(pointAt + 1);
  const std::size_t first = all.find_first_not_of('0');
  Reference r;
  r.exponent = static_cast<int>(pointAt) - static_cast<int>(first) - 1;
  // Seven digits to keep and an eighth that decides. The expansion is exact, so an eighth digit of
  // 5 or more means at least half, whatever follows it.
  std::string digits = all.substr(first, 8);
  const bool up = digits.size() == 8 && digits[7] >= '5';
  digits.resize(std::min<std::size_t>(digits.size(), 7));
  if (up) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    // All seven digits were 9 and are now 0: a 1 goes in front, one 0 is dropped to keep the
    // length, and the exponent grows by one.
    if (i < 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++r.exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  r.digits = digits;
  return r;
}

// Reads the digits and the power of ten of the first back from a rendering.
Reference readBack(const std::string& rendering) {
  // Drops the sign position and the trailing blank, so the sign has to be checked by the caller.
  std::string mantissa = rendering.substr(1, rendering.size() - 2);
  int exponent = 0;
  const std::size_t e = mantissa.find('E');
  if (e != std::string::npos) {
    exponent = std::stoi(mantissa.substr(e + 1));
    mantissa.resize(e);
  }
  const std::size_t pointAt = mantissa.find('.');
  const int wholeCount = static_cast<int>(pointAt == std::string::npos ? mantissa.size() : pointAt);
  if (pointAt != std::string::npos) mantissa.erase(pointAt, 1);
  const std::size_t first = mantissa.find_first_not_of('0');
  Reference r;
  // Works for both forms. ".05" has no whole digits and one zero in front, giving 0 + 0 - 1 - 1 =
  // -2; "1.234568E+07" gives 7 + 1 - 0 - 1 = 7.
  r.exponent = exponent + wholeCount - static_cast<int>(first) - 1;
  r.digits = mantissa.substr(first);
  while (r.digits.size() > 1 && r.digits.back() == '0') r.digits.pop_back();
  return r;
}

float randomFiniteFloat(std::mt19937& random) {
  for (;;) {
    // Drawing the bit pattern instead of a value spreads the samples over all exponents, including
    // the very small and very large ones.
    const auto bits = static_cast<std::uint32_t>(random());
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and not-a-number have no expansion to compare, and zero has no first significant
    // digit; the comparison rejects -0 as well.
    if (std::isfinite(value) && value != 0.0f) return value;
  }
}

TEST(FormatNumber, RandomValuesShowTheirExactValueRoundedToSevenDigits) {
  std::mt19937 random(20261222);
  for (int i = 0; i < 50000; ++i) {
    const float value = randomFiniteFloat(random);
    const std::string rendering = formatNumber(value);
    ASSERT_EQ(rendering.front(), value < 0 ? '-' : ' ') << rendering;
    ASSERT_EQ(rendering.back(), ' ') << rendering;
    const Reference expected = referenceSevenDigits(std::fabs(value));
    const Reference shown = readBack(rendering);
    ASSERT_EQ(shown.digits, expected.digits) << rendering << " for " << exactFixed(value);
    ASSERT_EQ(shown.exponent, expected.exponent) << rendering;
  }
}

TEST(FormatNumber, ValuesWithAtMostSevenDigitsReadBackUnchanged) {
  std::mt19937 random(7);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    float value = randomFiniteFloat(random);
    // Every other value of everyday size, where short decimals are common.
    if (i % 2 == 0) {
      // Whole numbers from -10000000 to 9999999, then divided by a power of ten from 10^0 to 10^9.
      const int whole = static_cast<int>(random() % 20000000) - 10000000;
      value = static_cast<float>(whole / std::pow(10.0, static_cast<double>(random() % 10)));
    }
    char shortest[32];
    // Without a precision, to_chars writes the fewest digits that read back as the same float.
    char* end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific)
            .ptr;
    const std::string repr(shortest, end);
    const std::string mantissa = repr.substr(0, repr.find('e'));
    int digits = 0;
    for (char c : mantissa) digits += c >= '0' && c <= '9';
    // A float that needs eight or nine digits can lose its identity when shown with seven, so it
    // proves nothing here.
    if (digits > 7) continue;
    ++checked;
    const std::string rendering = formatNumber(value);
    // strtof skips the blank in the sign position, accepts a figure with no 0 before the point and
    // stops at the trailing blank.
    ASSERT_EQ(std::strtof(rendering.c_str(), nullptr), value) << rendering << " from " << repr;
  }
  // Guards against a filter that skips nearly everything and lets the test pass without checking
  // much.
  EXPECT_GT(checked, 50000);
}

}  // namespace
}  // namespace console
