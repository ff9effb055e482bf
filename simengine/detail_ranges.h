#pragma once

namespace simengine {

/// The largest maximum sample size the details screens take, and the
/// largest the automatic sets raise it to: the engine's tables have a place
/// for each step up to it.
inline constexpr int kLargestMaxSampleSize = 10000;

/// A maximum sample size the engine can test at: whole, 2 to
/// kLargestMaxSampleSize (one observation per group leaves the t-test no
/// degree of freedom, and a fractional one is never reached by a step, so
/// the final test would never be made).
bool isMaxSampleSize(float maxSampleSize);

/// A count the engine can work with: whole and not negative.
bool isWholeCount(float count);

/// A nominal P that has a critical value: above 0 and at most 0.1.
bool isNominalP(float p);

}  // namespace simengine
