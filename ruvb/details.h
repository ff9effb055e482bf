#pragma once

#include "ruvb/binomial_simulator.h"

namespace ruvb {

/// The test details below the information screen (or the Redo of the start
/// question), filling run.spec; returns when the number of experiments is
/// given, ends the program on a zero answer.
void testDetails(BinomialRun& run);

}  // namespace ruvb
