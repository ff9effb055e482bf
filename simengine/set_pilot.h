#pragma once

#include <optional>

#include "simengine/simulator_run.h"
#include "simengine/time_estimate.h"

namespace simengine {

/// The seconds the experiments of the set that run.spec describes take, as
/// measured by running the set's own work briefly before it (about 130 ms) on
/// the threads the set will use: its experiments on keys of their own, their
/// progress blocks made but not written, their outcomes taken up in order.
/// The median of a few slices counts, so that a spike of other work on the
/// machine does not decide. Nothing of the set's results, screen or files
/// changes. None where the clock cannot time work (a test's clock), no
/// worker could be started, or `perExperiment`, the model's seconds for one
/// experiment on one thread, says that a chunk of the pilot would be out of
/// all proportion.
std::optional<double> pilotSeconds(SimulatorRun& run, const SetLoad& load, double perExperiment);

}  // namespace simengine
