#pragma once

#include <array>
#include <string_view>

#include "ruvm/measurement_simulator.h"
#include "ruvm/screens.h"
#include "simengine/interval_distribution.h"

namespace ruvm {

/// One of the ready-made distributions on the common scale of ten intervals
/// from 1 to 11.
struct Example {
  std::string_view shapeNote;
  std::array<float, 10> proportions;
  float maximum;  ///< Upper limit of the last interval with a proportion above 0.
  std::string_view confirmation;
};

/// The example of code 2 to 6.
const Example& example(int code);

/// Puts example 2 to 6 into the distribution: its scale, proportions,
/// range and shape note. Places above the ten intervals keep their values.
void fillExample(simengine::IntervalDistribution& d, int code);

/// Loads example 2 to 6 and shows its confirmation line.
Step loadExample(MeasurementRun& run, int code);

}  // namespace ruvm
