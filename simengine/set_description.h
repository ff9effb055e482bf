#pragma once

#include "simengine/nominal_schedule.h"

namespace simengine {

/// The parameters of the next set of simulated experiments.
struct SetDescription {
  float maxSampleSize = 0;     ///< Steps of an experiment; the final test is made here.
  float interimTests = 0;      ///< Number of interim tests.
  float interimStep = 0;       ///< Whole number of observations between two tests.
  float criticalPInterim = 0;  ///< Nominal P of each interim test.
  float criticalPFinal = 0;    ///< Nominal P of the final test.
  float experiments = 0;       ///< Number of experiments in the set.
  /// A nominal P for each test instead of the two above (--nominal-p).
  NominalSchedule schedule;
};

}  // namespace simengine
