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

/// With a schedule, the set's two P's stand for its first and its final
/// test, and the dialogue asks for none; false without one.
inline bool takePsOfSchedule(SetDescription& spec) {
  if (!spec.schedule.given()) return false;
  spec.criticalPInterim = spec.schedule.p[0];
  spec.criticalPFinal = spec.schedule.final();
  return true;
}

}  // namespace simengine
