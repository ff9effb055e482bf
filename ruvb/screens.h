#pragma once

#include <initializer_list>
#include <string_view>

#include "console/line_writer.h"
#include "ruvb/binomial_simulator.h"

namespace ruvb {

/// Writes each text as a line of its own.
inline void printLines(console::LineWriter& out, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) out.printLine(line);
}

/// Welcome screen; returns when the user continues.
void welcomeScreen(BinomialRun& run);
/// Introduction screen; returns when the user continues.
void introductionScreen(BinomialRun& run);

/// The 2 x 2 table and the two proportions with their checks; returns with
/// run.binomial built from them once they are confirmed with "Y".
void populationsScreen(BinomialRun& run);

/// The information screen for run.binomial: averages, standard deviations
/// and shifts of the two populations. No answer is awaited.
void informationScreen(BinomialRun& run);

/// The test details below the information screen (or the Redo of the start
/// question), filling run.spec; returns when the number of experiments is
/// given, ends the program on a zero answer.
void testDetails(BinomialRun& run);

}  // namespace ruvb
