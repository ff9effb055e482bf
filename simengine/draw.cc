#include "simengine/draw.h"

#include <algorithm>
#include <cmath>

namespace simengine {

DrawTable makeDrawTable(const IntervalDistribution& distribution) {
  DrawTable t;
  const float n = distribution.intervalCount;
  t.count = n >= 1 ? static_cast<int>(std::min(n, static_cast<float>(DrawTable::kMost))) : 0;
  for (int i = 1; i <= t.count + 1; ++i) t.limits[i] = distribution.limits[i];
  for (int i = 1; i <= t.count; ++i) t.proportions[i] = distribution.proportions[i];
  t.minimum = distribution.minimum;
  t.range = distribution.maximum - distribution.minimum;
  t.zeroOneSwitch = distribution.zeroOneSwitch;
  bool increasing = t.count >= 1;
  for (int i = 1; i <= t.count; ++i) increasing = increasing && t.limits[i] < t.limits[i + 1];
  const float span = t.limits[t.count + 1] - t.limits[1];
  const float perWidth = increasing ? static_cast<float>(t.count) / span : 0;
  t.placeScale = t.range * perWidth;
  t.placeOffset = (t.minimum - t.limits[1]) * perWidth;
  // The guess must stay a small whole number for every u1 in [0, 1).
  const float reach = std::fabs(t.placeScale) + std::fabs(t.placeOffset);
  t.increasing = increasing && std::isfinite(reach) && reach < 1e6f;
  return t;
}

bool canDraw(const DrawTable& t) {
  const float low = t.minimum;
  const float high = t.minimum + t.range;
  if (!(t.range > 0) || !std::isfinite(t.range)) return false;
  for (int i = 1; i <= t.count; ++i) {
    if (!(t.proportions[i] > 0)) continue;
    // The candidates come from [low, high); the interval's open inside must
    // meet it.
    if (std::max(low, t.limits[i]) < std::min(high, t.limits[i + 1])) return true;
  }
  return false;
}

}  // namespace simengine
