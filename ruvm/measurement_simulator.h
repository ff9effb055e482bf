#pragma once

#include <string>

#include "console/console.h"
#include "simengine/interval_distribution.h"
#include "simengine/simulator.h"
#include "simengine/simulator_run.h"

namespace ruvm {

/// The transformation question's answer as the sets follow it, with the
/// code as typed (1 or 2).
struct TransformationCode {
  enum class Kind { none, logarithm };
  Kind kind = Kind::none;
  float typed = 1;

  static TransformationCode of(float code) {
    return {code == 2 ? Kind::logarithm : Kind::none, code};
  }
  bool logarithm() const { return kind == Kind::logarithm; }
};

/// RUVM's simulator: measurement data drawn from the entered interval
/// distribution, as drawn or on the natural-log scale, group B shifted in a
/// type-B set.
class MeasurementSimulator final : public simengine::Simulator {
 public:
  simengine::IntervalDistribution distribution;  ///< The entered distribution.
  /// The observations as drawn, or their natural logarithm.
  TransformationCode transformation;
  /// "A": intervention not effective, shift 0; "B": effective, shift as set.
  std::string simulationType = "A";
  float shift = 0;  ///< Added to group B's observations (type B).
  /// The shift as automatic code 2 raises it, from its first raise on; the
  /// sets run with it as shown, in `shift`.
  bool shiftRaising = false;
  float raisedShift = 0;

  /// The shift group B gets on the log scale: the one that moves the mean of
  /// the distribution by `shift`; 0 where there is none.
  float logShift() const;

  const simengine::SimulatorRules& rules() const override;
  void prepareGroups(simengine::GroupRule& rule) const override;
  float currentShift() const override { return shift; }
  bool raiseCodeTwo(float increment) override;
  float codeTwoValue() const override { return shift; }
  void specificationScreen(simengine::SimulatorRun& run, simengine::BlockPart part) override;
  void specificationFile(simengine::SimulatorRun& run, simengine::BlockPart part,
                         bool full) override;
  void haltLines(simengine::SimulatorRun& run) override;
  void controlHeadLines(simengine::SimulatorRun& run) override;
  void controlShiftLines(simengine::SimulatorRun& run) override;
};

/// A run of RUVM: the engine's run state with RUVM's simulator.
struct MeasurementRun : simengine::SimulatorRun {
  explicit MeasurementRun(console::Console& con, const simengine::SimulatorOptions& opts = {})
      : simengine::SimulatorRun(con, measurement, opts) {}
  MeasurementSimulator measurement;
};

}  // namespace ruvm
