#pragma once

#include <string_view>

#include "simengine/draw.h"

namespace simengine {

struct SimulatorRun;

/// How the two observations of a step are made from two draws. A simulator
/// hands the engine one rule per set; the experiments then read it alone.
struct GroupRule {
  DrawTable tableA;  ///< Group A draws from here,
  DrawTable tableB;  ///< group B from here (unused with oneTable).
  /// Both groups draw from tableA: an experiment's observations are then
  /// drawn in one go, A(1), B(1), A(2), B(2), ...
  bool oneTable = false;
  bool logarithm = false;  ///< Both groups take the natural logarithm of the draw.
  bool shiftB = false;     ///< Group B gets `addB` added (after the logarithm).
  float addB = 0;
};

/// The fixed texts and rules in which simulators differ.
struct SimulatorRules {
  std::string_view specifyingText;  ///< "  *** RUVM - Specifying a set of simulations at: "
  /// The estimate's factor besides the Performance Index.
  float estimateFactor = 1;
  /// Every taken start code other than 1 and 3 leads to the automatic options.
  bool otherCodesStartAuto = false;
  std::string_view autoCodeLine2;  ///< The automatic option of code 2, "  #    ...: 2".
  std::string_view autoCodeLine3;  ///< The automatic option of code 3.
  /// The increment must be above 0 (0 ends the program).
  bool positiveIncrementOnly = false;
  std::string_view startText;       ///< "  XXX Start of run (and set): "
  std::string_view runningLine;     ///< "  Program RUVM - simulation running..."
  std::string_view leftText;        ///< "  Simulations left in set:"
  std::string_view haltTitle;       ///< "  XXX Simulations temporarily halted."
  std::string_view haltPowerText;   ///< "      Overall Power estimate:"
  bool blankAfterMinutes = false;   ///< The report's blank file line after the minutes.
  std::string_view seeFileText;     ///< "  ### See file 'RUV.DAT' for details of this simulation."
  float sampleSizeLimit = 0;        ///< Automatic code 3 ends above this size.
  std::string_view autoScreenLine;  ///< "  XXX Auto mode: Starting next set of simulations!"
  std::string_view autoFileLine;    ///< The same line in "RUV.DAT".
  bool binomialGuard = false;       ///< The t-test's guard for 0/1 data.
};

/// What the engine needs from a simulator: its data, the lines of its own in
/// the engine's blocks, and the few rules in which it differs. The engine
/// calls it between the experiments of a set, never within one: the tables
/// and the rule of the observations are handed over once per set.
class Simulator {
 public:
  virtual ~Simulator() = default;

  virtual const SimulatorRules& rules() const = 0;
  /// The intervals the time estimate counts per draw.
  virtual float estimateIntervals() const = 0;
  /// The tables and the rule of the set's group observations.
  virtual void prepareGroups(GroupRule& rule) const = 0;
  /// The shift of group B in the status lines and in the last set's result.
  virtual float currentShift() const = 0;
  /// Automatic code 2: adds `increment` to the simulator's own parameter;
  /// false when a limit is passed and the automatic sets end.
  virtual bool raiseCodeTwo(float increment) = 0;

  /// The summary of the set on the screen, after the time line and " ".
  virtual void specificationScreen(SimulatorRun& run) = 0;
  /// The set's specification in "RUV.DAT", after the time line and " ".
  virtual void specificationFile(SimulatorRun& run) = 0;
  /// The set's lines of the halt screen, after its title.
  virtual void haltSetLines(SimulatorRun& run) = 0;
  /// The control of method's lines after its heading.
  virtual void controlHeadLines(SimulatorRun& run) = 0;
  /// The control of method's lines before the observed shift.
  virtual void controlShiftLines(SimulatorRun& run) = 0;

 protected:
  Simulator() = default;
  Simulator(const Simulator&) = default;
  Simulator& operator=(const Simulator&) = default;
};

}  // namespace simengine
