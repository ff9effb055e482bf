#pragma once

#include <initializer_list>
#include <string_view>

#include "simengine/simulator_run.h"

namespace simengine {

/// The welcome screen of a simulator: its lines, then the code prompt. 1
/// continues, 0 (or an empty answer) ends through the end screen, any other
/// number asks again with the prompt alone.
void welcomeScreen(SimulatorRun& run, std::initializer_list<std::string_view> lines);

/// The introduction screen of a simulator: its lines and the codes line,
/// then the code prompt. 1 continues, 0 ends through the end screen, any
/// other number prints a blank line and the codes line again and asks again.
void introductionScreen(SimulatorRun& run, std::initializer_list<std::string_view> lines);

}  // namespace simengine
