#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ruvdat/ruv_file.h"

namespace ruvdat {

/// Where a picture goes: the terminal as an 80-column chart, or a file.
struct PlotTarget {
  enum class Kind { terminal, svg, png };
  Kind kind = Kind::terminal;
  std::string path;  ///< The file, for svg and png; never given to the plotting tool.
};

/// The chart's size on a terminal: 80 columns, at most 40 lines.
inline constexpr int kChartColumns = 80;
inline constexpr int kChartLines = 30;

/// What the picture of all sets draws of each set: a few figures, so that
/// a file of any length is drawn in a bounded amount of memory.
struct SetPoint {
  Program program = Program::ruvm;
  int autoCode = 0;
  /// The figures an automatic run may raise.
  std::optional<double> pFinal;
  std::optional<double> maxSampleSize;
  std::optional<double> shift;
  std::optional<double> pb;
  Figure overallPower;
  std::optional<double> powerStandardError;
  std::optional<double> normalTheory;  ///< normalTheoryPercent.
  bool level = false;                  ///< Its power is the level (no shift).
};
SetPoint setPointOf(const SetRecord& set);

/// The parameter an automatic run raised from set to set, as the label of
/// the horizontal axis and each set's value of it; nothing when the sets
/// are not one automatic run.
struct RaisedParameter {
  std::string label;
  std::vector<double> values;
};
std::optional<RaisedParameter> automaticRun(const std::vector<SetRecord>& sets);
std::optional<RaisedParameter> automaticRun(const std::vector<SetPoint>& sets);

/// The plotting commands for one set (`set` counted from 1) step by step,
/// or, without it, for all sets: against the raised parameter of an
/// automatic run, else one point per set. The chart or the picture goes to
/// the tool's standard output.
std::string plotScript(const std::vector<SetRecord>& sets, std::optional<std::size_t> set,
                       const PlotTarget& target);
/// The commands for all sets, from their points; for the one set numbered
/// `number` step by step.
std::string plotScript(const std::vector<SetPoint>& sets, const PlotTarget& target);
std::string plotScript(const SetRecord& set, std::size_t number, const PlotTarget& target);

}  // namespace ruvdat
