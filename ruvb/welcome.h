#pragma once

#include "ruvb/binomial_simulator.h"

namespace ruvb {

/// Welcome screen; returns when the user continues.
void welcomeScreen(BinomialRun& run);
/// Introduction screen; returns when the user continues.
void introductionScreen(BinomialRun& run);

}  // namespace ruvb
