#pragma once

#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "ruvm/measurement_simulator.h"

namespace ruvm {

/// The screens of the distribution, in the order the answers choose them.
enum class Step {
  choice,          ///< Own distribution or one of the examples.
  ownScale,        ///< Explanation, scale questions, summary and inspection.
  proportions,     ///< Shape note and the proportion of each interval.
  entered,         ///< "Distribution SUCCESSFULLY ENTERed", tabulation or not.
  tabulation,      ///< Intervals with limits and proportions.
  information,     ///< Shape, average, standard deviation and range.
  location,        ///< The amount added to the location.
  transformation,  ///< Logarithmic transformation or not.
  details,         ///< The distribution stands; the simulation details follow.
};

/// Writes each text as a line of its own.
inline void printLines(console::LineWriter& out, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) out.printLine(line);
}

/// A label followed by numbers in the standard rendering, as one line.
inline void printValues(console::LineWriter& out, std::string_view label,
                        std::initializer_list<float> values) {
  out.printText(label);
  for (float value : values) out.printNumber(value);
  out.newLine();
}

/// Welcome screen; returns when the user continues.
void welcomeScreen(MeasurementRun& run);
/// Introduction screen; returns when the user continues.
void introductionScreen(MeasurementRun& run);

/// Distribution choice screen: own scale or an example (loaded here).
Step choiceScreen(MeasurementRun& run);
/// From the explanation of a scale to its acceptance (proportions) or Redo (choice).
Step ownScale(MeasurementRun& run);
/// Shape note and proportions until the distribution is accepted.
Step proportionsEntry(MeasurementRun& run);
/// Loads example 2 to 6 and shows its confirmation line.
Step loadExample(MeasurementRun& run, int code);

Step enteredScreen(MeasurementRun& run);
Step tabulationScreen(MeasurementRun& run);
Step informationScreen(MeasurementRun& run);
Step locationChange(MeasurementRun& run);
Step transformationQuestion(MeasurementRun& run);

/// Simulation type, then tests and sample size, filling run.spec; returns
/// when the number of experiments is given.
void simulationDetails(MeasurementRun& run);

}  // namespace ruvm
