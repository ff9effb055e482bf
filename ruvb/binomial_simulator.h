#pragma once

#include <optional>
#include <vector>

#include "console/console.h"
#include "ruvb/binomial_count.h"
#include "ruvb/populations.h"
#include "simengine/draw.h"
#include "simengine/experiment_kernel.h"
#include "simengine/simulator.h"
#include "simengine/simulator_run.h"
#include "simengine/step_schedule.h"

namespace ruvb {

/// The chance that a draw from `table` gives a 1, where every draw gives 0
/// or 1 (the weight of the 1's over that of all points); nothing for a table
/// that gives other values or no draw.
std::optional<double> shareOfOnes(const simengine::DrawTable& table);

/// RUVB's experiments by counts. Between two tests each group adds a
/// binomial number of 1's, and the t-test of 0/1 data needs only the counts
/// so far (a 1's square is 1), as do the control of method's sums and
/// extremes: so an experiment draws two counts a stretch between tests, and
/// the counts of the stretches after its significant test for the control
/// figures, and takes a time that grows with its tests, not its size. Every
/// figure has the distribution it has when each observation is drawn.
class CountKernel final : public simengine::ExperimentKernel {
 public:
  /// Prepares the stretches of `schedule` for 1's with the chances
  /// `shareA` and `shareB`.
  void prepare(const simengine::StepSchedule& schedule, double shareA, double shareB);
  void run(const simengine::SetWork& work, simengine::KeyedStream& stream,
           simengine::ExperimentOutcome& out, simengine::CheckPointCall check) const override;

 private:
  /// Steps after the stretch before this one up to `end`, tested at `end`
  /// or not (after the last test); its counts drawn by draws_[draw] (A)
  /// and draws_[draw + 1] (B).
  struct Stretch {
    int end = 0;
    bool tested = false;
    std::size_t draw = 0;
  };
  std::vector<Stretch> stretches_;
  std::vector<BinomialCount> draws_;  ///< For each length of stretch, A's then B's.
  int steps_ = 0;
};

/// The stretches between tests of a schedule, with the one after the last
/// test where it ends before the last step: the counts an experiment of
/// RUVB draws are two a stretch.
int stretchesOf(const simengine::StepSchedule& schedule);

/// RUVB's simulator: 0/1 data, group A drawn from population A and group B
/// from population B.
class BinomialSimulator final : public simengine::Simulator {
 public:
  BinomialPopulations populations;  ///< The two populations, as confirmed.

  const simengine::SimulatorRules& rules() const override;
  void prepareGroups(simengine::GroupRule& rule) const override;
  /// The counts kernel, for 0/1 tables.
  const simengine::ExperimentKernel* experimentKernel(const simengine::SetWork& work) override;
  double countsPerExperiment(const simengine::StepSchedule& schedule) const override {
    return 2.0 * stretchesOf(schedule);
  }
  float currentShift() const override { return populations.meanDifference; }
  /// Raises PB, and with it population B and the difference of the means.
  bool raiseCodeTwo(float increment) override;
  float codeTwoValue() const override;
  void specificationScreen(simengine::SimulatorRun& run, simengine::BlockPart part) override;
  void specificationFile(simengine::SimulatorRun& run, simengine::BlockPart part,
                         bool full) override;
  void haltLines(simengine::SimulatorRun& run) override;
  void controlHeadLines(simengine::SimulatorRun&) override {}
  void controlShiftLines(simengine::SimulatorRun&) override {}

 private:
  CountKernel kernel_;
};

/// A run of RUVB: the engine's run state with RUVB's simulator.
struct BinomialRun : simengine::SimulatorRun {
  explicit BinomialRun(console::Console& con, const simengine::SimulatorOptions& opts = {})
      : simengine::SimulatorRun(con, binomial, opts) {}
  BinomialSimulator binomial;
};

}  // namespace ruvb
