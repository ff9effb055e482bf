#pragma once

#include <array>

#include "console/console.h"

namespace avsd {

/// The measurements of one run and what is calculated from them.
struct MeasurementSet {
  static constexpr int kPlaces = 100;
  std::array<float, kPlaces + 1> measurements{};  ///< Places 1 to 100.
  float observationCount = 0;
  float runningMinimum = 0;
  float runningMaximum = 0;
  float sum = 0;
  float sumOfSquares = 0;
  float average = 0;
  float variance = 0;
  float standardDeviation = 0;
  float range = 0;
};

/// Fills sum, sumOfSquares, average, variance, standardDeviation and range
/// from places 1 to observationCount (at least 2) and the running extremes.
void calculate(MeasurementSet& set);

/// The whole dialogue: measurements one by one, each confirmed; a confirmed
/// negative number starts the calculation and the report.
void runAvsd(console::Console& con);

}  // namespace avsd
