#pragma once

#include "ruvb/binomial_simulator.h"

namespace ruvb {

/// A proportion the screen takes: from 0 to 1.
bool isProportion(float value);

/// The 2 x 2 table and the two proportions with their checks; returns with
/// run.binomial.populations built from them once they are confirmed with "Y".
void populationsScreen(BinomialRun& run);

/// The information screen for run.binomial.populations: averages,
/// standard deviations and shifts of the two populations. No answer is
/// awaited.
void informationScreen(BinomialRun& run);

}  // namespace ruvb
