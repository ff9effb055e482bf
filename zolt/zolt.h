#pragma once

#include "console/console.h"

namespace zolt {

/// Sizes of two unequal groups in the relation 1 to k that replace two equal
/// groups of n each.
struct GroupSizes {
  float smallerSize = 0;
  float largerSize = 0;
  float totalSize = 0;
};

/// The quick approximation for two independent binomial samples of
/// different size: smaller = (k + 1) / (2k) * n, larger = k * smaller.
GroupSizes convertGroupSizes(float equalGroupSize, float sizeRatio);

/// The whole dialogue: banner, n and k, the recommendations, end.
void runZolt(console::Console& con);

}  // namespace zolt
