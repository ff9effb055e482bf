#pragma once

// The scales the tests and benchmarks of the simulators run their sets on.

#include "ruvm/examples.h"
#include "ruvm/information.h"
#include "simengine/interval_distribution.h"

namespace ruvm::testing {

/// Example 2 as the front end loads it, with the statistics of its
/// information screen.
inline simengine::IntervalDistribution exampleTwo() {
  simengine::IntervalDistribution d;
  fillExample(d, 2);
  computeStatistics(d);
  return d;
}

/// An own scale of `count` intervals of width 1 from 1, every proportion the
/// same: the candidate method needs `count` candidates a draw.
inline simengine::IntervalDistribution flatScale(int count) {
  simengine::IntervalDistribution d;
  d.intervalCount = static_cast<float>(count);
  d.lowerLimit = 1;
  d.width = 1;
  for (int i = 1; i <= count + 1; ++i) d.limits[i] = static_cast<float>(i);
  for (int i = 1; i <= count; ++i) d.proportions[i] = 1.0f / static_cast<float>(count);
  d.minimum = 1;
  d.maximum = static_cast<float>(count + 1);
  d.zeroOneSwitch = static_cast<float>(count);
  computeStatistics(d);
  return d;
}

}  // namespace ruvm::testing
