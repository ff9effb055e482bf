#pragma once

#include "console/console.h"
#include "simengine/run_state.h"

namespace ruvb {

/// The whole program: start-up with the two data files, welcome,
/// introduction, the two populations with their information, then the test
/// details and the sets, back to the test details on Redo. Every way out
/// goes through the end screen.
void runRuvb(console::Console& con);

/// The information screen for run.binomial: averages, standard deviations
/// and shifts of the two populations. No answer is awaited.
void informationScreen(simengine::SimulatorRun& run);

/// The test details below the information screen (or the Redo of the start
/// question), filling run.spec; returns when the number of experiments is
/// given, ends the program on a zero answer.
void testDetails(simengine::SimulatorRun& run);

}  // namespace ruvb
