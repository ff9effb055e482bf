// The report's figures from a set's totals.

#include "simengine/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace simengine {
namespace {

/// The figures of a set of `experiments` over `steps` steps in which
/// `rejections[k - 1]` experiments were first significant at step k.
SetSummary summary(float experiments, const std::vector<std::int64_t>& rejections) {
  SetTotals totals;
  for (std::size_t k = 1; k <= rejections.size(); ++k) {
    totals.rejections[k] = rejections[k - 1];
  }
  totals.experimentsRun = static_cast<std::int64_t>(experiments);
  SetWork work;
  work.schedule.steps = static_cast<int>(rejections.size());
  SetDescription spec;
  spec.experiments = experiments;
  spec.maxSampleSize = static_cast<float>(rejections.size());
  return summarizeSet(totals, work, spec);
}

TEST(SetSummary, OverallPowerAndItsErrorFromTheWholeCounts) {
  // Every experiment significant, spread over steps whose rounded powers
  // add up to 99.99999 in single precision (and 100.00001 for others).
  const SetSummary nine = summary(9, {4, 2, 1, 2});
  EXPECT_EQ(nine.overallPower, 100.0f);
  EXPECT_EQ(nine.powerStandardError, 0.0f);
  EXPECT_EQ(nine.powerSoFar[4], 100.0f);
  EXPECT_EQ(nine.stepPower[1], 400.0f / 9);
  for (const auto& [experiments, rejections] :
       std::vector<std::pair<float, std::vector<std::int64_t>>>{
           {3000, {2284, 37, 679}}, {1000, {197, 230, 62, 432, 4, 75}}}) {
    const SetSummary all = summary(experiments, rejections);
    EXPECT_EQ(all.overallPower, 100.0f) << experiments;
    EXPECT_EQ(all.powerStandardError, 0.0f) << experiments;
  }

  // The power so far is the count so far over the experiments, rounded once.
  const SetSummary some = summary(3000, {663, 0, 572, 485});
  EXPECT_EQ(some.powerSoFar[1], 22.1f);
  EXPECT_EQ(some.powerSoFar[3], static_cast<float>(1235.0 * 100 / 3000));
  EXPECT_EQ(some.overallPower, static_cast<float>(1720.0 * 100 / 3000));
  EXPECT_EQ(some.powerStandardError,
            static_cast<float>(std::sqrt(1720.0 / 3000 * (1 - 1720.0 / 3000) / 3000) * 100));

  // 52 of 1000: a standard error of .7021111 per cent.
  EXPECT_EQ(summary(1000, {52}).powerStandardError, 0.7021111f);
  // None significant: 0 and 0.
  const SetSummary none = summary(500, {0, 0, 0});
  EXPECT_EQ(none.overallPower, 0.0f);
  EXPECT_EQ(none.powerStandardError, 0.0f);
}

}  // namespace
}  // namespace simengine
