#pragma once

#include <string>

namespace simengine {

/// The parameters of the next set of simulated experiments.
struct SimulationSpec {
  /// "A": intervention not effective, shift 0; "B": effective, shift as set.
  std::string simulationType = "A";
  float maxSampleSize = 0;  ///< Steps of an experiment; the final test is made here.
  float interimTests = 0;   ///< Number of interim tests.
  float interimStep = 0;    ///< Whole number of observations between two tests.
  float shift = 0;          ///< Added to group B's observations (type B).
  float criticalPInterim = 0;  ///< Nominal P of each interim test.
  float criticalPFinal = 0;    ///< Nominal P of the final test.
  float experiments = 0;       ///< Number of experiments in the set.
  float transformation = 1;    ///< 1: observations as drawn; 2: their natural logarithm.
};

}  // namespace simengine
