#pragma once

#include "console/console.h"
#include "ruvb/populations.h"
#include "simengine/simulator.h"
#include "simengine/simulator_run.h"

namespace ruvb {

/// RUVB's simulator: 0/1 data, group A drawn from population A and group B
/// from population B.
class BinomialSimulator final : public simengine::Simulator {
 public:
  BinomialPopulations populations;  ///< The two populations, as confirmed.

  const simengine::SimulatorRules& rules() const override;
  void prepareGroups(simengine::GroupRule& rule) const override;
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
};

/// A run of RUVB: the engine's run state with RUVB's simulator.
struct BinomialRun : simengine::SimulatorRun {
  explicit BinomialRun(console::Console& con, const console::SimulatorOptions& opts = {})
      : simengine::SimulatorRun(con, binomial, opts) {}
  BinomialSimulator binomial;
};

}  // namespace ruvb
