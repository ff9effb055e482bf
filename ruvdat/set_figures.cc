#include "ruvdat/set_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ruvdat/exact_power.h"
#include "ruvdat/exact_work.h"
#include "ruvdat/expected_size.h"
#include "ruvdat/normal_theory.h"
#include "ruvdat/sequential_crossing.h"
#include "simengine/set_description.h"
#include "simengine/step_schedule.h"

namespace ruvdat {
namespace {

// Mean and mean square of a value uniform on [a, b], or of its logarithm.
struct Moments {
  double mean;
  double square;
};

Moments uniformMoments(double a, double b, bool logarithm) {
  if (!logarithm) return {(a + b) / 2, (a * a + a * b + b * b) / 3};
  if (b - a < 1e-12 * b) {
    const double l = std::log(a);
    return {l, l * l};
  }
  auto first = [](double x) { return x * std::log(x) - x; };
  auto second = [](double x) {
    const double l = std::log(x);
    return x * (l * l - 2 * l + 2);
  };
  return {(first(b) - first(a)) / (b - a), (second(b) - second(a)) / (b - a)};
}

// The standard deviation of the values an RUVM set draws: uniform within
// each interval (as far as it lies inside the range the candidates are
// spread over), each interval weighted by its proportion and its length.
std::optional<double> scaleDeviation(const SetRecord& set, bool logarithm) {
  double weight = 0;
  double mean = 0;
  double square = 0;
  const bool ranged = set.minimum.value && set.maximum.value;
  for (const ScaleInterval& i : set.intervals) {
    if (!i.low.value || !i.high.value || !i.proportion.value) continue;
    double low = *i.low.value;
    double high = *i.high.value;
    if (ranged) {
      low = std::max(low, *set.minimum.value);
      high = std::min(high, *set.maximum.value);
    }
    if (!(high > low) || !(*i.proportion.value > 0)) continue;
    if (logarithm && !(low > 0)) return std::nullopt;
    const double w = *i.proportion.value * (high - low);
    const Moments m = uniformMoments(low, high, logarithm);
    weight += w;
    mean += w * m.mean;
    square += w * m.square;
  }
  if (!(weight > 0)) return std::nullopt;
  mean /= weight;
  const double variance = square / weight - mean * mean;
  if (!(variance > 0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

// The tests the engine schedules for the set's details, or nothing where
// they do not give a schedule.
std::optional<std::vector<StepTest>> engineSchedule(const SetRecord& set,
                                                    const std::vector<StepTest>& tested) {
  const auto maximum = set.maxSampleSize.value;
  const auto interim = set.interimTests.value;
  const auto pFinal = set.pFinal.value;
  if (!maximum || !interim || !pFinal || *maximum > simengine::StepSchedule::kMaxSteps)
    return std::nullopt;
  simengine::SetDescription spec;
  spec.maxSampleSize = static_cast<float>(*maximum);
  spec.interimTests = static_cast<float>(*interim);
  if (!set.schedule.empty()) {
    // A nominal P for each test, in order.
    std::vector<float> ps;
    for (const Figure& p : set.schedule) {
      if (!p.value) return std::nullopt;
      ps.push_back(static_cast<float>(*p.value));
    }
    spec.schedule = simengine::LookSchedule::ofEachTest(ps);
  } else {
    float interimP = 0;
    if (spec.interimTests > 0) {
      const auto pInterim = set.pInterim.value;
      if (!pInterim) return std::nullopt;
      interimP = static_cast<float>(*pInterim);
    }
    spec.schedule = simengine::LookSchedule::ofTwoPs(interimP, static_cast<float>(*pFinal));
  }
  // Looks at chosen steps and futility bounds, as the block lists them.
  std::vector<float> looks, futility;
  for (const Figure& look : set.looks) {
    if (!look.value) return std::nullopt;
    looks.push_back(static_cast<float>(*look.value));
  }
  for (const Figure& f : set.futilityP) {
    if (!f.value) return std::nullopt;
    futility.push_back(static_cast<float>(*f.value));
  }
  spec.schedule = spec.schedule.withLooks(looks, futility);
  // As the front ends place the interim tests: the typed size of a single
  // one (its tested step), else equal parts, halves to the even neighbour.
  if (spec.interimTests == 1) {
    if (tested.empty()) return std::nullopt;
    spec.interimStep = static_cast<float>(tested.front().step);
  } else {
    spec.interimStep = std::nearbyint(spec.maxSampleSize / (spec.interimTests + 1));
  }
  const simengine::StepSchedule schedule = simengine::makeStepSchedule(spec);
  std::vector<StepTest> tests;
  for (int s = 1; s <= schedule.steps; ++s) {
    if (schedule.testAt[static_cast<std::size_t>(s)])
      tests.push_back({s, schedule.nominalP[static_cast<std::size_t>(s)], schedule.fromSchedule,
                       schedule.futilityP[static_cast<std::size_t>(s)]});
  }
  return tests;
}

// RUVB: the chances of a 1 in the draws of group A and of group B.
std::optional<std::pair<double, double>> sharesOfOnes(const SetRecord& set) {
  const auto pa = set.pa.value;
  const auto pb = set.pb.value;
  if (set.program != Program::ruvb || !pa || !pb) return std::nullopt;
  return std::pair{drawnShareOfOnes(static_cast<float>(*pa)),
                   drawnShareOfOnes(static_cast<float>(*pb))};
}

// Normal theory's crossings for a schedule with futility bounds: one-sided
// z-tests at the tests' steps (information half the size per group), each
// interim one stopping for futility below the z whose upper tail is its
// futility P where the rule is followed; without it, as though it had none.
Crossings futilityCrossings(const std::vector<StepTest>& tests, double theta, bool followed) {
  std::vector<CrossingLook> looks;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    const StepTest& t = tests[k];
    double lower = -std::numeric_limits<double>::infinity();
    if (followed && k + 1 < tests.size() && t.futilityP > 0 && t.futilityP < 1)
      lower = upperNormalPoint(t.futilityP);
    looks.push_back({t.step / 2.0, upperNormalPoint(t.nominalP), lower});
  }
  return sequentialCrossings(looks, theta);
}

std::optional<double> futilityNormalPercent(const std::vector<StepTest>& tests, double theta,
                                            bool followed) {
  double power = 0;
  for (double p : futilityCrossings(tests, theta, followed).upper) power += p;
  if (!std::isfinite(power)) return std::nullopt;
  return 100 * power;
}

// The expected observations per group under normal theory with the
// futility rule followed: an experiment stops at its first test above the
// efficacy bound or below the futility bound, or runs to the maximum.
double futilityExpectedSize(const std::vector<StepTest>& tests, double theta, double maximum) {
  const Crossings c = futilityCrossings(tests, theta, true);
  double size = 0, stopped = 0;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    size += tests[k].step * (c.upper[k] + c.lower[k]);
    stopped += c.upper[k] + c.lower[k];
  }
  return size + maximum * std::max(0.0, 1 - stopped);
}

}  // namespace

std::optional<NormalTheoryStops> normalTheoryStops(const SetRecord& set) {
  const auto theta = standardizedShift(set);
  const auto tests = scheduledTests(set);
  if (set.futilityP.empty() || !theta || !tests || tests->empty()) return std::nullopt;
  try {
    const Crossings c = futilityCrossings(*tests, *theta, true);
    NormalTheoryStops stops;
    for (std::size_t k = 0; k < tests->size(); ++k) {
      stops.efficacy.push_back(100 * c.upper[k]);
      stops.futility.push_back(100 * c.lower[k]);
    }
    return stops;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<double> normalTheoryNonBindingPercent(const SetRecord& set) {
  const auto theta = standardizedShift(set);
  const auto tests = scheduledTests(set);
  if (set.futilityP.empty() || !theta || !tests || tests->empty()) return std::nullopt;
  try {
    return futilityNormalPercent(*tests, *theta, false);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::optional<double> standardizedShift(const SetRecord& set) {
  if (set.program == Program::ruvb) {
    const auto pa = set.pa.value;
    const auto pb = set.pb.value;
    if (!pa || !pb) return std::nullopt;
    const double variance = (*pa * (1 - *pa) + *pb * (1 - *pb)) / 2;
    if (!(variance > 0)) return std::nullopt;
    return (*pb - *pa) / std::sqrt(variance);
  }
  if (set.type != "B") return 0.0;
  const bool logarithm = set.transformation == "log";
  const auto shift = (logarithm ? set.enteredShift : set.shift).value;
  if (!shift) return std::nullopt;
  if (*shift == 0) return 0.0;
  const auto sd = scaleDeviation(set, logarithm);
  if (!sd) return std::nullopt;
  return *shift / *sd;
}

std::optional<double> normalTheoryPercent(const SetRecord& set) {
  const auto theta = standardizedShift(set);
  // The tests of the set's schedule: a final test that no experiment came
  // to still belongs to the design.
  const auto tests = scheduledTests(set);
  if (!theta || !tests || tests->empty()) return std::nullopt;
  std::vector<double> looks;
  std::vector<double> nominal;
  for (const StepTest& t : *tests) {
    looks.push_back(t.step);
    nominal.push_back(t.nominalP);
  }
  try {
    if (!set.futilityP.empty()) return futilityNormalPercent(*tests, *theta, true);
    const double power = groupSequentialPower(looks, nominal, *theta);
    if (!std::isfinite(power)) return std::nullopt;
    return 100 * power;
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

bool exactPowerTooLarge(const SetRecord& set) {
  try {
    const auto shares = sharesOfOnes(set);
    const auto schedule = scheduledTests(set);
    // Compares the estimated work only, without computing the power. A RUVM set has no shares and
    // so yields false.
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
  // The tested steps' own P's, with the schedule's futility bounds.
  for (std::size_t k = 0; k < tests->size(); ++k) (*tests)[k].futilityP = (*schedule)[k].futilityP;
  tests->insert(tests->end(), schedule->begin() + static_cast<long>(tests->size()),
                schedule->end());
  return tests;
}

std::optional<std::vector<StepTest>> stepTests(const SetRecord& set) {
  std::vector<StepTest> tests;
  for (const TestedStep& s : set.steps) {
    if (s.step < 1 || !s.p.value) return std::nullopt;
    tests.push_back({s.step, *s.p.value, !set.schedule.empty()});
  }
  return tests;
}

SetFigures setFigures(const SetRecord& set, FiguresWanted wanted) {
  SetFigures f;
  const auto tests = stepTests(set);
  const auto schedule = scheduledTests(set);
  const auto maximumText = set.maxSampleSize.value;
  const auto experiments = set.experiments.value;
  if (wanted.normalTheory) f.normalTheoryPower = normalTheoryPercent(set);
  if (!tests || tests->empty() || !maximumText || !(*maximumText >= 1)) return f;
  // An experiment runs the whole steps up to the maximum sample size.
  const double maximum = std::floor(*maximumText);
  std::vector<StepPower> powers;
  bool powersRead = true;
  for (std::size_t k = 0; k < set.steps.size(); ++k) {
    const auto power = set.steps[k].power.value;
    if (!power) {
      powersRead = false;
      break;
    }
    // An experiment stops at a step for efficacy or, with a futility
    // bound, for futility.
    const double futility =
        k < set.futilityShares.size() ? set.futilityShares[k].value.value_or(0) : 0;
    powers.push_back({(*tests)[k].step, *power + futility});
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
  if (wanted.normalTheory) {
    try {
      if (const auto theta = standardizedShift(set)) {
        f.normalTheoryExpectedSampleSize =
            set.futilityP.empty() ? normalTheoryExpectedSize(*schedule, *theta, maximum)
                                  : futilityExpectedSize(*schedule, *theta, maximum);
      }
    } catch (const std::invalid_argument&) {
    }
  }
  if (wanted.exact && set.program == Program::ruvb) {
    try {
      const auto shares = sharesOfOnes(set);
      ExactWork* work = wanted.work;
      const double estimate = shares ? exactPowerWork(shares->first, shares->second, *schedule) : 0;
      if (shares && work &&
          !work->take(wanted.number, estimate, set.maxSampleSize.text, set.steps.size())) {
        (work->tooLarge(estimate) ? f.exactTooLarge : f.exactLeftOut) = true;
      } else if (shares) {
        const auto progress = [work](double done) {
          if (work) work->advance(done);
        };
        const std::vector<double> c =
            exactBinomialCumulative(shares->first, shares->second, *schedule, progress);
        // The figures of the tested steps, and over all the schedule's.
        for (std::size_t k = 0; k < tests->size(); ++k) f.exactCumulative.push_back(100 * c[k]);
        f.exactPower = 100 * c.back();
      }
    } catch (const std::invalid_argument&) {
    } catch (const ExactPowerTooLarge&) {
      f.exactTooLarge = true;
    }
    if (wanted.work) wanted.work->settle();
  }
  return f;
}

}  // namespace ruvdat
