#pragma once

#include <optional>

#include "dimvo/study_size.h"

// The study size's formula asked the other two ways: the power that a given
// number of units reaches, and the larger statistic that they find with a
// given power. Both solve the design's own formula, corrections included, so
// that the size for the answer is the number of units asked about.

namespace dimvo {

/// The units a design adds to its formula whatever the statistics: a size
/// at or below them reaches no power. Designs 2, 6 and 8 add more, by
/// amounts that depend on the statistics (powerAtSize tells).
float unitsAdded(float designCode);

/// The power in per cent that n units per group (or n pairs) reach for the
/// inputs at the level of `parameters`: the highest power whose unrounded
/// study size is at most n. Empty when no power gives a size that small.
std::optional<float> powerAtSize(float designCode, const TestParameters& parameters,
                                 const DesignInputs& inputs, float n);

/// Whether a smaller statistic leaves room for a larger one in the design's
/// range that changes the size (for design 5 a standard deviation of 0 does
/// not: every larger one then gives the same size).
bool smallerStatisticAccepted(float designCode, float S1);

/// The smallest larger statistic whose study size at the power and level of
/// `parameters` is at most n, for the smaller statistic S1 (and the
/// standard deviation SD where the design takes one). Empty when none in
/// the design's range is, or when the one found shows as the smaller.
std::optional<float> largerStatisticAtSize(float designCode, const TestParameters& parameters,
                                           float S1, float SD, float n);

}  // namespace dimvo
