#pragma once

#include <string_view>

#include "simengine/draw.h"
#include "simengine/run_state.h"

namespace simengine {

/// How the two observations of a step are made from two draws.
struct GroupRule {
  DrawTable tableA;        ///< Group A draws from here,
  DrawTable tableB;        ///< group B from here (RUVM: the same table).
  bool logarithm = false;  ///< Both groups take the natural logarithm of the draw.
  bool shiftB = false;     ///< Group B gets `addB` added (after the logarithm).
  float addB = 0;          ///< shift, or logShift under the logarithm.
};

/// What RUVM and RUVB differ in. The engine is one piece of code; a profile
/// gives it the texts and the few rules of one simulator.
struct SimulatorProfile {
  std::string_view specifyingText;  ///< "  *** RUVM - Specifying a set of simulations at: "
  /// The intervals the time estimate counts per draw (RUVB: 2).
  float (*estimateIntervals)(const SimulatorRun& run);
  /// The estimate's factor besides the Performance Index (RUVM: 2.3).
  float estimateFactor;
  /// The summary of the set on the screen, after the time line and " ".
  void (*specificationScreen)(SimulatorRun& run);
  /// The set's specification in "RUV.DAT", after the time line and " ".
  void (*specificationFile)(SimulatorRun& run);
  /// RUVB: every taken start code other than 1 leads to the automatic options.
  bool otherCodesStartAuto;
  std::string_view autoCodeLine2;  ///< "  #           Shift of group B: 2"
  std::string_view autoCodeLine3;  ///< "  #           Max. sample size: 3"
  /// RUVB: the increment must be above 0 (0 ends the program).
  bool positiveIncrementOnly;
  std::string_view startText;               ///< "  XXX Start of run (and set): "
  std::string_view runningLine;             ///< "  Program RUVM - simulation running..."
  std::string_view leftText;                ///< "  Simulations left in set:"
  std::string_view haltTitle;               ///< "  XXX Simulations temporarily halted."
  void (*haltSetLines)(SimulatorRun& run);  ///< The set's lines of the halt screen.
  std::string_view haltPowerText;           ///< "      Overall Power estimate:"
  /// The B-shift of the status lines and of `lastShift`.
  float (*currentShift)(const SimulatorRun& run);
  bool blankAfterMinutes;        ///< The report's blank file line after the minutes.
  std::string_view seeFileText;  ///< "  ### See file 'RUV.DAT' for details of this simulation."
  bool typeLinesInControl;       ///< Type, transformation and entered shift lines.
  /// Automatic code 2: raises the shift (RUVM) or PB (RUVB); false when the
  /// limit is passed and the automatic sets end.
  bool (*raiseCodeTwo)(SimulatorRun& run);
  float sampleSizeLimit;            ///< Code 3 ends above this size.
  std::string_view autoScreenLine;  ///< "  XXX Auto mode: Starting next set of simulations!"
  std::string_view autoFileLine;    ///< "  XXX Chimp mode: Starting next set of simulations!"
  /// The tables and the rule of the set's group observations.
  void (*prepareGroups)(const SimulatorRun& run, GroupRule& rule);
  bool binomialGuard;  ///< The t-test's guard for 0/1 data.
  /// Both groups draw from the same table (RUVM).
  bool oneTable;
};

}  // namespace simengine
