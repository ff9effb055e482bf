#include "ruvdat/set_figures.h"

#include <cmath>
#include <stdexcept>

#include "ruvdat/exact_power.h"
#include "ruvdat/expected_size.h"
#include "ruvdat/tables.h"

namespace ruvdat {
namespace {

// A whole number from 1 to the most steps a set has.
std::optional<int> wholeStep(const std::string& text) {
  const auto v = figureValue(text);
  if (!v || *v != std::floor(*v) || *v < 1 || *v > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

}  // namespace

std::optional<std::vector<StepTest>> stepTests(const SetRecord& set) {
  std::vector<StepTest> tests;
  for (const TestedStep& s : set.steps) {
    const auto step = wholeStep(s.step);
    const auto p = figureValue(s.p);
    if (!step || !p) return std::nullopt;
    tests.push_back({*step, *p});
  }
  return tests;
}

SetFigures setFigures(const SetRecord& set, bool withExact) {
  SetFigures f;
  const auto tests = stepTests(set);
  const auto maximumText = figureValue(set.maxSampleSize);
  const auto experiments = figureValue(set.experiments);
  if (!tests || tests->empty() || !maximumText || !(*maximumText >= 1)) return f;
  // An experiment runs the whole steps up to the maximum sample size.
  const double maximum = std::floor(*maximumText);
  std::vector<StepPower> powers;
  bool powersRead = true;
  for (std::size_t k = 0; k < set.steps.size(); ++k) {
    const auto power = figureValue(set.steps[k].power);
    if (!power) {
      powersRead = false;
      break;
    }
    powers.push_back({(*tests)[k].step, *power});
  }
  try {
    if (powersRead && experiments) {
      const SimulatedSize s = simulatedExpectedSize(powers, maximum, *experiments);
      f.expectedSampleSize = s.mean;
      f.expectedSampleSizeError = s.standardError;
      f.stopping = s.stopping;
    }
  } catch (const std::invalid_argument&) {
  }
  try {
    if (const auto theta = standardizedShift(set)) {
      f.normalTheoryExpectedSampleSize = normalTheoryExpectedSize(*tests, *theta, maximum);
    }
  } catch (const std::invalid_argument&) {
  }
  if (withExact && set.program == Program::ruvb) {
    const auto pa = figureValue(set.pa);
    const auto pb = figureValue(set.pb);
    try {
      if (pa && pb) {
        const std::vector<double> c = exactBinomialCumulative(
            drawnShareOfOnes(static_cast<float>(*pa)), drawnShareOfOnes(static_cast<float>(*pb)), *tests);
        for (double x : c) f.exactCumulative.push_back(100 * x);
        f.exactPower = f.exactCumulative.back();
      }
    } catch (const std::invalid_argument&) {
    }
  }
  return f;
}

}  // namespace ruvdat
