/*
 * Compares the three number formatters with exact strings, at values where rounding, zero filling
 * or the choice of notation changes the result.
 */
#include "ruvdat/decimal_text.h"

#include <gtest/gtest.h>

namespace ruvdat {
namespace {

// 0.099996 rounds up to 1.000e-01, so the carry moves the exponent, while 12345.6 needs zeros
// before the point.
TEST(PlainDecimal, WritesNoExponent) {
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {2.53654e-06, 4, "0.000002537"},
      {0.0206715, 4, "0.02067"},
      {0.025, 4, "0.025"},
      {2.5, 4, "2.5"},
      {100, 4, "100"},
      {1.36124e-12, 4, "0.000000000001361"},
      {0.099996, 4, "0.1"},
      {12345.6, 3, "12300"},
      {0.0079070, 4, "0.007907"},
  };
  for (const auto& c : cases) EXPECT_EQ(plainDecimal(c.value, c.digits), c.text) << c.value;
}

// 0.0001 itself must stay plain, since the exponent starts strictly below it.
TEST(ShortDecimal, AnExponentBelowTenThousandths) {
  EXPECT_EQ(shortDecimal(0.0006284591, 4), "0.0006285");
  EXPECT_EQ(shortDecimal(0.0001, 4), "0.0001");
  EXPECT_EQ(shortDecimal(2.536544e-06, 4), "2.537E-06");
  EXPECT_EQ(shortDecimal(1e-30, 4), "1E-30");
  EXPECT_EQ(shortDecimal(3.661e-123, 4), "3.661E-123");
  EXPECT_EQ(shortDecimal(0.025, 4), "0.025");
}

TEST(FixedDecimal, RoundsToThePlaces) {
  EXPECT_EQ(fixedDecimal(78.02795, 4), "78.0280");
  EXPECT_EQ(fixedDecimal(4.5617423, 4), "4.5617");
  EXPECT_EQ(fixedDecimal(100, 4), "100.0000");
  // Rounding leaves -0.0000 here, whose sign has to go.
  EXPECT_EQ(fixedDecimal(-0.00001, 4), "0.0000");
  EXPECT_EQ(fixedDecimal(-0.5, 1), "-0.5");
}

}  // namespace
}  // namespace ruvdat
