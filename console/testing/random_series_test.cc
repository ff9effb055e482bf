/*
 * Pins the series to exact values, so a change to its arithmetic or to the mixing of seeds shows
 * up here.
 */
#include "console/testing/random_series.h"

#include <gtest/gtest.h>

namespace console::testing {
namespace {

TEST(RandomSeries, FirstNumbersFromTheInitialState) {
  RandomSeries series;
  EXPECT_EQ(series.uniformRandom(), 11837123.0f / 16777216.0f);
  EXPECT_EQ(series.uniformRandom(), 8949370.0f / 16777216.0f);
  EXPECT_EQ(series.uniformRandom(), 9722709.0f / 16777216.0f);
  EXPECT_EQ(series.state(), 9722709u);
}

TEST(RandomSeries, ReseedReplacesBits8To23AndKeepsTheLowByte) {
  RandomSeries series;
  series.setState(0xABCDEF);
  series.reseedRandom(36251408.0);
  // The seed's upper words are 0x4181 and 0x4938; their exclusive or, 0x08B9, replaces 0xABCD,
  // while 0xEF stays.
  EXPECT_EQ(series.state(), 0x08B9EFu);
}

TEST(RandomSeries, EqualReseedsContinueDifferentlyUnlessTheLowByteAgrees) {
  RandomSeries a;
  RandomSeries b;
  a.setState(0x000001);
  b.setState(0x000002);
  a.reseedRandom(36251408.0);
  b.reseedRandom(36251408.0);
  EXPECT_NE(a.uniformRandom(), b.uniformRandom());
}

TEST(RandomSeries, StaysOnTheGridBelowOne) {
  RandomSeries series;
  for (int i = 0; i < 100000; ++i) {
    const float u = series.uniformRandom();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    // Scaling by 2^24 is exact in a float, so a number off the grid would lose its fraction in the
    // cast and differ.
    ASSERT_EQ(u * 16777216.0f, static_cast<float>(static_cast<int>(u * 16777216.0f)));
  }
}

}  // namespace
}  // namespace console::testing
