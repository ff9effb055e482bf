/*
 * Range checks on single-precision input; NaN fails each of them, because every comparison here is
 * false for it.
 */
#include "simengine/detail_ranges.h"

#include <cmath>

namespace simengine {

bool isWholeCount(float count) { return count >= 0 && std::trunc(count) == count; }

bool isMaxSampleSize(float maxSampleSize) {
  return maxSampleSize >= 2 && maxSampleSize <= kLargestMaxSampleSize &&
         isWholeCount(maxSampleSize);
}

bool isNominalP(float p) { return p > 0 && p <= 0.1f; }

}  // namespace simengine
