#pragma once

#include <string_view>

#include "simengine/draw.h"
#include "simengine/look_schedule.h"

namespace simengine {

struct SimulatorRun;
struct SetWork;
struct StepSchedule;
class ExperimentKernel;

/// How the two observations of a step are made from two draws. A simulator
/// hands the engine one rule per set; the experiments then read it alone.
struct GroupRule {
  DrawTable tableA;  ///< Group A draws from here,
  DrawTable tableB;  ///< group B from here (unused with bothFromTableA).
  /// Both groups draw from tableA: an experiment's observations are then
  /// drawn in one go, A(1), B(1), A(2), B(2), ...
  bool bothFromTableA = false;
  bool logOfDraws = false;  ///< Both groups take the natural logarithm of the draw.
  bool addToB = false;      ///< Group B gets `addB` added (after the logarithm).
  float addB = 0;
};

/// Where a simulator's own lines stand in a block the engine writes.
enum class BlockPart { head, tail };

/// The fixed texts and rules in which simulators differ.
struct SimulatorRules {
  std::string_view specifyingText;  ///< Before the time at the head of the specification.
  /// The line of the two P's in the specification block on the screen and
  /// on the halt screen.
  TwoPsLine screenPs;
  /// Before the number of experiments in the specification block, on the
  /// screen and in "RUV.DAT".
  std::string_view experimentsText;
  /// An automatic set's block in "RUV.DAT" leaves out the set's details
  /// (the simulator's own and the engine's): they stand in the block of the
  /// first set.
  bool autoFileBlockShort = false;
  /// The halt screen shows the experiment in progress and the experiments
  /// left, and the set's details each on a line with the P's; else the
  /// maximum sample size and the interim tests on one line, and no P.
  bool haltShowsProgress = false;
  /// Every taken start code other than 1 and 3 leads to the automatic options.
  bool otherCodesStartAuto = false;
  std::string_view autoCodeLine2;  ///< The automatic option of code 2 (the own parameter).
  std::string_view autoCodeLine3;  ///< The automatic option of code 3.
  /// The increment must be above 0 (0 ends the program).
  bool positiveIncrementOnly = false;
  std::string_view startText;       ///< Before the time at the start of a set.
  std::string_view runningLine;     ///< The progress block's second line.
  std::string_view leftText;        ///< Before the experiments left, in the progress block.
  std::string_view haltTitle;       ///< The halt screen's first line.
  std::string_view haltPowerText;   ///< Before the last set's power on the halt screen.
  bool blankAfterMinutes = false;   ///< The report's blank file line after the minutes.
  std::string_view seeFileText;     ///< The report's pointer to "RUV.DAT".
  float sampleSizeLimit = 0;        ///< Automatic code 3 ends above this size.
  std::string_view autoScreenLine;  ///< Before an automatic set, on the screen,
  std::string_view autoFileLine;    ///< and in "RUV.DAT".
  /// 0/1 data: where neither group has any spread, the t-test counts B's
  /// average above A's as significant (tTest).
  bool requireMeasurableDifference = false;
};

/// What the engine needs from a simulator: its data, the lines of its own in
/// the engine's blocks, and the few rules in which it differs. No call is
/// made per observation: the tables and the rule of the observations are
/// handed over once per set, and the experiments read them alone.
class Simulator {
 public:
  virtual ~Simulator() = default;

  virtual const SimulatorRules& rules() const = 0;
  /// The tables and the rule of the set's group observations.
  virtual void prepareGroups(GroupRule& rule) const = 0;
  /// The simulator's own kernel of the experiments of the set `work`
  /// describes (its groups, schedule and critical t's prepared), kept by the
  /// simulator until the next set; nullptr (the default) where the engine
  /// draws every observation.
  virtual const ExperimentKernel* experimentKernel(const SetWork&) { return nullptr; }
  /// For the time estimate: the counts an experiment of its own kernel draws
  /// on the schedule, in place of observations; 0 (the default) where the
  /// engine draws every observation.
  virtual double countsPerExperiment(const StepSchedule&) const { return 0; }
  /// The shift of group B in the status lines and in the last set's result.
  virtual float currentShift() const = 0;
  /// Automatic code 2: adds `increment` to the simulator's own parameter;
  /// false when a limit is passed and the automatic sets end.
  virtual bool raiseCodeTwo(float increment) = 0;
  /// The parameter of automatic code 2 as the current set runs with it.
  virtual float codeTwoValue() const = 0;

  /// The simulator's own lines of the set's specification on the screen,
  /// before (`head`) and after the engine's lines of the sizes, P's and
  /// experiments.
  virtual void specificationScreen(SimulatorRun& run, BlockPart part) = 0;
  /// The same in "RUV.DAT"; `full` false in the short block of an
  /// automatic set (SimulatorRules::autoFileBlockShort).
  virtual void specificationFile(SimulatorRun& run, BlockPart part, bool full) = 0;
  /// The simulator's own lines of the halt screen, before the engine's
  /// lines of the sizes and P's.
  virtual void haltLines(SimulatorRun& run) = 0;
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
