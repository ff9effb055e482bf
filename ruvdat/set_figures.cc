#include "ruvdat/set_figures.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ruvdat/exact_power.h"
#include "ruvdat/expected_size.h"
#include "ruvdat/tables.h"
#include "simengine/set_description.h"
#include "simengine/test_schedule.h"

namespace ruvdat {
namespace {

// A whole number from 1 to the most steps a set has.
std::optional<int> wholeStep(const std::string& text) {
  const auto v = figureValue(text);
  if (!v || *v != std::floor(*v) || *v < 1 || *v > 1e6) return std::nullopt;
  return static_cast<int>(*v);
}

// The tests the engine schedules for the set's details, or nothing where
// they do not give a schedule.
std::optional<std::vector<StepTest>> engineSchedule(const SetRecord& set,
                                                    const std::vector<StepTest>& tested) {
  const auto maximum = figureValue(set.maxSampleSize);
  const auto interim = figureValue(set.interimTests);
  const auto pFinal = figureValue(set.pFinal);
  if (!maximum || !interim || !pFinal || *maximum > simengine::TestSchedule::kMaxSteps)
    return std::nullopt;
  simengine::SetDescription spec;
  spec.maxSampleSize = static_cast<float>(*maximum);
  spec.interimTests = static_cast<float>(*interim);
  spec.criticalPFinal = static_cast<float>(*pFinal);
  if (!set.schedule.empty()) {
    // A nominal P for each test, in order.
    std::vector<float> ps;
    for (const std::string& p : set.schedule) {
      const auto value = figureValue(p);
      if (!value) return std::nullopt;
      ps.push_back(static_cast<float>(*value));
    }
    spec.schedule = simengine::scheduleOf(ps);
  } else if (spec.interimTests > 0) {
    const auto pInterim = figureValue(set.pInterim);
    if (!pInterim) return std::nullopt;
    spec.criticalPInterim = static_cast<float>(*pInterim);
  }
  // As the front ends place the interim tests: the typed size of a single
  // one (its tested step), else equal parts, halves to the even neighbour.
  if (spec.interimTests == 1) {
    if (tested.empty()) return std::nullopt;
    spec.interimStep = static_cast<float>(tested.front().step);
  } else {
    spec.interimStep = std::nearbyint(spec.maxSampleSize / (spec.interimTests + 1));
  }
  const simengine::TestSchedule schedule = simengine::makeTestSchedule(spec);
  std::vector<StepTest> tests;
  for (int s = 1; s <= schedule.steps; ++s) {
    if (schedule.testAt[static_cast<std::size_t>(s)])
      tests.push_back({s, schedule.nominalP[static_cast<std::size_t>(s)], schedule.fromSchedule});
  }
  return tests;
}

// RUVB: the chances of a 1 in the draws of group A and of group B.
std::optional<std::pair<double, double>> sharesOfOnes(const SetRecord& set) {
  const auto pa = figureValue(set.pa);
  const auto pb = figureValue(set.pb);
  if (set.program != Program::ruvb || !pa || !pb) return std::nullopt;
  return std::pair{drawnShareOfOnes(static_cast<float>(*pa)),
                   drawnShareOfOnes(static_cast<float>(*pb))};
}

}  // namespace

bool exactPowerTooLarge(const SetRecord& set) {
  try {
    const auto shares = sharesOfOnes(set);
    const auto schedule = scheduledTests(set);
    return shares && schedule &&
           exactPowerWork(shares->first, shares->second, *schedule) > kMostExactWork;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

std::optional<std::vector<StepTest>> scheduledTests(const SetRecord& set) {
  auto tests = stepTests(set);
  if (!tests) return std::nullopt;
  const auto schedule = engineSchedule(set, *tests);
  if (!schedule || schedule->size() < tests->size()) return tests;
  for (std::size_t k = 0; k < tests->size(); ++k) {
    if ((*schedule)[k].step != (*tests)[k].step) return tests;
  }
  tests->insert(tests->end(), schedule->begin() + static_cast<long>(tests->size()),
                schedule->end());
  return tests;
}

std::optional<std::vector<StepTest>> stepTests(const SetRecord& set) {
  std::vector<StepTest> tests;
  for (const TestedStep& s : set.steps) {
    const auto step = wholeStep(s.step);
    const auto p = figureValue(s.p);
    if (!step || !p) return std::nullopt;
    tests.push_back({*step, *p, !set.schedule.empty()});
  }
  return tests;
}

SetFigures setFigures(const SetRecord& set, bool withExact) {
  SetFigures f;
  const auto tests = stepTests(set);
  const auto schedule = scheduledTests(set);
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
      f.normalTheoryExpectedSampleSize = normalTheoryExpectedSize(*schedule, *theta, maximum);
    }
  } catch (const std::invalid_argument&) {
  }
  if (withExact && set.program == Program::ruvb) {
    try {
      if (const auto shares = sharesOfOnes(set)) {
        const std::vector<double> c =
            exactBinomialCumulative(shares->first, shares->second, *schedule);
        // The figures of the tested steps, and over all the schedule's.
        for (std::size_t k = 0; k < tests->size(); ++k) f.exactCumulative.push_back(100 * c[k]);
        f.exactPower = 100 * c.back();
      }
    } catch (const std::invalid_argument&) {
    } catch (const ExactPowerTooLarge&) {
      f.exactTooLarge = true;
    }
  }
  return f;
}

}  // namespace ruvdat
