#pragma once

#include "simengine/look_schedule.h"

namespace simengine {

/// The parameters of the next set of simulated experiments.
struct SetDescription {
  float maxSampleSize = 0;  ///< Steps of an experiment; the final test is made here.
  float interimTests = 0;   ///< Number of interim tests.
  float interimStep = 0;    ///< Whole number of observations between two tests.
  LookSchedule schedule;    ///< The looks and their nominal P's.
  float experiments = 0;    ///< Number of experiments in the set.
};

}  // namespace simengine
