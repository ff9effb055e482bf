/*
 * Tries each check at the ends of its range and at values outside it.
 */
#include "simengine/detail_ranges.h"

#include <gtest/gtest.h>

namespace simengine {
namespace {

TEST(DetailRanges, WhatTheEngineCanWorkWith) {
  EXPECT_TRUE(isMaxSampleSize(2));
  EXPECT_TRUE(isMaxSampleSize(10000));
  EXPECT_FALSE(isMaxSampleSize(1));
  EXPECT_FALSE(isMaxSampleSize(10001));
  // Lies within 2 to 10000, so only the whole-number check can refuse it.
  EXPECT_FALSE(isMaxSampleSize(50.5f));
  EXPECT_TRUE(isWholeCount(0));
  EXPECT_TRUE(isWholeCount(7));
  EXPECT_FALSE(isWholeCount(-1));
  EXPECT_FALSE(isWholeCount(2.5f));
  // Truncates to 0, which differs from 0.5, so it does not pass as zero.
  EXPECT_FALSE(isWholeCount(0.5f));
  EXPECT_TRUE(isNominalP(0.1f));
  EXPECT_TRUE(isNominalP(1e-6f));
  EXPECT_FALSE(isNominalP(0.11f));
  EXPECT_FALSE(isNominalP(0));
  EXPECT_FALSE(isNominalP(-0.05f));
}

}  // namespace
}  // namespace simengine
